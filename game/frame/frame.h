#pragma once
// The game frame: progress keys, settings, sounds, health bars and small effects, with the
// fighting unit's body (game/body) and the level's start-up (game/level) beside it.
namespace recess {

// Makes the components of the frame, the body and the level known to scene files and templates.
void register_frame_types();

}  // namespace recess
