#pragma once
// Project-wide settings read from content/project.json: layer names, gravity, UI reference size.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace recess {

class Log;

struct LayerTable {
    std::array<std::string, 32> names{};
    int index_of(std::string_view name) const;  // -1 when unknown
    const std::string& name_of(int index) const;
    // Mask from names; unknown names are skipped (physics' layer_mask() logs them).
    unsigned mask(std::initializer_list<std::string_view> layer_names) const;
};

struct ProjectSettings {
    LayerTable layers;
    Vec3 gravity{0, -9.81f, 0};
    float reference_width = 1280;
    float reference_height = 720;

    static ProjectSettings defaults();
    // Missing file: defaults; bad content: an error line and defaults for the bad parts.
    static ProjectSettings load(const std::string& path, Log& log);
};

}  // namespace recess
