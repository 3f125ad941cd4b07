#pragma once
// A prop that travels to its target and starts over: a bus down the street, a train past the
// course.
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace recess {

template <class T>
class Schema;

// `from` moved straight toward `to` by at most `max_step`, never past it.
Vec3 move_towards(Vec3 from, Vec3 to, float max_step);

class Trainmoving : public Behaviour {
    RECESS_BEHAVIOUR(Trainmoving, Behaviour)
  public:
    float speed = 1.0f;  // world units per second
    EntityRef target;    // where the prop travels to
    Vec3 originalPos{};  // where it starts, taken when it starts

    static void describe(Schema<Trainmoving>& s);
    void start() override;
    void update() override;
};

// A turning sky: the sky material's "_Rotation" follows game time.
class SkyBox : public Behaviour {
    RECESS_BEHAVIOUR(SkyBox, Behaviour)
  public:
    float skyboxxspeedX = 0;  // degrees per second of game time

    static void describe(Schema<SkyBox>& s);
    void update() override;
};

// A marker without behaviour.
class plane : public Behaviour {
    RECESS_BEHAVIOUR(plane, Behaviour)
  public:
    static void describe(Schema<plane>&) {}
};

}  // namespace recess
