#include "game/input/touch_button.h"

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "game/input/input_manager.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UIButton)

void UIButton::describe(Schema<UIButton>& s) {
    s.field("actionDown", &UIButton::actionDown)
        .field("actionUp", &UIButton::actionUp)
        .field("inputmanager", &UIButton::inputmanager);
}

void UIButton::update() {
    if (!inputmanager) inputmanager = world().find_first<InputManager>();
}

void UIButton::on_pointer_down(const UiPointerEvent&) {
    ++held_;
    InputManager* m = inputmanager.get();
    if (m && !actionDown.empty()) m->OnTouchScreenInputEvent(actionDown, BUTTONSTATE::PRESS);
}

void UIButton::on_pointer_up(const UiPointerEvent&) {
    // None held: this finger's release was already raised when the button was hidden.
    if (held_ == 0) return;
    --held_;
    release();
}

void UIButton::on_disable() {
    // Hidden under a finger, the button never hears that finger lift: a held "Defend" would
    // stay down. Release what is still held.
    for (; held_ > 0; --held_) release();
}

void UIButton::release() {
    InputManager* m = inputmanager.get();
    if (m && !actionUp.empty()) m->OnTouchScreenInputEvent(actionUp, BUTTONSTATE::RELEASE);
}

}  // namespace recess
