#pragma once
// The game camera: the side-on follower, camera shake, slow motion and the blob shadow, and the
// guarded ways other parts of the game reach the main camera's effects.
namespace recess {

class World;
class Entity;

// Makes the camera's components known to scene files and templates.
void register_camera_types();

// The object tagged "MainView", else the first active object with a camera; null when none.
Entity* main_camera(World& world);

// Shakes the main camera when it carries a CamShake; otherwise nothing.
void shake_main_camera(World& world, float intensity);

// Starts the main camera's slow motion for `duration` real seconds when it carries a
// CamSlowMotionDelay; false (and nothing happens) otherwise.
bool main_camera_slow_motion(World& world, float duration);

}  // namespace recess
