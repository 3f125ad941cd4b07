#pragma once
// Menus with keys and pads: Escape (or the pad's B or Start) presses a screen's back button,
// and a frame marks the selected button while the player steers by keys or pad.
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/ui/ui_handlers.h"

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

// On the UI: the direction actions and the pad's stick move the selection from any selected
// element that does not move it itself (plain buttons, panels' buttons); a selected slider
// takes the directions along it. While a menu is up and input is by keys or pad there is
// always a selected element.
class MenuNavigator : public Behaviour {
    RECESS_BEHAVIOUR(MenuNavigator, Behaviour)
  public:
    float stickStep = 0.6f;  // how far the stick goes out for one step

    static void describe(Schema<MenuNavigator>& s);
    void on_enable() override;
    void on_disable() override;
    void late_update() override;

  private:
    void step(UiDirection d);
    Subscription actions_;
    bool stick_held_ = true;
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
