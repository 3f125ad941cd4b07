#pragma once
// The fighter's walking, running, depth steps, jumps with air control, landing and turning on
// the side-on street. Moves the body only while the shared state is a movement state.
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/layer_mask.h"
#include "game/body/unit_model.h"
#include "game/frame/fighter_facts.h"

namespace recess {

class UnitAnimator;
class Body;
class CapsuleCollider;
enum class BUTTONSTATE : int;

// A camera that walks the fighter by its picture (the course's, looking down the field): Up
// walks where it looks, Right toward the picture's right. None on the street, which keeps its
// side-on mapping. The mapping ends with the camera's object.
struct WalkView {
    EntityRef view;  // the camera's object
    Vec3 forward{};  // where it looks, flat on the ground, unit length
};
// The side-on direction (x toward world -x, y toward world -z, as on the street) that walks the
// fighter where `input` points on the controls (x right, y up) in the picture.
Vec2 walk_input(World& world, Vec2 input);

class PlayerMovement : public Behaviour, public FighterFacts {
    RECESS_BEHAVIOUR(PlayerMovement, Behaviour)
  public:
    ComponentRef<UnitAnimator> animator;
    ComponentRef<Body> rb;
    ComponentRef<UnitState> playerState;
    ComponentRef<CapsuleCollider> capsule;
    float walkSpeed = 3.0f;
    float runSpeed = 6.0f;
    float ZSpeed = 1.5f;
    float JumpForce = 8.0f;
    bool AllowDepthJumping = false;
    float AirAcceleration = 3.0f;
    float AirMaxSpeed = 3.0f;
    float rotationSpeed = 15.0f;
    float jumpRotationSpeed = 30.0f;
    float lookAheadDistance = 0.2f;
    float landRecoveryTime = 0.1f;
    float landTime = 0;
    LayerMask CollisionLayer;  // what counts as ground and as wall
    std::string jumpUpVoice;
    std::string jumpLandVoice;
    DIRECTION currentDirection = static_cast<DIRECTION>(0);  // neither side until the first input
    Vec2 inputDirection{};
    bool jumpInProgress = false;
    bool isDead = false;
    bool JumpNextPhysicsStep = false;
    float jumpDownwardsForce = 0.3f;
    std::vector<UNITSTATE> MovementStates = {
        UNITSTATE::IDLE,     UNITSTATE::WALK, UNITSTATE::RUN,   UNITSTATE::JUMPING,
        UNITSTATE::JUMPKICK, UNITSTATE::LAND, UNITSTATE::DEFEND};

    static void describe(Schema<PlayerMovement>& s);
    static constexpr float kGroundProbeWidth = 0.9f;  // of the capsule's radius

    void start() override;
    void on_enable() override;
    void on_disable() override;
    void fixed_update() override;

    void SetDirection(DIRECTION dir);
    void CancelJump() { jumpInProgress = false; }
    bool jumping() const override { return jumpInProgress; }
    DIRECTION getCurrentDirection() const { return currentDirection; }
    bool IsGrounded();
    bool WallInFront();
    void TurnToCurrentDirection();
    void updateDirection() { TurnToCurrentDirection(); }
    void Death();

    void OnDirectionInput(Vec2 dir, bool doubleTapActive);
    void OnInputEvent(const std::string& action, BUTTONSTATE buttonState);

  private:
    UNITSTATE state() const;
    void set_state(UNITSTATE s);
    bool in_movement_state() const;
    void jump();
    void land();
    void move_grounded();
    void move_airborne();

    Subscription direction_sub_;
    Subscription action_sub_;
    // Set at every physics step.
    AnimParamRef grounded_param_{"isGrounded"};
    AnimParamRef falling_param_{"Falling"};
    AnimParamRef speed_param_{"MovementSpeed"};
    AnimParamRef run_param_{"Run"};
};

}  // namespace recess
