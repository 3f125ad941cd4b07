#pragma once
// A rectangle of the UI, placed inside its parent rectangle by anchors (fractions of the
// parent), a pivot (a fraction of itself), an offset of the pivot and a size difference.
//
// UI space runs in the canvas's units with y up; screen points are pixels from the top-left
// corner with y down (as touches and the draw list have them).
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace recess {

class World;
class Entity;
class UiCanvas;

struct UiBox {
    Vec2 min{}, max{};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// Where a rectangle lies on the screen: its box around its own pivot in its own units, and
// how those units map to screen pixels.
struct UiPlacement {
    UiBox local;          // relative to the pivot, y up
    Vec2 pivot_screen{};  // the pivot in screen pixels
    Vec2 pixels{1, 1};    // screen pixels per local unit (canvas scale times object scales)

    Vec2 to_screen(Vec2 local_point) const {
        return {pivot_screen.x + pixels.x * local_point.x,
                pivot_screen.y - pixels.y * local_point.y};
    }
    Vec2 to_local(Vec2 screen_point) const {
        return {(screen_point.x - pivot_screen.x) / pixels.x,
                (pivot_screen.y - screen_point.y) / pixels.y};
    }
    // The box in screen pixels: x, y of the top-left corner, width, height.
    void screen_bounds(float& x, float& y, float& w, float& h) const;
};

class UiRect : public Behaviour {
    RECESS_BEHAVIOUR(UiRect, Behaviour)
  public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchored_position{};
    Vec2 size_delta{100, 100};
    static void describe(Schema<UiRect>& s);

    // Places this rectangle inside `parent` (the parent rectangle's placement).
    UiPlacement place_in(const UiPlacement& parent) const;
};

// A canvas fills the screen; its pivot is its bottom-left corner.
UiPlacement ui_canvas_placement(const UiCanvas& canvas, Vec2 screen);

// The placement of an object with a UiRect (or a UiCanvas) for a screen of `screen` pixels.
// False when it is not under a canvas.
bool ui_placement(const Entity& e, Vec2 screen, UiPlacement& out);

// A screen point as a point in the rectangle, from its pivot, in its units (y up). Uses the
// screen size the UI was last drawn at. False when the rectangle is not on a canvas.
bool screen_to_rect_point(World& world, const UiRect& rect, Vec2 screen_point, Vec2& local_point);

}  // namespace recess
