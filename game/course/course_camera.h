#pragma once
// The course camera: from behind the fighter and a little to the side, looking down the field
// toward the doll, so the lights, the doll and the runners are all in view.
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
    void late_update() override;
};

}  // namespace recess
