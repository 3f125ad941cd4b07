/*
 * Looks up and changes float properties by name with a linear search over a small list.
 */
#include "engine/render/render_frame.h"

namespace recess {

float FloatProperties::get(std::string_view name, float fallback) const {
    for (const auto& [n, v] : items)
        if (n == name) return v;
    // A stored 0 is returned as 0; the fallback is for absent names.
    return fallback;
}

bool FloatProperties::has(std::string_view name) const {
    for (const auto& [n, v] : items)
        if (n == name) return true;
    return false;
}

void FloatProperties::set(std::string_view name, float value) {
    for (auto& [n, v] : items)
        if (n == name) {
            v = value;
            return;
        }
    items.emplace_back(std::string(name), value);
}

}  // namespace recess
