#pragma once
// The game frame: unit vocabulary, progress keys, level start-up and settings, unit animator,
// health, sounds and selection lists.
namespace recess {

// Makes the frame's components known to scene files and templates.
void register_frame_types();

}  // namespace recess
