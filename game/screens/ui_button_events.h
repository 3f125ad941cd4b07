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
    Routine select_after_a_frame(EntityRef next);

    Subscription actions_;
};

}  // namespace recess
