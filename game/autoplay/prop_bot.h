#pragma once
// The bot's eye for the street's props: when the fighter is hurt it walks over a health pickup
// in sight, with empty hands it takes a weapon lying near, and it breaks a crate or barrel that
// stands in its way. The fighter bot asks it first in each fight step; while it steers, the
// fighter bot leaves the stick alone. Swinging a weapon needs nothing of its own: a punch
// press swings what the hand holds.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace recess {

class Entity;
class InputManager;

class PropBot : public Behaviour {
    RECESS_BEHAVIOUR(PropBot, Behaviour)
  public:
    float sight = 9.0f;            // props farther off in x are not looked at
    float weapon_reach = 6.0f;     // a weapon this near in x is worth the walk
    float hurt_fraction = 0.6f;    // below this share of its hit points it looks for healing
    float enemy_clearance = 2.2f;  // an enemy nearer than this in x comes first
    float take_distance = 0.7f;    // this near, a punch press picks the weapon up
    float strike_reach = 1.4f;     // how near ahead a prop in the way is struck

    static void describe(Schema<PropBot>& s);
    // True when it steered the fighter this frame. `enemy` is the nearest enemy in sight.
    bool steer(InputManager& input, Entity& fighter, const Entity* enemy);

  private:
    void walk_to(InputManager& input, Vec3 me, Vec3 at);
    void tap(InputManager& input, const char* action);
    void announce(const std::string& what, const Entity& prop);

    void look_around();

    // What lies on the street, looked at four times a second rather than every frame.
    std::vector<EntityRef> kits_, weapons_, breakables_;
    double next_look_ = 0;
    double next_press_ = 0;
    EntityRef announced_;  // the prop last named in the log
};

}  // namespace recess
