#pragma once
// Floating damage numbers: every blow that lands on an enemy shows its damage over the enemy for
// a moment, rising and fading, bigger and warmer the heavier the blow. A player who would rather
// not see them turns them off in the settings ("HideNumbers" in the progress store).
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace recess {

template <class T>
class Schema;
struct DamageObject;

class DamageNumbers : public Behaviour {
    RECESS_BEHAVIOUR(DamageNumbers, Behaviour)
  public:
    EntityRef overlay;       // the full-screen rectangle the numbers float in
    float life = 0.8f;       // seconds a number stays
    float rise = 70.0f;      // UI units a number climbs in its life
    float fontSize = 30.0f;  // a light blow's; heavier ones are larger
    float height = 2.0f;     // over the struck enemy's feet, in world units

    static void describe(Schema<DamageNumbers>& s);
    void on_enable() override;
    void on_disable() override;
    void update() override;

    static bool shown(World& world);  // the player has not turned them off

  private:
    void on_blow(Entity* inflictor, Entity& victim, const DamageObject& d);
    struct Number {
        EntityRef label;
        Vec3 at;  // where in the world it hangs
        double born = 0;
    };
    std::vector<Number> numbers_;
    Subscription blows_;
};

}  // namespace recess
