#pragma once
// An on-screen action button: a touch raises one action through the input manager, the release
// another (or the same, or none).
#include <string>

#include "engine/core/behaviour.h"
#include "engine/ui/ui_handlers.h"

namespace recess {

template <class T>
class Schema;
class InputManager;

// Named as the game names it; the runtime's own clickable menu button is UiPushButton.
class UIButton : public Behaviour, public UiPointerHandler {
    RECESS_BEHAVIOUR(UIButton, Behaviour)
  public:
    std::string actionDown;                   // raised with PRESS on touch-down; "" raises nothing
    std::string actionUp;                     // raised with RELEASE on release; "" raises nothing
    ComponentRef<InputManager> inputmanager;  // looked up in the scene every frame while missing

    static void describe(Schema<UIButton>& s);

    void on_disable() override;
    void update() override;
    void on_pointer_down(const UiPointerEvent& e) override;
    void on_pointer_up(const UiPointerEvent& e) override;

  private:
    void release();

    int held_ = 0;  // presses whose release has not come yet
};

}  // namespace recess
