#pragma once
// The base of selectable menu buttons: takes the selection when its menu opens (unless input is
// by touch), moves the selection with the direction actions, and plays its sounds when
// selected and when pressed or submitted.
#include <string>

#include "engine/core/event.h"
#include "engine/ui/ui_handlers.h"
#include "game/input/input_manager.h"
#include "game/screens/ui_scene_loader.h"

namespace recess {

class UiSelectable;

// The menu direction a direction action names ("Up", "Down", "Left", "Right"); false for any
// other action.
bool menu_direction(const std::string& action, UiDirection& d);
// Selects `next` a frame later, so the press that moved the selection does not reach the new
// element's own handler as well.
Routine select_next_frame(World& world, EntityRef next);
// One menu step from `from` (the selected element, or null) that `owner` runs: a selected
// slider takes a direction along it, any other direction selects the neighbour that way.
void menu_step(Behaviour& owner, const UiSelectable* from, UiDirection d);

class UIButtonEvents : public UISceneLoader, public UiPointerHandler, public UiSelectHandler {
    RECESS_BEHAVIOUR(UIButtonEvents, UISceneLoader)
  public:
    bool selectOnStart = false;
    std::string SFXOnButtonPress;
    std::string SFXOnButtonSelect;
    ComponentRef<InputManager> inputManager;  // found in the scene when not set
    float menuOpenTime = 0;                   // game time its menu was last enabled

    static void describe(Schema<UIButtonEvents>& s);
    void on_enable() override;
    void on_disable() override;
    void update() override;

    void on_select() override;
    void on_submit() override;
    void on_pointer_up(const UiPointerEvent& e) override;

  private:
    void on_action(const std::string& action, BUTTONSTATE state);

    Subscription actions_;
};

}  // namespace recess
