#pragma once
// What a player would call a broken screen, found in the UI as laid out for one window size:
// a button cut by the window's edge, two buttons on top of each other, one text written over
// another, a text spilling out of its own box, a badge hiding a fighter's face. Screens and sizes
// are the caller's; each finding is one line naming the objects.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_layout.h"

namespace recess {

class World;
class UiLabel;

namespace layout_check {

struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen pixels, y down
    float area() const { return x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0; }
};
Rect intersect(const Rect& a, const Rect& b);

// The pixels a label's text inks inside its box (its box when nothing measures text).
using TextInk = std::function<Rect(const UiLabel& label, const Rect& box, float pixel_size)>;

struct Limits {
    float edge_slack = 1;          // pixels a button may pass the window's edge by
    float overlap_slack = 2;       // pixels two boxes may share, along the smaller side
    float overflow_slack = 2;      // pixels a text's ink may pass its own box by
    float badge_share = 0.12f;     // of a portrait a badge may cover
    float wash_ratio = 4;          // a cover this many times the portrait is a wash, not a badge
    float occluder_share = 0.95f;  // a picture over this share of the window hides what is below
    float occluder_alpha = 0.5f;
    float smallest_button = 0;  // pixels a shown button needs either way (0: any size)
};

// A portrait is an object named so; what is drawn over one is a badge.
bool is_portrait_name(const std::string& name);

// The UI of `world` laid out for `screen`: one line per finding, empty when the screen is clean.
std::vector<std::string> check(World& world, Vec2 screen, const TextInk& ink,
                               const Limits& limits = {});

// The same over a laid-out list (for fixtures).
std::vector<std::string> check(const std::vector<UiNode>& nodes, Vec2 screen, const TextInk& ink,
                               const Limits& limits = {});

}  // namespace layout_check
}  // namespace recess
