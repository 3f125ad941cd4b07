#pragma once
// Menus with keys and pads: Escape (or the pad's B or Start) presses a screen's back button,
// and a frame marks the selected button while the player steers by keys or pad.
#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;

// On a screen's root: what Escape, Start and (where the pad's B is free) B press.
class MenuBack : public Behaviour {
    RECESS_BEHAVIOUR(MenuBack, Behaviour)
  public:
    EntityRef back;          // a button of the screen
    bool padBBacks = true;   // off on the HUD, where B guards
    bool startBacks = true;  // Start on the pad

    static void describe(Schema<MenuBack>& s);
    void update() override;
};

// Draws `frame` round the selected element; hidden while input is by touch or nothing is
// selected. The frame's children are its bars, anchored to its edges. The component stays on
// an object of its own: the frame rides on buttons whose screens come and go.
class SelectionFrame : public Behaviour {
    RECESS_BEHAVIOUR(SelectionFrame, Behaviour)
  public:
    EntityRef frame;
    float margin = 10;  // UI units outside the selected element

    static void describe(Schema<SelectionFrame>& s);
    void late_update() override;

  private:
    EntityRef home_;  // where the frame waits while nothing is selected
    EntityRef on_;
};

}  // namespace recess
