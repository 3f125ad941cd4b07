#pragma once
// The giant doll: turns to face the field while the doll watches (red) and away in green.
#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;

class DollRotate : public Behaviour {
    RECESS_BEHAVIOUR(DollRotate, Behaviour)
  public:
    float speed1 = 200;  // degrees per second toward the red pose
    float speed2 = 200;  // degrees per second toward the green pose

    static constexpr float kRedYaw = 90;
    static constexpr float kGreenYaw = -90;

    static void describe(Schema<DollRotate>& s);
    void update() override;

    // The world yaw in degrees, -180..180: the angle of the forward axis about the vertical.
    float yaw() const;
};

// A yaw of `degrees` about the vertical axis.
Quat yaw_rotation(float degrees);
// `from` turned toward `to` (both yaws in degrees) by at most `max_step`, the short way round.
float turn_toward(float from, float to, float max_step);

}  // namespace recess
