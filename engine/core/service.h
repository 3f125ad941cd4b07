#pragma once
// A runtime layer that the World calls at fixed points of its frame (physics, audio, input,
// animation, drawing). Added to a World with World::add_service.
namespace recess {

class World;

class Service {
  public:
    virtual ~Service() = default;
    virtual void on_input(World&) {}                       // read_input
    virtual void on_physics_step(World&, float /*dt*/) {}  // physics_steps, after fixed updates
    virtual void on_animate(World&, float /*dt*/) {}       // animate
    virtual void on_frame_end(World&) {}       // end_frame, after removals and scene loads
    virtual void on_scene_unloaded(World&) {}  // after a scene's objects are gone
    virtual void on_scene_loaded(World&) {}    // after a scene's objects are built
};

}  // namespace recess
