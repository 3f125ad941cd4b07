#pragma once
// What the player's fighter and the enemies share about driving their bodies: the velocity
// requested during a frame and applied at the next physics step, root motion that never walks
// a unit into a wall, and the flight and slide of a knockdown.
#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/layer_mask.h"

namespace recess {

class Body;
class UnitAnimator;
class World;

// Gravity's vertical pull over one physics step.
float gravity_step(const World& world);

// At the physics step: the pending request, if any, becomes the body's velocity.
void hand_off_velocity(Body* body, Vec3 requested, bool& pending);

// Whether the unit's capsule, lifted off the floor it stands on, would be clear of `walls` at
// `to`. A unit without a capsule always fits.
bool capsule_fits(Entity& unit, Vec3 to, LayerMask walls);

// How far apart the fighters on their feet keep, and which they are this frame: kept up by the
// street's spacing (FighterSpacing), 0 and empty without one.
struct FighterSpacingRule {
    float minDistance = 0;
    std::vector<EntityRef> standing;
};

// Every two of `fighters` closer than `min_distance` on the ground are pushed apart along the
// line between them, half each, so that nobody stands inside another whatever drove them
// together. A push that would carry one into `walls` or off the ground is taken whole by the
// other; two at one height apart (one in the air above the other) are left alone.
void keep_apart(const std::vector<Entity*>& fighters, float min_distance, LayerMask walls);

// After the frame's animation: the model's local offset (baked into its clip) moves the unit
// root, scaled by `sign`, unless that would put the unit's capsule into `walls` or, on its feet,
// closer to another fighter than the spacing allows.
void apply_root_motion(Entity& unit, UnitAnimator* animator, float sign, LayerMask walls);

// The body as the knockdown sees it: where it stands and how it is driven.
struct KnockdownBody {
    std::function<bool()> grounded;
    std::function<Vec3()> velocity;
    std::function<void(Vec3)> set_velocity;
};

// The knockdown's view of a unit driven through `rb`: `grounded` says whether it stands, the
// velocity is the body's own, and `set_velocity` drives it (without one, the body's velocity is
// set at once). A unit without a body gets no velocity: the flight then only fires its trigger.
KnockdownBody knockdown_body(const ComponentRef<Body>& rb, std::function<bool()> grounded,
                             std::function<void(Vec3)> set_velocity = {});

// The camera's shake as a knocked-down unit lands (a scale on the shake's curves, in metres).
inline constexpr float kKnockdownLandingShake = 0.3f;

// Launches with `launch` while grounded, rises, fires "KnockDown_Down" at the top and waits to
// touch down. Without a body (`velocity` empty) it only fires the trigger.
Routine knockdown_flight(KnockdownBody body, UnitAnimator* animator, Vec3 launch);

// The horizontal speed of the touch-down fades to nothing in half a second of frames; gravity
// fades in with it. Waits a physics step between updates when `per_physics_step`, else a frame.
Routine knockdown_slide(World& world, KnockdownBody body, bool per_physics_step);

}  // namespace recess
