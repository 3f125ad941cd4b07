/*
 * Lets the bot deal with props: it breaks what blocks the way, goes for a health kit when hurt and
 * picks up a weapon when unarmed. The fighter bot calls steer() in frames where no threat took
 * over; true means the stick is spoken for and the fighter bot does nothing more that frame, false
 * hands the frame back. The props come from lists that look_around() renews four times a second,
 * and next_press_ spaces the punches for breaking and for picking up alike.
 */
#include "game/autoplay/prop_bot.h"

#include <cmath>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "game/body/health_system.h"
#include "game/body/unit_model.h"
#include "game/input/input_manager.h"
#include "game/props/breakable_object.h"
#include "game/props/health_pickup.h"
#include "game/props/weapon.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(PropBot)

void PropBot::describe(Schema<PropBot>& s) {
    s.field("sight", &PropBot::sight)
        .field("weapon_reach", &PropBot::weapon_reach)
        .field("hurt_fraction", &PropBot::hurt_fraction)
        .field("enemy_clearance", &PropBot::enemy_clearance)
        .field("take_distance", &PropBot::take_distance)
        .field("strike_reach", &PropBot::strike_reach);
}

void PropBot::tap(InputManager& input, const char* action) {
    input.OnTouchScreenInputEvent(action, BUTTONSTATE::PRESS);
    input.OnTouchScreenInputEvent(action, BUTTONSTATE::RELEASE);
}

// A stick x of -1 walks toward +x; a stick y of -1 walks toward +z.
void PropBot::walk_to(InputManager& input, Vec3 me, Vec3 at) {
    // Each axis stops on its own within 0.2, which keeps the fighter from jittering around the
    // spot. A prop 1.0 off in x and -0.1 in z gives a stick of {-1, 0}.
    const float dx = at.x - me.x, dz = at.z - me.z;
    input.OnTouchScreenJoystickEvent(
        {std::fabs(dx) > 0.2f ? -sign_of(dx) : 0.0f, std::fabs(dz) > 0.2f ? -sign_of(dz) : 0.0f});
}

void PropBot::announce(const std::string& what, const Entity& prop) {
    // Called every frame while a prop is being dealt with, so the last one named is remembered and
    // logged once until another takes its place.
    if (announced_.get() == &prop) return;
    announced_ = EntityRef(const_cast<Entity*>(&prop));
    log().info("autoplay: " + what + " '" + prop.name() + "'");
}

void PropBot::look_around() {
    // Searching the world for three kinds of component is kept to once per 0.25 s. A listed prop
    // may vanish in between, so whoever reads the lists checks each reference again.
    if (world().time() < next_look_) return;
    next_look_ = world().time() + 0.25;
    kits_.clear();
    weapons_.clear();
    breakables_.clear();
    for (auto* c : world().find_all<HealthPickup>()) kits_.emplace_back(&c->entity());
    for (auto* c : world().find_all<WeaponPickup>()) weapons_.emplace_back(&c->entity());
    for (auto* c : world().find_all<BreakableObject>()) breakables_.emplace_back(&c->entity());
}

bool PropBot::steer(InputManager& input, Entity& fighter, const Entity* enemy) {
    const double now = world().time();
    const Vec3 me = fighter.position();
    const auto* state = fighter.get<UnitState>();
    const bool free = state && state->currentState == UNITSTATE::IDLE;
    look_around();

    // A prop standing in the fighter's way: ahead toward the enemy it walks to (or on along
    // the street, toward -x), in its line, and nearer than that enemy.
    const float way = enemy ? sign_of(enemy->position().x - me.x) : -1.0f;
    // With no enemy the huge distance leaves strike_reach as the only limit ahead.
    const float enemy_ahead = enemy ? std::fabs(enemy->position().x - me.x) : 1e9f;
    for (const EntityRef& ref : breakables_) {
        Entity* found = ref.get();
        if (!found || found->removal_pending()) continue;
        Entity& e = *found;
        const Vec3 at = e.position();
        // Positive means in front. With the fighter at x = 5 and the enemy at x = 2, way is -1: a
        // prop at 4.2 is 0.8 ahead, one at 6 is -1 and skipped.
        const float ahead = (at.x - me.x) * way;
        if (ahead <= 0 || ahead > strike_reach || ahead > enemy_ahead ||
            std::fabs(at.z - me.z) > 0.9f)
            continue;
        announce("breaking what stands in the way:", e);
        input.OnTouchScreenJoystickEvent({-way, 0});  // turn toward it ...
        input.OnTouchScreenJoystickEvent({0, 0});     // ... and stand
        if (free && now >= next_press_) {
            next_press_ = now + 0.35;
            tap(input, actions::Punch);
        }
        // Returns true between punches as well, so the fighter stands at the prop until it is
        // gone.
        return true;
    }

    // Tested after the breakables, so a prop in the way is struck even with an enemy near, while
    // kits and weapons are left for later.
    const bool enemy_close = enemy && std::fabs(enemy->position().x - me.x) < enemy_clearance;
    if (enemy_close) return false;

    // What the HUD shows: the health bar and the weapon panel.
    const auto* health = fighter.get<HealthSystem>();
    const IWeaponHolder* holder = find_weapon_holder(fighter);
    // A fighter with no weapon holder counts as unarmed.
    const bool armed = holder && holder->GetCurrentWeapon();

    // The nearest in x of a kind of prop, within `reach`.
    auto nearest = [&](const std::vector<EntityRef>& list, float reach) -> Entity* {
        Entity* best = nullptr;
        // Starting from the reach makes it the limit too: a prop exactly that far off is not
        // taken.
        float best_d = reach;
        for (const EntityRef& ref : list) {
            Entity* found = ref.get();
            if (!found || found->removal_pending() || !found->active_in_hierarchy()) continue;
            Entity& e = *found;
            const float d = std::fabs(e.position().x - me.x);
            if (d < best_d) {
                best_d = d;
                best = &e;
            }
        }
        return best;
    };

    // No button is pressed for a kit, the fighter just walks onto it. With none in sight the
    // weapons get their turn.
    if (health && health->fraction() < hurt_fraction) {
        if (Entity* kit = nearest(kits_, sight)) {
            announce("hurt, going for", *kit);
            walk_to(input, me, kit->position());
            return true;
        }
    }

    if (!armed) {
        if (Entity* w = nearest(weapons_, weapon_reach)) {
            announce("going for", *w);
            const Vec3 at = w->position();
            // The fighter's height is replaced by the prop's, so only the distance along the
            // ground counts: 0.3 in x and 0.4 in z make 0.5 at any height.
            if (distance({me.x, at.y, me.z}, at) > take_distance) {
                walk_to(input, me, at);
                return true;
            }
            input.OnTouchScreenJoystickEvent({0, 0});
            // Punch is also the press for taking a weapon, and it is made only from idle.
            if (free && now >= next_press_) {
                next_press_ = now + 0.5;
                tap(input, actions::Punch);
            }
            return true;
        }
    }

    return false;
}

}  // namespace recess
