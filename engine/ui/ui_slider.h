#pragma once
// A slider (a value 0..1 shown as a fill with a handle) and a scroll bar (a handle of `size`
// sliding along a track). Dragging sets the value while they are interactable.
#include <utility>

#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_selectable.h"

namespace recess {

enum class UiFillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumInfo<UiFillDirection> {
    static constexpr std::pair<const char*, UiFillDirection> members[] = {
        {"LeftToRight", UiFillDirection::LeftToRight},
        {"RightToLeft", UiFillDirection::RightToLeft},
        {"BottomToTop", UiFillDirection::BottomToTop},
        {"TopToBottom", UiFillDirection::TopToBottom}};
};

class UiSlider : public UiSelectable {
    RECESS_BEHAVIOUR(UiSlider, UiSelectable)
  public:
    float value = 0;  // 0..1
    UiFillDirection direction = UiFillDirection::LeftToRight;
    Color background_color{0.25f, 0.25f, 0.25f, 1};
    Color fill_color{0.35f, 0.75f, 0.35f, 1};
    Color handle_color{1, 1, 1, 1};
    float handle_size = 20;  // UI units along the direction; 0 shows no handle
    static void describe(Schema<UiSlider>& s);

    void set_value(float v) { value = clamp01(v); }
    float value01() const { return clamp01(value); }

    void on_pointer_down(const UiPointerEvent& e) override;
    void on_drag(const UiPointerEvent& e) override;
};

class UiScrollbar : public UiSelectable {
    RECESS_BEHAVIOUR(UiScrollbar, UiSelectable)
  public:
    float value = 0;    // 0..1, the handle's position
    float size = 0.2f;  // 0..1, the handle's share of the track
    UiFillDirection direction = UiFillDirection::LeftToRight;
    Color background_color{0.25f, 0.25f, 0.25f, 1};
    Color handle_color{1, 1, 1, 1};
    static void describe(Schema<UiScrollbar>& s);

    void set_value(float v) { value = clamp01(v); }
    float value01() const { return clamp01(value); }
    float size01() const { return clamp01(size); }

    void on_pointer_down(const UiPointerEvent& e) override;
    void on_drag(const UiPointerEvent& e) override;
};

// How far along `direction` a local point lies in `box`, 0..1.
float ui_fraction_along(const UiBox& box, UiFillDirection direction, Vec2 local_point);
// The part of `box` from fraction `from` to `to` along `direction`.
UiBox ui_part_along(const UiBox& box, UiFillDirection direction, float from, float to);

}  // namespace recess
