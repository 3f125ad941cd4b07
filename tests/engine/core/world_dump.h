#pragma once
// Everything a build leaves in a World, as text: every object in slot order with its id, name,
// tag, layer, flags, transform and how often it changed, its parent and children, each
// component's type, flags and fields (references written as the referenced object's id), the
// World's count of transform changes and the objects listed as moved. Two Worlds that made
// the same objects in the same order give the same text.
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/schema.h"
#include "engine/core/world.h"

namespace recess::test {

inline std::string id_text(EntityId id) {
    return "#" + std::to_string(id.index) + "." + std::to_string(id.generation);
}

inline std::string dump_world(World& w) {
    std::ostringstream out;
    out.precision(9);
    out << "epoch " << w.transform_epoch() << "\nmoved";
    for (EntityId id : w.take_moved()) out << ' ' << id_text(id);
    out << '\n';
    std::vector<Entity*> all;
    w.each_entity([&](Entity& e) { all.push_back(&e); });
    for (Entity* e : all) {
        const Vec3 p = e->local_position(), s = e->local_scale();
        const Quat q = e->local_rotation();
        out << id_text(e->id()) << " '" << e->name() << "' tag '" << e->tag() << "' layer "
            << e->layer() << " active " << e->active_self() << e->active_in_hierarchy() << " kept "
            << e->kept_alive() << " live " << e->live() << " at " << p.x << ',' << p.y << ',' << p.z
            << " turn " << q.x << ',' << q.y << ',' << q.z << ',' << q.w << " scale " << s.x << ','
            << s.y << ',' << s.z << " changed " << e->transform_version() << " parent "
            << (e->parent() ? id_text(e->parent()->id()) : "-") << " children";
        for (EntityId c : e->child_ids()) out << ' ' << id_text(c);
        out << '\n';
    }
    // Names become ids (after they were written), so the fields' references say which object
    // they hold.
    for (Entity* e : all) e->set_name(id_text(e->id()));
    for (Entity* e : all)
        for (const auto& c : e->components())
            out << "  " << id_text(e->id()) << ' ' << c->type_name() << " enabled " << c->enabled()
                << ' ' << write_fields(c->type(), c.get()).dump() << '\n';
    return out.str();
}

}  // namespace recess::test
