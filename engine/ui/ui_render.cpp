/*
 * Flattens the UI layout into a list of draw items, in drawing order. Each node gets a Drawer,
 * which turns its live pictures, labels, sliders and scroll bars into items and shares the output
 * list, the tint table and the selected entity with the others. The tint table has to be filled
 * from all nodes and sorted before the first one is drawn, because graphics look up their
 * selectable in it. One subtree may be held back to the end of its canvas.
 */
#include "engine/ui/ui_render.h"

#include <algorithm>
#include <functional>

#include "engine/core/world.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_component.h"
#include "engine/ui/ui_event_service.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_selectable.h"
#include "engine/ui/ui_slider.h"

namespace recess {

namespace {

Color times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Adds one flat part of a widget. `box` is in the node's own units around its pivot, so a copy of
// the placement with only the box replaced keeps the pivot and scale that map it to pixels. A
// fully transparent part adds no item.
void add_box(UiDrawList& out, const UiPlacement& place, const UiBox& box, UiDrawItem::Kind kind,
             Color color) {
    if (color.a <= 0) return;
    UiPlacement part = place;
    part.local = box;
    UiDrawItem item;
    item.kind = kind;
    part.screen_bounds(item.x, item.y, item.w, item.h);
    item.color = color;
    out.push_back(std::move(item));
}

// Graphics that show a selectable's state, with their selectable; sorted for lookup.
using TintTable = std::vector<std::pair<const UiGraphic*, const UiSelectable*>>;

struct Drawer {
    UiDrawList& out;
    const UiNode& node;
    const TintTable& tints;
    const Entity* selected;

    Color tint_of(const UiSelectable& s) const { return s.tint(&s.entity() == selected); }

    // Finds the graphic's selectable by binary search. lower_bound may stop at the end or at a
    // different graphic, hence both checks; a graphic that shows no selectable's state keeps its
    // colour.
    Color tint_for(const UiGraphic& g, Color c) const {
        auto it = std::lower_bound(tints.begin(), tints.end(), &g,
                                   [](const auto& entry, const UiGraphic* key) {
                                       // std::less gives a total order even for pointers to
                                       // unrelated objects, which plain < does not promise. The
                                       // sort of the table must use the same order.
                                       return std::less<const UiGraphic*>()(entry.first, key);
                                   });
        return it != tints.end() && it->first == &g ? times(c, tint_of(*it->second)) : c;
    }

    void picture(const UiPicture& p) const {
        Color c = tint_for(p, p.color);
        // Tested after tinting, so a state whose tint has zero alpha hides the picture too.
        if (c.a <= 0) return;
        UiDrawItem item;
        node.place.screen_bounds(item.x, item.y, item.w, item.h);
        item.color = c;
        switch (p.shape) {
            case UiShape::Rect:
                item.kind = p.picture.empty() ? UiDrawItem::Kind::Rect : UiDrawItem::Kind::Picture;
                item.picture = p.picture.name;
                break;
            case UiShape::Circle:
                item.kind = UiDrawItem::Kind::Circle;
                break;
            case UiShape::Ring:
                item.kind = UiDrawItem::Kind::Ring;
                // Thickness goes from UI units to pixels by the horizontal scale: 4 units at 1.5
                // pixels per unit give 6.
                item.thickness = p.ring_thickness * node.place.pixels.x;
                break;
        }
        out.push_back(std::move(item));
    }

    void label(const UiLabel& l) const {
        Color c = tint_for(l, l.color);
        if (c.a <= 0 || l.text.empty()) return;
        UiDrawItem item;
        item.kind = UiDrawItem::Kind::Text;
        node.place.screen_bounds(item.x, item.y, item.w, item.h);
        item.color = c;
        item.text = l.text;
        // Text follows the vertical scale: size 24 at 1.5 pixels per unit becomes 36.
        item.font_size = l.font_size * node.place.pixels.y;
        item.align = static_cast<int>(l.align);
        out.push_back(std::move(item));
    }

    Color tinted_part(Color c, const UiSelectable& s) const {
        // Sliders and scroll bars draw their own parts; without a graphic of their own the
        // state shows on the handle.
        return s.graphic() ? c : times(c, tint_of(s));
    }

    void slider(const UiSlider& s) const {
        const UiBox& box = node.place.local;
        float v = s.value01();
        add_box(out, node.place, box, UiDrawItem::Kind::Rect, s.background_color);
        add_box(out, node.place, ui_part_along(box, s.direction, 0, v), UiDrawItem::Kind::Rect,
                s.fill_color);
        if (s.handle_size > 0) {
            bool horizontal = s.direction == UiFillDirection::LeftToRight ||
                              s.direction == UiFillDirection::RightToLeft;
            float length = horizontal ? box.size().x : box.size().y;
            // Half the handle as a fraction of the track: a handle of 20 on a track of 200 gives
            // 0.05, so at value 0.5 it spans 0.45 to 0.55. A track without length gives 0 instead
            // of dividing by zero.
            float half = length > 0 ? s.handle_size * 0.5f / length : 0;
            add_box(out, node.place, ui_part_along(box, s.direction, v - half, v + half),
                    UiDrawItem::Kind::Rect, tinted_part(s.handle_color, s));
        }
    }

    void scrollbar(const UiScrollbar& s) const {
        const UiBox& box = node.place.local;
        float size = s.size01();
        // The value moves the handle over the free part of the track only, so it ends flush: with
        // size 0.25, value 1 spans 0.75 to 1.
        float from = s.value01() * (1 - size);
        add_box(out, node.place, box, UiDrawItem::Kind::Rect, s.background_color);
        add_box(out, node.place, ui_part_along(box, s.direction, from, from + size),
                UiDrawItem::Kind::Rect, tinted_part(s.handle_color, s));
    }
};

}  // namespace

void build_ui_draw_list(World& world, int width, int height, UiDrawList& out) {
    out.clear();
    Vec2 screen{float(width), float(height)};
    const Entity* selected = nullptr;
    UiEventService* ui = world.service<UiEventService>();
    if (ui) {
        ui->set_screen_size(screen);
        selected = ui->selected();
    }
    // Kept between calls: the layout and tint table are rebuilt every frame.
    static thread_local std::vector<UiNode> nodes;
    static thread_local TintTable tints;
    build_ui_layout(world, screen, nodes);
    tints.clear();
    for (const UiNode& node : nodes)
        if (node.selectable)
            if (const UiGraphic* g = node.selectable->graphic())
                tints.emplace_back(g, node.selectable);
    // Ordered by address for the binary search in tint_for; this has to come after the last
    // insertion and before any drawing.
    std::sort(tints.begin(), tints.end(), [](const auto& a, const auto& b) {
        return std::less<const UiGraphic*>()(a.first, b.first);
    });
    auto draw = [&](const UiNode& node) {
        Drawer d{out, node, tints, selected};
        // Components add their items in the order the object holds them, so that order decides
        // what overlaps within one object.
        for (auto& c : node.entity->components()) {
            if (!c->is_active_and_enabled()) continue;
            const Behaviour& b = *c;
            if (ui_is<UiPicture>(b))
                d.picture(static_cast<const UiPicture&>(b));
            else if (ui_is<UiLabel>(b))
                d.label(static_cast<const UiLabel&>(b));
            else if (ui_is<UiSlider>(b))
                d.slider(static_cast<const UiSlider&>(b));
            else if (ui_is<UiScrollbar>(b))
                d.scrollbar(static_cast<const UiScrollbar&>(b));
        }
    };
    // The element drawn on top (and what it holds) waits for the end of its canvas: the
    // layout lists each top-level canvas whole, one after another, from its canvas object.
    const Entity* on_top = ui ? ui->drawn_on_top() : nullptr;
    // Points into `nodes`, which must not change until these are drawn. Cleared on each call, as
    // the storage outlives it.
    static thread_local std::vector<const UiNode*> later;
    later.clear();
    // A canvas nested in another does not count, as the held-back nodes must wait for the end of
    // the outermost one.
    auto top_level_canvas = [](const Entity& e) {
        if (!ui_component<UiCanvas>(e)) return false;
        for (const Entity* p = e.parent(); p; p = p->parent())
            if (ui_component<UiCanvas>(*p)) return false;
        return true;
    };
    for (const UiNode& node : nodes) {
        if (on_top) {
            // Checked before the new canvas draws anything, so the held-back nodes lie over their
            // own canvas but still under the next.
            if (!later.empty() && top_level_canvas(*node.entity)) {
                for (const UiNode* n : later) draw(*n);
                later.clear();
            }
            // The whole subtree is held back, in layout order, so its children keep their places
            // over their parents.
            if (node.entity == on_top || node.entity->is_descendant_of(*on_top)) {
                later.push_back(&node);
                continue;
            }
        }
        draw(node);
    }
    // No further canvas follows the last one to trigger the release inside the loop, so what is
    // still held back is drawn here.
    for (const UiNode* n : later) draw(*n);
}

UiDrawList build_ui_draw_list(World& world, int width, int height) {
    UiDrawList out;
    build_ui_draw_list(world, width, height, out);
    return out;
}

}  // namespace recess
