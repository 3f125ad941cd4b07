#pragma once
// The game's input: the input manager (and, later, the touch controls).
namespace recess {

// Makes the input components known to scene files and templates. Named apart from the
// runtime's register_input_types(), which registers the runtime's own input types.
void register_game_input_types();

}  // namespace recess
