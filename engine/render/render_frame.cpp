#include "engine/render/render_frame.h"

namespace recess {

float Material::get(std::string_view name, float fallback) const {
    for (const auto& [n, v] : floats)
        if (n == name) return v;
    return fallback;
}

bool Material::has(std::string_view name) const {
    for (const auto& [n, v] : floats)
        if (n == name) return true;
    return false;
}

void Material::set(std::string_view name, float value) {
    for (auto& [n, v] : floats)
        if (n == name) {
            v = value;
            return;
        }
    floats.emplace_back(std::string(name), value);
}

}  // namespace recess
