/*
 * Turns the fighter's input into motion of its physics body. The two input handlers store a
 * direction, a facing and a pending jump, or switch the unit to running, and fixed_update then
 * spends what they stored. Each physics step takes one route: guard, take-off, landing, or
 * ordinary motion on the ground or in the air. The shared UnitState gates it all: in a state
 * outside MovementStates, or after Death, the handlers and the step return at once. inputDirection
 * has the opposite sign to world velocity, so the motion code negates it wherever it is used.
 */
#include "game/player/player_movement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/schema_codecs.h"
#include "engine/physics/body.h"
#include "engine/physics/colliders.h"
#include "engine/physics/queries.h"
#include "game/body/unit_animator.h"
#include "game/frame/audio_player.h"
#include "game/input/input_manager.h"

namespace recess {

// Makes input relative to the view while the view entity exists and is active; otherwise the input
// passes through unchanged.
Vec2 walk_input(World& world, Vec2 input) {
    const WalkView& v = world.global<WalkView>();
    const Entity* view = v.view.get();
    if (!view || !view->active_in_hierarchy()) return input;
    // Right of the picture: up x forward, flat.
    const Vec3 f = v.forward, r{f.z, 0, -f.x};
    const Vec3 walk = f * input.y + r * input.x;
    // Negated because the movement code negates input again when it sets velocity. With forward
    // (0, 0, 1) and input (1, 0), walk is (1, 0, 0), the result is (-1, 0), and the fighter ends
    // up moving toward +x.
    return {-walk.x, -walk.z};
}

RECESS_DEFINE_BEHAVIOUR(PlayerMovement)

void PlayerMovement::describe(Schema<PlayerMovement>& s) {
    s.field("animator", &PlayerMovement::animator)
        .field("rb", &PlayerMovement::rb)
        .field("playerState", &PlayerMovement::playerState)
        .field("capsule", &PlayerMovement::capsule)
        .field("walkSpeed", &PlayerMovement::walkSpeed)
        .field("runSpeed", &PlayerMovement::runSpeed)
        .field("ZSpeed", &PlayerMovement::ZSpeed)
        .field("JumpForce", &PlayerMovement::JumpForce)
        .field("AllowDepthJumping", &PlayerMovement::AllowDepthJumping)
        .field("AirAcceleration", &PlayerMovement::AirAcceleration)
        .field("AirMaxSpeed", &PlayerMovement::AirMaxSpeed)
        .field("rotationSpeed", &PlayerMovement::rotationSpeed)
        .field("jumpRotationSpeed", &PlayerMovement::jumpRotationSpeed)
        .field("lookAheadDistance", &PlayerMovement::lookAheadDistance)
        .field("landRecoveryTime", &PlayerMovement::landRecoveryTime)
        .field("landTime", &PlayerMovement::landTime)
        .field("CollisionLayer", &PlayerMovement::CollisionLayer)
        .field("jumpUpVoice", &PlayerMovement::jumpUpVoice)
        .field("jumpLandVoice", &PlayerMovement::jumpLandVoice)
        .field("currentDirection", &PlayerMovement::currentDirection)
        .field("inputDirection", &PlayerMovement::inputDirection)
        .field("jumpInProgress", &PlayerMovement::jumpInProgress)
        .field("isDead", &PlayerMovement::isDead)
        .field("JumpNextPhysicsStep", &PlayerMovement::JumpNextPhysicsStep)
        .field("jumpDownwardsForce", &PlayerMovement::jumpDownwardsForce)
        .field("MovementStates", &PlayerMovement::MovementStates);
    s.op("Death", &PlayerMovement::Death)
        .op("CancelJump", &PlayerMovement::CancelJump)
        .op("SetDirection", &PlayerMovement::SetDirection)
        .op("updateDirection", &PlayerMovement::updateDirection)
        .op("TurnToCurrentDirection", &PlayerMovement::TurnToCurrentDirection);
}

// References already set are kept and only empty ones are looked up. A missing component is logged
// but does not stop the behaviour, so the other methods test each reference before using it.
void PlayerMovement::start() {
    Entity& e = entity();
    if (!animator) animator = ComponentRef<UnitAnimator>(e.get_in_children<UnitAnimator>(true));
    if (!rb) rb = ComponentRef<Body>(e.get<Body>());
    if (!playerState) playerState = ComponentRef<UnitState>(e.get<UnitState>());
    if (!capsule) capsule = ComponentRef<CapsuleCollider>(e.get<CapsuleCollider>());
    if (!animator) log().error("No animator found inside " + e.name());
    if (!rb) log().error("No Rigidbody component found on " + e.name());
    if (!playerState) log().error("No UnitState component found on " + e.name());
    if (!capsule) log().error("No Capsule Collider found on " + e.name());
}

// The callbacks capture this, so on_disable must drop both subscriptions to keep events from
// reaching a disabled fighter.
void PlayerMovement::on_enable() {
    direction_sub_ = InputManager::onDirectionInputEvent(world()).subscribe(
        [this](Vec2 dir, bool doubleTap) { OnDirectionInput(dir, doubleTap); });
    action_sub_ = InputManager::onInputEvent(world()).subscribe(
        [this](const std::string& a, BUTTONSTATE b) { OnInputEvent(a, b); });
}

void PlayerMovement::on_disable() {
    direction_sub_.reset();
    action_sub_.reset();
}

// Without a UnitState the fighter counts as idle, and set_state does nothing.
UNITSTATE PlayerMovement::state() const {
    return playerState ? playerState->currentState : UNITSTATE::IDLE;
}

void PlayerMovement::set_state(UNITSTATE s) {
    if (playerState) playerState->SetState(s);
}

bool PlayerMovement::in_movement_state() const {
    return std::find(MovementStates.begin(), MovementStates.end(), state()) != MovementStates.end();
}

// Records the facing and tells the animator at once; the body itself turns gradually in
// TurnToCurrentDirection.
void PlayerMovement::SetDirection(DIRECTION dir) {
    currentDirection = dir;
    if (animator) animator->SetDirection(dir);
}

void PlayerMovement::Death() {
    isDead = true;
    if (rb) rb->set_velocity({});
}

// If successive events carry x of 0, -1 and -1, the second still sees the stored 0 and leaves the
// facing alone; the third turns the fighter left.
void PlayerMovement::OnDirectionInput(Vec2 input, bool doubleTapActive) {
    if (!in_movement_state() || isDead) return;
    const Vec2 dir = walk_input(world(), input);
    // The facing follows the previous event's input, one event behind.
    if (inputDirection.x != 0)
        SetDirection(inputDirection.x < 0 ? DIRECTION::Left : DIRECTION::Right);
    // Physics steps reuse this value until another event is accepted, so it takes an event with
    // zero input to stop the fighter. Events refused above leave the old value in place.
    inputDirection = dir;
    if (doubleTapActive && dir.x != 0 && IsGrounded()) set_state(UNITSTATE::RUN);
}

// A jump is only flagged here and is carried out by the next physics step that reaches it, so
// velocity changes stay in fixed_update.
void PlayerMovement::OnInputEvent(const std::string& action, BUTTONSTATE buttonState) {
    if (!in_movement_state() || isDead) return;
    if (action == actions::Jump && buttonState == BUTTONSTATE::PRESS && IsGrounded() &&
        state() != UNITSTATE::JUMPING)
        JumpNextPhysicsStep = true;
    if (action == actions::Run) set_state(UNITSTATE::RUN);
}

void PlayerMovement::fixed_update() {
    if (!in_movement_state() || isDead) return;
    // A guarding fighter turns but gets no new velocity, and a pending jump stays pending until
    // the guard ends.
    if (state() == UNITSTATE::DEFEND) {
        TurnToCurrentDirection();
        return;
    }
    // Must come before the landing test and return, because the fighter is still on the ground at
    // take-off and would land in the same step. By the next step the body has to be clear of the
    // ground probe's 0.1 reach: a JumpForce of 8 with a 0.02 step rises about 0.16.
    if (JumpNextPhysicsStep) {
        jump();
        return;
    }
    if (jumpInProgress && IsGrounded()) {
        land();
        return;
    }
    // Once recovery is over the state becomes idle and this same step goes on to move the fighter.
    if (state() == UNITSTATE::LAND && world().time() - landTime > landRecoveryTime)
        set_state(UNITSTATE::IDLE);
    bool g = IsGrounded();
    if (animator) animator->SetAnimatorValue(grounded_param_, g ? 1.0f : 0.0f);
    if (g) {
        if (animator) animator->SetAnimatorValue(falling_param_, 0);
        move_grounded();
    } else {
        move_airborne();
    }
    TurnToCurrentDirection();
}

// Sideways speed is dropped at take-off; move_airborne builds it up again from the input.
void PlayerMovement::jump() {
    set_state(UNITSTATE::JUMPING);
    jumpInProgress = true;
    JumpNextPhysicsStep = false;
    if (rb) rb->set_velocity({0, JumpForce, 0});
    if (animator) {
        animator->SetAnimatorBool("JumpInProgress", true);
        animator->SetAnimatorBool("Run", false);
        animator->SetAnimatorTrigger("JumpUp");
        animator->ShowDustEffectJump();
    }
    world().global<GlobalAudioPlayer>().PlaySFXAtPosition(jumpUpVoice, entity().position());
}

// Enters LAND and stamps the time. Until landRecoveryTime has passed, move_grounded returns early,
// which holds the fighter still.
void PlayerMovement::land() {
    jumpInProgress = false;
    set_state(UNITSTATE::LAND);
    if (rb) rb->set_velocity({});
    landTime = static_cast<float>(world().time());
    if (animator) {
        animator->SetAnimatorFloat("MovementSpeed", 0);
        animator->SetAnimatorBool("JumpInProgress", false);
        animator->SetAnimatorBool("JumpKickActive", false);
        animator->SetAnimatorBool("Falling", false);
        animator->ShowDustEffectLand();
    }
    world().global<GlobalAudioPlayer>().PlaySFX("FootStep");
    world().global<GlobalAudioPlayer>().PlaySFXAtPosition(jumpLandVoice, entity().position());
}

// Running changes only the x speed; depth always uses ZSpeed. Releasing the input or meeting a
// wall sets IDLE, which also ends a run, so running needs a new double tap or run action.
void PlayerMovement::move_grounded() {
    if (state() == UNITSTATE::LAND) return;
    float step = world().clock().fixed_delta_time;
    float gravity = world().project().gravity.y;
    float vy = rb ? rb->velocity().y : 0;
    Vec2 in = inputDirection;
    if (rb && (in.x * in.x + in.y * in.y) > 0 && !WallInFront()) {
        float speed = state() == UNITSTATE::RUN ? runSpeed : walkSpeed;
        rb->set_velocity({-in.x * speed, vy + gravity * step, -in.y * ZSpeed});
        if (animator) animator->SetAnimatorValue(speed_param_, rb->velocity().length());
    } else {
        if (rb) rb->set_velocity({0, vy + gravity * step, 0});
        if (animator) animator->SetAnimatorValue(speed_param_, 0);
        set_state(UNITSTATE::IDLE);
    }
    if (animator) animator->SetAnimatorValue(run_param_, state() == UNITSTATE::RUN ? 1.0f : 0.0f);
}

void PlayerMovement::move_airborne() {
    if (!rb) return;
    Vec3 v = rb->velocity();
    if (v.y < 0.1f && state() != UNITSTATE::KNOCKDOWN && animator)
        animator->SetAnimatorBool("Falling", true);
    // Facing a wall, the velocity is left as it is, with neither steering nor extra downward push.
    if (WallInFront()) return;
    float step = world().clock().fixed_delta_time;
    // Input is rounded to -1, 0 or 1, so a tilt under one half does not steer. With AirMaxSpeed 3,
    // AirAcceleration 10 and a 0.02 step, each step adds 0.6, reaching full speed from rest in
    // five steps. Zero input keeps the current x speed.
    float d = std::clamp(std::round(-inputDirection.x), -1.0f, 1.0f);
    float vx =
        std::clamp(v.x + d * AirMaxSpeed * step * AirAcceleration, -AirMaxSpeed, AirMaxSpeed);
    // Taken off whole on each step, not scaled by time, and only once the fighter has stopped
    // rising.
    float down = v.y > 0 ? 0 : jumpDownwardsForce;
    float vz = AllowDepthJumping ? -inputDirection.y * ZSpeed : 0;
    rb->set_velocity({vx, v.y - down, vz});
}

// Ground and walls are solid: a trigger volume on those layers (a cleared wave's area, which
// the fighter must walk into) is neither.
//
// The probe is a little thinner than the body: one as wide as the body also finds a wall the
// fighter merely touches, and every wall would then be ground to land on and jump off again,
// all the way up. It still reaches 0.1 below the feet.
bool PlayerMovement::IsGrounded() {
    if (!capsule) return false;
    const Vec3 p = entity().position();
    const float r = capsule->radius * kGroundProbeWidth;
    const Vec3 a = p + capsule->centre;
    // The lower sphere's centre is set from its own radius, so the reach stays the same for any
    // width: with r 0.4 the centre is 0.3 up and the bottom at -0.1.
    const Vec3 b = p + Vec3::up() * (r - 0.1f);
    return check_capsule(world(), a, b, r, CollisionLayer, QueryTriggers::Ignore);
}

bool PlayerMovement::WallInFront() {
    if (!capsule) return false;
    float r = capsule->radius;
    // The sphere's bottom is 0.1 above the feet, so flat ground does not count as a wall. The
    // offset scales with the input, and with none the sphere sits at the body itself.
    Vec3 c = entity().position() + Vec3::up() * (r + 0.1f) +
             Vec3{-inputDirection.x, 0, -inputDirection.y} * lookAheadDistance;
    return check_sphere(world(), c, r, CollisionLayer, QueryTriggers::Ignore);
}

// Does nothing until a side has been chosen.
void PlayerMovement::TurnToCurrentDirection() {
    if (currentDirection != DIRECTION::Left && currentDirection != DIRECTION::Right) return;
    float rate = jumpInProgress ? jumpRotationSpeed : rotationSpeed;
    float step = world().clock().fixed_delta_time;
    Vec3 target{0, 0, -direction_sign(currentDirection)};
    Vec3 fwd = entity().forward();
    fwd.y = 0;
    fwd = fwd.normalized();
    // A forward vector pointing straight up or down has no flat part, so a fixed heading stands in
    // to give the angle a meaning.
    if (fwd.length_squared() == 0) fwd = Vec3::forward();
    // Rotate the forward vector about y toward the target by at most rate × step radians.
    float angle = std::atan2(cross(fwd, target).y, dot(fwd, target));
    // The angle is signed, so the turn takes the shorter way, and the clamp keeps the last step
    // from overshooting. At rate 10 and a 0.02 step the limit is 0.2 radians, so a half turn takes
    // 16 steps.
    float max_turn = rate * step;
    float turn = std::clamp(angle, -max_turn, max_turn);
    Vec3 result = Quat::axis_angle(Vec3::up(), turn) * fwd;
    entity().set_rotation(look_rotation(result));
}

}  // namespace recess
