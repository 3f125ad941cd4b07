#pragma once
// Things that fly loose and come to rest: the pieces of a broken prop, and a dropped item.
#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;

// When first run, every body of this object and below gets an outward and upward speed, so
// the pieces of a broken crate fly apart.
class ScatterPieces : public Behaviour {
    RECESS_BEHAVIOUR(ScatterPieces, Behaviour)
  public:
    float speed = 3.5f;  // outward, metres per second
    float up = 3.0f;     // upward

    static void describe(Schema<ScatterPieces>& s);
    void start() override;
};

// Once its body has stood still for `after` seconds, the body and colliders switch off: the
// item lies where it fell and the fighter walks over it instead of tripping.
class SettleOnGround : public Behaviour {
    RECESS_BEHAVIOUR(SettleOnGround, Behaviour)
  public:
    float after = 0.3f;

    static void describe(Schema<SettleOnGround>& s);
    void fixed_update() override;
    bool settled() const { return settled_; }

  private:
    float still_ = 0;
    bool settled_ = false;
};

}  // namespace recess
