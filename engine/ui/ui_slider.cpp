/*
 * Turns pointer positions into values for sliders and scroll bars, and fractions of a track back
 * into boxes. A press is counted by the base class and then handled as a drag, so the value jumps
 * to the pointer at the first touch. ui_fraction_along and ui_part_along must agree on where each
 * direction starts, or the drawn handle would leave the pointer.
 */
#include "engine/ui/ui_slider.h"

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
        .field("handle_size", &UiSlider::handle_size);
}

void UiScrollbar::describe(Schema<UiScrollbar>& s) {
    s.field("value", &UiScrollbar::value)
        .field("size", &UiScrollbar::size)
        .field("direction", &UiScrollbar::direction)
        .field("background_color", &UiScrollbar::background_color)
        .field("handle_color", &UiScrollbar::handle_color);
}

float ui_fraction_along(const UiBox& box, UiFillDirection direction, Vec2 p) {
    Vec2 size = box.size();
    auto frac = [](float v, float lo, float span) {
        // A box without extent gives 0 instead of a division by zero; the reversed directions turn
        // that into 1.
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

UiBox ui_part_along(const UiBox& box, UiFillDirection direction, float from, float to) {
    UiBox out = box;
    Vec2 size = box.size();
    switch (direction) {
        case UiFillDirection::LeftToRight:
            out.min.x = box.min.x + size.x * from;
            out.max.x = box.min.x + size.x * to;
            break;
        case UiFillDirection::RightToLeft:
            // Counted from the far edge, so `to` sets min and `from` sets max: on x 0..200, the
            // part 0 to 0.25 is 150..200.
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
    UiSelectable::on_pointer_down(e);
    on_drag(e);
}

void UiSlider::on_drag(const UiPointerEvent& e) {
    // The event's rectangle and local point share one coordinate space; without a local point the
    // value stays as it was.
    if (usable() && e.has_local) set_value(ui_fraction_along(e.rect, direction, e.local));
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
    // Reverses the drawing formula: size 0.2 with the pointer at 0.5 gives (0.5 - 0.1) / 0.8 =
    // 0.5. Near the start, 0.05 gives -0.0625, which set_value clamps to 0. A handle as long as
    // the track has no travel, so the value is 0.
    set_value(travel > 0 ? (f - size01() * 0.5f) / travel : 0);
}

}  // namespace recess
