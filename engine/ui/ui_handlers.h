#pragma once
// Notices the UI sends to components. A component takes them by also deriving from one of
// these; pointer notices go to the top-most element under the pointer, or the nearest of its
// parents that takes them.
//   class UIJoystick : public Behaviour, public UiPointerHandler { ... };
#include <utility>

#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace recess {

template <class E>
struct EnumInfo;

struct UiPointerEvent {
    int pointer = 0;         // the finger's id, or -1 for the mouse
    Vec2 position{};         // screen pixels
    Vec2 delta{};            // screen pixels since the last notice of this press
    Vec2 local{};            // in the receiving object's rectangle, from its pivot, y up
    UiBox rect;              // the receiver's rectangle around its pivot, in the same units
    bool has_local = false;  // the receiver has a rectangle on a canvas
    bool inside = false;     // the pointer is over the receiver (or one of its children)
};

class UiPointerHandler {
  public:
    virtual ~UiPointerHandler() = default;
    virtual void on_pointer_down(const UiPointerEvent&) {}
    // While pressed, each time the pointer moves, wherever it is.
    virtual void on_drag(const UiPointerEvent&) {}
    // To the object that took the press, wherever the pointer was released.
    virtual void on_pointer_up(const UiPointerEvent&) {}
};

class UiSelectHandler {
  public:
    virtual ~UiSelectHandler() = default;
    virtual void on_select() {}
    virtual void on_deselect() {}
    virtual void on_submit() {}
};

enum class UiDirection { Up, Down, Left, Right };

template <>
struct EnumInfo<UiDirection> {
    static constexpr std::pair<const char*, UiDirection> members[] = {
        {"Up", UiDirection::Up},
        {"Down", UiDirection::Down},
        {"Left", UiDirection::Left},
        {"Right", UiDirection::Right}};
};

}  // namespace recess
