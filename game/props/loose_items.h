#pragma once
// Things that fly loose and come to rest: the pieces of a broken prop, and a dropped item.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace recess {

template <class T>
class Schema;

// The pieces of a broken prop (the children of this object) fly apart, spinning, bounce on
// the ground they started from and lie there. Cosmetic: no bodies, so debris never trips the
// fighter and costs the physics nothing.
class ScatterPieces : public Behaviour {
    RECESS_BEHAVIOUR(ScatterPieces, Behaviour)
  public:
    float speed = 3.5f;  // outward, metres per second
    float up = 3.0f;     // upward
    float spin = 360;    // degrees per second at most

    static void describe(Schema<ScatterPieces>& s);
    void start() override;
    void update() override;

  private:
    struct Piece {
        EntityRef e;
        Vec3 velocity;
        Vec3 axis;
        float turn_rate;  // degrees per second
    };
    std::vector<Piece> pieces_;
    float ground_ = 0;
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
