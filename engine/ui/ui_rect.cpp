/*
 * Places rectangles on the screen from anchors, pivot and size. A canvas gives the starting
 * placement, and each UiRect on the way down derives its own from its parent's. Local units have y
 * up with the pivot as origin, while screen pixels have y down from the top-left corner.
 */
#include "engine/ui/ui_rect.h"

#include <cmath>
#include <vector>

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_component.h"
#include "engine/ui/ui_event_service.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UiRect)

void UiRect::describe(Schema<UiRect>& s) {
    s.field("anchor_min", &UiRect::anchor_min)
        .field("anchor_max", &UiRect::anchor_max)
        .field("pivot", &UiRect::pivot)
        .field("anchored_position", &UiRect::anchored_position)
        .field("size_delta", &UiRect::size_delta);
}

// The corners are sorted because the y flip puts local.min at the bottom of the screen, and a
// negative scale can swap sides as well.
void UiPlacement::screen_bounds(float& x, float& y, float& w, float& h) const {
    Vec2 a = to_screen(local.min), b = to_screen(local.max);
    x = std::min(a.x, b.x);
    y = std::min(a.y, b.y);
    w = std::fabs(b.x - a.x);
    h = std::fabs(b.y - a.y);
}

// In an 800x600 parent starting at (0, 0), with anchors and pivot at 0.5, position (100, 0) and
// size_delta (200, 50), the span is zero, the pivot lands at (500, 300) and the box runs from
// (-100, -25) to (100, 25). With anchors 0 to 1 and size_delta (-20, -20), the size is 780x580.
UiPlacement UiRect::place_in(const UiPlacement& parent) const {
    const UiBox& p = parent.local;
    Vec2 psize = p.size();
    Vec2 amin{p.min.x + anchor_min.x * psize.x, p.min.y + anchor_min.y * psize.y};
    Vec2 amax{p.min.x + anchor_max.x * psize.x, p.min.y + anchor_max.y * psize.y};
    Vec2 span = amax - amin;
    Vec2 size = span + size_delta;
    Vec2 at{amin.x + span.x * pivot.x + anchored_position.x,
            amin.y + span.y * pivot.y + anchored_position.y};
    UiPlacement out;
    out.local.min = {-size.x * pivot.x, -size.y * pivot.y};
    out.local.max = out.local.min + size;
    out.pivot_screen = parent.to_screen(at);
    Vec3 s = entity().local_scale();
    out.pixels = {parent.pixels.x * s.x, parent.pixels.y * s.y};
    return out;
}

UiPlacement ui_canvas_placement(const UiCanvas& canvas, Vec2 screen) {
    float k = canvas.scale(screen);
    UiPlacement out;
    // A 1600x900 screen at scale 2 gives a canvas of 800x450 units.
    out.local = {{0, 0}, {screen.x / k, screen.y / k}};
    out.pivot_screen = {0, screen.y};  // the canvas's pivot is its bottom-left corner
    out.pixels = {k, k};
    return out;
}

// An object without a UiRect of its own gets the placement of its nearest placed ancestor. Without
// a canvas above, the result is false and out is left untouched.
bool ui_placement(const Entity& e, Vec2 screen, UiPlacement& out) {
    // Up to the nearest canvas, then back down through the rectangles on the way.
    std::vector<const UiRect*> chain;
    for (const Entity* x = &e; x; x = x->parent()) {
        if (const UiCanvas* c = ui_component<UiCanvas>(*x)) {
            out = ui_canvas_placement(*c, screen);
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) out = (*it)->place_in(out);
            return true;
        }
        if (const UiRect* r = ui_component<UiRect>(*x)) chain.push_back(r);
    }
    return false;
}

bool screen_to_rect_point(World& world, const UiRect& rect, Vec2 screen_point, Vec2& local_point) {
    const UiEventService* ui = world.service<UiEventService>();
    Vec2 screen = ui ? ui->screen_size()
                     : Vec2{world.project().reference_width, world.project().reference_height};
    UiPlacement p;
    // A zero scale on either axis has no inverse, so it fails like a missing canvas and
    // local_point keeps its value.
    if (!ui_placement(rect.entity(), screen, p) || p.pixels.x == 0 || p.pixels.y == 0) return false;
    local_point = p.to_local(screen_point);
    return true;
}

}  // namespace recess
