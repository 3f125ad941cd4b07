/*
 * Looks up layer names and turns the project file into settings. Loading starts from the defaults
 * and replaces a field only after its new value has been checked, so a bad field costs itself and
 * a line in the log while the rest still load. Layer indices run from 0 to 31, one for each bit of
 * a mask.
 */
#include "engine/core/project.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/core/log.h"

namespace recess {

// Unnamed slots are skipped, so an empty name gives -1 and not the first free slot. When two slots
// share a name, the lower index wins.
int LayerTable::index_of(std::string_view name) const {
    for (int i = 0; i < 32; ++i)
        if (!names[i].empty() && names[i] == name) return i;
    return -1;
}

const std::string& LayerTable::name_of(int index) const {
    // Static, so the reference returned for a bad index stays valid after the call.
    static const std::string none;
    return index >= 0 && index < 32 ? names[index] : none;
}

unsigned LayerTable::mask(std::initializer_list<std::string_view> layer_names) const {
    unsigned m = 0;
    for (auto n : layer_names) {
        int i = index_of(n);
        // The shift is unsigned, so index 31 still fits. Names in slots 0 and 3 give 1 | 8 = 9.
        if (i >= 0) m |= 1u << i;
    }
    return m;
}

ProjectSettings ProjectSettings::defaults() {
    ProjectSettings p;
    // The game names its own layers in its project file; the runtime only knows layer 0.
    p.layers.names[0] = "Default";
    return p;
}

ProjectSettings ProjectSettings::load(const std::string& path, Log& log) {
    ProjectSettings p = defaults();
    std::string text;
    if (!read_whole_file(path, text)) return p;
    std::string error;
    std::optional<nlohmann::json> parsed = parse_json_text(text, error);
    if (!parsed || !parsed->is_object()) {
        log.error(path + ":" + (parsed ? std::string("1:1: expected an object") : error) +
                  "; using the default layers and gravity");
        return p;
    }
    const nlohmann::json& j = *parsed;
    if (j.contains("layers")) {
        const auto& layers = j["layers"];
        if (!layers.is_object()) {
            log.error(path + ": field 'layers': expected an object of \"index\": \"name\"");
        } else {
            // A layer list replaces the whole table: slot 0 loses "Default" unless the file names
            // it again.
            p.layers.names = {};
            for (auto it = layers.begin(); it != layers.end(); ++it) {
                int idx = -1;
                try {
                    // std::stoi throws on a key that is not a number or does not fit an int; idx
                    // then stays -1 and the range test below reports the entry.
                    idx = std::stoi(it.key());
                } catch (...) {
                }
                if (idx < 0 || idx > 31 || !it.value().is_string()) {
                    log.error(path + ": field 'layers': entry '" + it.key() +
                              "' must map 0..31 to a name");
                    continue;
                }
                p.layers.names[idx] = it.value().get<std::string>();
            }
        }
    }
    if (j.contains("gravity")) {
        const auto& g = j["gravity"];
        float a[3];
        if (g.is_array() && g.size() == 3 && json_to_float(g[0], a[0]) &&
            json_to_float(g[1], a[1]) && json_to_float(g[2], a[2]))
            p.gravity = {a[0], a[1], a[2]};
        else
            log.error(path + ": field 'gravity': expected [x, y, z]");
    }
    if (j.contains("reference_resolution")) {
        const auto& r = j["reference_resolution"];
        float w = 0, h = 0;
        if (r.is_array() && r.size() == 2 && json_to_float(r[0], w) && json_to_float(r[1], h) &&
            w > 0 && h > 0) {
            p.reference_width = w;
            p.reference_height = h;
        } else {
            log.error(path + ": field 'reference_resolution': expected [width, height]");
        }
    }
    return p;
}

}  // namespace recess
