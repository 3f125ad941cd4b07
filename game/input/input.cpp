#include "game/input/input.h"

#include "engine/core/schema.h"
#include "game/input/input_manager.h"

namespace recess {

void register_game_input_types() { register_type<InputManager>(); }

}  // namespace recess
