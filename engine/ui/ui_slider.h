#pragma once
// A slider (a value 0..1 shown as a fill with a handle) and a scroll bar (a handle of `size`
// sliding along a track). Dragging or tapping sets the value while they are interactable; a
// selected slider also takes the directions along it (keys, pad) a step at a time.
#include <utility>
#include <vector>

#include "engine/ui/ui_push_button.h"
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
    float step = 0.1f;       // how far one key or pad press moves the value
    bool snap = false;       // the value always sits on a whole number of steps
    // Called with the new value (a float argument, unless a binding names its own) each time
    // the player moves it; never for set_value, which the game uses to show a value.
    std::vector<UiBinding> on_change;
    static void describe(Schema<UiSlider>& s);

    void set_value(float v) { value = clamp01(v); }
    float value01() const { return clamp01(value); }
    // The player's move: snapped, then the change bindings when the value changed.
    void change_to(float v);
    // A direction along the slider moves it by a step and is taken (true) even at an end, so a
    // press there does not jump to a neighbour; one across it is left to the navigation.
    bool move(UiDirection d);
    int change_count() const { return change_count_; }

    void on_pointer_down(const UiPointerEvent& e) override;
    void on_drag(const UiPointerEvent& e) override;

  private:
    int change_count_ = 0;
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
