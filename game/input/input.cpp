/*
 * Hands the input component types to the runtime's registry one at a time, and leaves the touch
 * layout's types to that module's own function.
 */
#include "game/input/input.h"

#include "engine/core/schema.h"
#include "game/input/input_manager.h"
#include "game/input/touch_button.h"
#include "game/input/touch_input_list.h"
#include "game/input/touch_joystick.h"
#include "game/input/touch_layout.h"
#include "game/input/touch_sprite_fade.h"

namespace recess {

void register_game_input_types() {
    register_type<InputManager>();
    register_type<UIJoystick>();
    register_type<UIButton>();
    register_type<UIInputList>();
    register_type<UISpriteFade>();
    register_touch_layout_types();
}

}  // namespace recess
