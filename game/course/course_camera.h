#pragma once
// The course camera: from behind the fighter, looking down the field toward the doll, so the
// whole fighter, the lights and the doll are all in view. The fighter walks by its picture: Up
// where it looks, Right to the picture's right, whatever way the field runs.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace recess {

template <class T>
class Schema;

class CourseCamera : public Behaviour {
    RECESS_BEHAVIOUR(CourseCamera, Behaviour)
  public:
    Vec3 offset{7, 4.5f, -6};      // from the fighter to the camera
    Vec3 lookAhead{-10, 0.5f, 0};  // from the fighter to the point looked at
    float damp = 4;                // how fast the camera catches up, per second
    bool firstFrameActive = true;  // the first placement jumps straight there

    static void describe(Schema<CourseCamera>& s);
    void on_enable() override;
    void on_disable() override;
    void late_update() override;

    // Where the camera looks, flat on the ground and of unit length.
    Vec3 ground_forward() const;
};

}  // namespace recess
