/*
 * Flattens the active canvases into one list of placed nodes, back to front, for hit testing and
 * anything else that needs drawing order. It picks the outermost canvases, sorts them, then walks
 * each tree with an explicit stack, handing every object its parent's placement.
 */
#include "engine/ui/ui_layout.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_component.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_selectable.h"

namespace recess {

namespace {

void classify(UiNode& node) {
    for (auto& c : node.entity->components()) {
        if (!c->is_active_and_enabled()) continue;
        if (!node.catcher && ui_is<UiGraphic>(*c)) {
            auto* g = static_cast<const UiGraphic*>(c.get());
            if (g->pointer_target) node.catcher = g;
        }
        if (!node.selectable && ui_is<UiSelectable>(*c))
            node.selectable = static_cast<UiSelectable*>(c.get());
    }
}

}  // namespace

void build_ui_layout(World& world, Vec2 screen, std::vector<UiNode>& out) {
    out.clear();
    if (screen.x <= 0 || screen.y <= 0) return;
    static thread_local std::vector<UiCanvas*> roots;
    roots.clear();
    for (UiCanvas* c : world.global<UiCanvasList>().live) {
        Entity* p = c->entity().parent();
        bool nested = false;
        // A nested canvas is reached through its outer one, so keeping it as a root would list its
        // elements twice.
        for (; p && !nested; p = p->parent()) nested = ui_component<UiCanvas>(*p) != nullptr;
        if (!nested) roots.push_back(c);
    }
    // A stable sort leaves canvases of equal sort_order in the order they were enabled.
    std::stable_sort(roots.begin(), roots.end(), [](const UiCanvas* a, const UiCanvas* b) {
        return a->sort_order < b->sort_order;
    });
    struct Step {
        Entity* entity;
        UiPlacement parent;
    };
    static thread_local std::vector<Step> stack;
    for (UiCanvas* canvas : roots) {
        stack.clear();
        stack.push_back({&canvas->entity(), {}});
        while (!stack.empty()) {
            Step s = stack.back();
            stack.pop_back();
            Entity& e = *s.entity;
            // An object with neither canvas nor rectangle adds no node and passes its parent's
            // placement on to its children unchanged.
            UiPlacement here = s.parent;
            bool placed = false;
            // A canvas inside another starts again from the whole screen.
            if (const UiCanvas* c = ui_component<UiCanvas>(e)) {
                here = ui_canvas_placement(*c, screen);
                placed = true;
            } else if (const UiRect* r = ui_component<UiRect>(e)) {
                here = r->place_in(s.parent);
                placed = true;
            }
            if (placed) {
                out.push_back({&e, here});
                classify(out.back());
            }
            const auto& ids = e.child_ids();
            // Pushed in reverse because the stack pops the last one first: children A, B go on as
            // B, A, so A and its whole subtree come out before B.
            for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
                Entity* child = world.get(*it);
                if (child && child->active_in_hierarchy()) stack.push_back({child, here});
            }
        }
    }
}

}  // namespace recess
