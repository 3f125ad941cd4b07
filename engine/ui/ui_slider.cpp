/*
 * Turns pointer positions and directional moves into the values of sliders and scroll bars. A
 * press or drag becomes a fraction along the element's box; a slider sends it through change_to,
 * which snaps it and calls the bindings, while a scroll bar stores it directly after allowing for
 * the handle's size. Directional moves on a slider end in change_to as well, so both kinds of
 * input share one set of rules.
 */
#include "engine/ui/ui_slider.h"

#include <cmath>

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui_rect.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UiSlider)
RECESS_DEFINE_BEHAVIOUR(UiScrollbar)

void UiSlider::describe(Schema<UiSlider>& s) {
    s.field("value", &UiSlider::value)
        .field("direction", &UiSlider::direction)
        .field("background_color", &UiSlider::background_color)
        .field("fill_color", &UiSlider::fill_color)
        .field("handle_color", &UiSlider::handle_color)
        .field("handle_size", &UiSlider::handle_size)
        .field("step", &UiSlider::step)
        .field("snap", &UiSlider::snap)
        .field("on_change", &UiSlider::on_change);
}

void UiScrollbar::describe(Schema<UiScrollbar>& s) {
    s.field("value", &UiScrollbar::value)
        .field("size", &UiScrollbar::size)
        .field("direction", &UiScrollbar::direction)
        .field("background_color", &UiScrollbar::background_color)
        .field("handle_color", &UiScrollbar::handle_color);
}

// With a box from x = 100 to 300, a point at x = 150 gives 0.25 for LeftToRight and 0.75 for
// RightToLeft. Points outside the box are clamped to its ends.
float ui_fraction_along(const UiBox& box, UiFillDirection direction, Vec2 p) {
    Vec2 size = box.size();
    auto frac = [](float v, float lo, float span) {
        // A box without extent would divide by zero, so its fraction is taken as 0.
        return span > 0 ? clamp01((v - lo) / span) : 0;
    };
    switch (direction) {
        case UiFillDirection::LeftToRight:
            return frac(p.x, box.min.x, size.x);
        case UiFillDirection::RightToLeft:
            return 1 - frac(p.x, box.min.x, size.x);
        case UiFillDirection::BottomToTop:
            return frac(p.y, box.min.y, size.y);
        case UiFillDirection::TopToBottom:
            return 1 - frac(p.y, box.min.y, size.y);
    }
    return 0;
}

// The fractions count from the side where the fill starts: 0.25 to 0.5 of a box from x = 100 to
// 300 is 150 to 200 for LeftToRight but 200 to 250 for RightToLeft. They are not clamped here, and
// the other axis keeps the full box.
UiBox ui_part_along(const UiBox& box, UiFillDirection direction, float from, float to) {
    UiBox out = box;
    Vec2 size = box.size();
    switch (direction) {
        case UiFillDirection::LeftToRight:
            out.min.x = box.min.x + size.x * from;
            out.max.x = box.min.x + size.x * to;
            break;
        case UiFillDirection::RightToLeft:
            out.min.x = box.max.x - size.x * to;
            out.max.x = box.max.x - size.x * from;
            break;
        case UiFillDirection::BottomToTop:
            out.min.y = box.min.y + size.y * from;
            out.max.y = box.min.y + size.y * to;
            break;
        case UiFillDirection::TopToBottom:
            out.min.y = box.max.y - size.y * to;
            out.max.y = box.max.y - size.y * from;
            break;
    }
    return out;
}

void UiSlider::on_pointer_down(const UiPointerEvent& e) {
    // The base counts the press for the tint; the drag call then makes a plain tap set the value.
    UiSelectable::on_pointer_down(e);
    on_drag(e);
}

void UiSlider::on_drag(const UiPointerEvent& e) {
    if (usable() && e.has_local) change_to(ui_fraction_along(e.rect, direction, e.local));
}

void UiSlider::change_to(float v) {
    v = clamp01(v);
    // Rounding can overshoot the range, hence the second clamp: with a step of 0.6, 1 rounds to
    // two steps, or 1.2, and comes back to 1.
    if (snap && step > 0) v = clamp01(std::round(v / step) * step);
    // Drag events that stay within one snapped step stop here, without a count or a call.
    if (v == value01()) return;
    // Stored before the bindings run, so a handler that reads the slider sees the new value.
    value = v;
    ++change_count_;
    call_ui_bindings(entity(), "UiSlider: on_change", on_change, value);
}

bool UiSlider::move(UiDirection d) {
    if (!usable()) return false;
    // Which way along the fill each direction goes: +1 fills, -1 empties, 0 is across.
    int along = 0;
    switch (direction) {
        case UiFillDirection::LeftToRight:
            along = d == UiDirection::Right ? 1 : d == UiDirection::Left ? -1 : 0;
            break;
        case UiFillDirection::RightToLeft:
            along = d == UiDirection::Left ? 1 : d == UiDirection::Right ? -1 : 0;
            break;
        case UiFillDirection::BottomToTop:
            along = d == UiDirection::Up ? 1 : d == UiDirection::Down ? -1 : 0;
            break;
        case UiFillDirection::TopToBottom:
            along = d == UiDirection::Down ? 1 : d == UiDirection::Up ? -1 : 0;
            break;
    }
    if (along == 0) return false;
    // Keys land on the next whole step that way, so steps never drift off the grid (ten presses
    // down reach the end exactly) and a dragged value goes to its neighbouring step.
    const float by = step > 0 ? step : 0.1f;
    const float at = value01() / by;
    // The small tolerance absorbs float error: if 0.3 / 0.1 came out just under 3, a plain floor +
    // 1 would give 3 again and the key would seem stuck. From 0.34 with a step of 0.1, filling
    // goes to 0.4 and emptying to 0.3.
    const float next = along > 0 ? std::floor(at + 1e-3f) + 1 : std::ceil(at - 1e-3f) - 1;
    // A step past either end is clamped by change_to, which then sees no change and calls nothing.
    change_to(next * by);
    return true;
}

void UiScrollbar::on_pointer_down(const UiPointerEvent& e) {
    UiSelectable::on_pointer_down(e);
    on_drag(e);
}

void UiScrollbar::on_drag(const UiPointerEvent& e) {
    if (!usable() || !e.has_local) return;
    // The handle's centre follows the pointer; its ends stay on the track.
    float f = ui_fraction_along(e.rect, direction, e.local);
    float travel = 1 - size01();
    // With a size of 0.2 the travel is 0.8, so a pointer at 0.5 gives (0.5 - 0.1) / 0.8 = 0.5.
    // Nearer an end than half the handle, the result leaves 0..1 and set_value clamps it. A handle
    // that fills the track has no travel and stays at 0.
    set_value(travel > 0 ? (f - size01() * 0.5f) / travel : 0);
}

}  // namespace recess
