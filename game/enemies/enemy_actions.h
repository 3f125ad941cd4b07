#pragma once
// The body of every enemy: what it can do and suffer, without the decisions (EnemyAI derives
// from it). Attacks from a list, blows through the damage interface with blocking by chance,
// staggers, knockdowns and ground hits, walking with wall and drop tests, turning, and the
// announcement of its own removal.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/resource_refs.h"
#include "engine/physics/layer_mask.h"
#include "game/body/fighter_body.h"
#include "game/body/impact.h"
#include "game/body/unit_animator.h"
#include "game/body/unit_model.h"
#include "game/enemies/enemy_tactics.h"
#include "game/frame/fighter_facts.h"

namespace recess {

template <class T>
class Schema;
class UnitAnimator;
class Body;
class CapsuleCollider;

// Raised with the enemy's object when it announces its removal; shared by every enemy.
using UnitEventHandler = Event<Entity&>;

class EnemyActions : public Behaviour,
                     public IDamagable,
                     public IAttackSource,
                     public FighterFacts,
                     public UnitController {
    RECESS_BEHAVIOUR(EnemyActions, Behaviour)
  public:
    EntityRef target;                     // the object tagged "Player" when unset at start
    ComponentRef<UnitAnimator> animator;  // the model's; found below the enemy when unset
    EntityRef GFX;
    ComponentRef<Body> rb;                  // found on the enemy when unset
    ComponentRef<CapsuleCollider> capsule;  // found on the enemy when unset
    std::vector<DamageObject> AttackList;
    bool PickRandomAttack = false;
    float hitZRange = 2.0f;
    float defendChance = 0;  // percent
    float hitRecoveryTime = 0.4f;
    float standUpTime = 1.1f;
    bool canDefendDuringAttack = false;
    bool AttackPlayerAirborne = false;
    int lastAttack = -1;  // index in AttackList of the attack in progress; -1 none
    int AttackCounter = 0;
    bool canHitEnemies = false;
    bool canHitDestroyableObjects = false;
    float lastAttackTime = 0;
    bool pickARandomName = false;
    ResourceRef enemyNamesList;  // a text resource, one name per line
    std::string enemyName;
    std::string_view display_name() const override { return enemyName; }
    float attackRangeDistance = 1.4f;
    float closeRangeDistance = 2.0f;
    float midRangeDistance = 3.0f;
    float farRangeDistance = 4.5f;
    float RangeMarging = 1.0f;
    float walkSpeed = 1.95f;
    float walkBackwardSpeed = 1.2f;
    float sightDistance = 10.0f;
    float attackInterval = 1.2f;
    float rotationSpeed = 15.0f;  // radians per second
    float lookaheadDistance = 0;
    bool ignoreCliffs = false;
    float KnockdownTimeout = 0;
    float KnockdownUpForce = 5.0f;
    float KnockbackForce = 4.0f;
    LayerMask HitLayers;       // computed at start
    LayerMask CollisionLayer;  // ground, walls and floor
    // Fighters an approach waits behind: one standing right ahead on the way to the target is
    // not pushed through, the walker holds until the way clears. Empty: walk on regardless.
    LayerMask CrowdLayer;
    bool randomizeValues = true;
    float zSpreadMultiplier = 2.0f;
    RANGE range = RANGE::ATTACKRANGE;
    ENEMYTACTIC enemyTactic = ENEMYTACTIC::ENGAGE;
    UNITSTATE enemyState = UNITSTATE::IDLE;
    DIRECTION currentDirection = static_cast<DIRECTION>(0);  // none until first set
    bool targetSpotted = false;
    bool cliffSpotted = false;
    bool wallspotted = false;
    bool isGrounded = false;
    bool isDead = false;
    Vec3 moveDirection{};
    float distance = 0;
    Vec3 fixedVelocity{};
    bool updateVelocity = false;
    // Fixed at construction; not scene data.
    std::vector<UNITSTATE> NoMovementStates{UNITSTATE::DEATH,
                                            UNITSTATE::ATTACK,
                                            UNITSTATE::DEFEND,
                                            UNITSTATE::GROUNDHIT,
                                            UNITSTATE::HIT,
                                            UNITSTATE::IDLE,
                                            UNITSTATE::KNOCKDOWNGROUNDED,
                                            UNITSTATE::STANDUP};
    std::vector<UNITSTATE> HitableStates{
        UNITSTATE::ATTACK,  UNITSTATE::DEFEND, UNITSTATE::HIT,
        UNITSTATE::IDLE,    UNITSTATE::KICK,   UNITSTATE::PUNCH,
        UNITSTATE::STANDUP, UNITSTATE::WALK,   UNITSTATE::KNOCKDOWNGROUNDED};
    float ZSpread = 0;
    Vec3 distanceToTarget{};
    std::vector<UNITSTATE> defendableStates{UNITSTATE::IDLE, UNITSTATE::WALK, UNITSTATE::DEFEND};
    // How the kinds differ beyond their tuning. The defaults keep every enemy as it always was.
    int poise = 0;  // blows of a series taken without staggering (a heavy's thick skin)
    float poiseResetTime = 2.0f;  // seconds without a blow after which the series starts over
    bool isBoss = false;          // shown on the boss's own health bar
    float zSpreadLimit = 0;   // > 0: the depth spread stays within this of the target (the street)
    TemplateRef glintEffect;  // flashed on the attacker as an attack that ignores guards begins

    static void describe(Schema<EnemyActions>& s);
    static UnitEventHandler& OnUnitDestroy(World& world);

    void awake() override;

    // Start-up, the velocity step (each physics step) and the root-motion step (after each
    // frame's animation), called by EnemyAI at the engine's cues.
    void OnStart();
    void velocity_step();
    void root_motion_step();

    void ATTACK();
    void Hit(DamageObject& d) override;
    void Defend();
    // The one way the enemy's state changes: sets it and does what entering it does.
    void set_state(UNITSTATE state);
    void CheckForHit() override;
    bool is_player() const override { return false; }
    Routine KnockDownSequence(EntityRef inflictor);
    Routine GroundHit();
    void WalkTo(float proximityRange, float movementMargin);
    void Move(Vec3 vector, float speed);
    void SetVelocity(Vec3 velocity);
    bool WallSpotted();
    bool PitfallSpotted();
    bool CrowdAhead(Vec3 direction);
    bool IsGrounded();
    void TurnToDir(DIRECTION dir);
    void LookAtTarget(Entity* t);
    Entity* ShowHitEffectAtPosition(Vec3 pos);  // the spawned effect, or null
    void Ready() override;
    void SetRandomValues();
    std::string GetRandomName();
    void DestroyUnit();

    DamageObject* current_attack();
    DamageObject* attack_in_progress() override { return current_attack(); }
    bool in(const std::vector<UNITSTATE>& states) const;

  protected:
    // Stops every routine and scheduled call of the enemy and of its model.
    void cancel_everything();
    void set_animator_trigger(const std::string& name);
    void set_animator_float(const std::string& name, float value);
    void set_animator_bool(const std::string& name, bool value);
    void set_movement_speed(float value);  // every frame of a walk: by index
    Vec3 body_velocity() const;
    float gravity_step() const;
    KnockdownBody knockdown_body();
    // This enemy's death ended the level's last wave.
    bool felled_the_last();
    bool take_blow_in_stride(DamageObject& d);
    void show_blow(const DamageObject& d, BlowKind kind);
    void land(DamageObject& d, BlowWeight weight, BlowKind kind);

  private:
    bool warned_no_attacks_ = false;
    int poise_blows_ = 0;
    float last_blow_time_ = -1e9f;
    AnimParamRef speed_param_{"MovementSpeed"};
};

// The capsule's radius in world units (scaled with its object).
float capsule_radius(const CapsuleCollider& c);

inline bool contains(const std::vector<UNITSTATE>& states, UNITSTATE s) {
    for (UNITSTATE x : states)
        if (x == s) return true;
    return false;
}

}  // namespace recess
