#pragma once
// Fields that name things outside the scene: templates to spawn copies of, and resources.
#include <string>

#include "engine/core/handle.h"

namespace recess {

// A template to spawn: a resource template by name, or an object of the same file to copy.
struct TemplateRef {
    std::string name;  // resource template, e.g. "HitEffect"
    EntityRef object;  // or an object (in the scene or the template) used as the original
    bool empty() const { return name.empty() && !object; }
    bool operator==(const TemplateRef&) const = default;
};

// A resource by name: a picture, a sound clip, a controller, a text asset.
struct ResourceRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const ResourceRef&) const = default;
};

}  // namespace recess
