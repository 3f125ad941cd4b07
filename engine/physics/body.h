#pragma once
// A rigid body: the object's position follows the simulation, and code that moves the object
// moves the body. Velocities set during a frame or a fixed update apply at the next step.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace recess {

template <class T>
class Schema;

class Body : public Behaviour {
    RECESS_BEHAVIOUR(Body, Behaviour)
  public:
    float mass = 1.0f;
    bool use_gravity = true;
    bool is_kinematic = false;  // moved only by code; pushes others, is never pushed
    bool freeze_position_x = false;
    bool freeze_position_y = false;
    bool freeze_position_z = false;
    bool freeze_rotation_x = false;
    bool freeze_rotation_y = false;
    bool freeze_rotation_z = false;
    static void describe(Schema<Body>& s);

    // The velocity after the last step, or the one set since.
    Vec3 velocity() const { return velocity_; }
    void set_velocity(Vec3 v);
    // A force for the next step only (mass times acceleration).
    void add_force(Vec3 force) { force_ += force; }

    void on_enable() override;
    void on_disable() override;

  private:
    friend class PhysicsService;
    Vec3 velocity_{};
    Vec3 force_{};
    bool velocity_set_ = false;
};

}  // namespace recess
