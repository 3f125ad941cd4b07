#pragma once
// The fighter's combat: attacks and combos, hit tests, guarding, taking blows, knockdowns,
// death and the hand-over to the game-over and win screens.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/resource_refs.h"
#include "engine/physics/layer_mask.h"
#include "game/body/unit_animator.h"
#include "game/body/unit_model.h"
#include "game/frame/fighter_facts.h"
#include "game/props/weapon.h"

namespace recess {

class Body;
enum class BUTTONSTATE : int;

class PlayerCombat : public Behaviour,
                     public IDamagable,
                     public IProjectileThrower,
                     public IWeaponHolder,
                     public UnitController {
    RECESS_BEHAVIOUR(PlayerCombat, Behaviour)
  public:
    int coinmanager = 0;  // scratch copies of the coin keys during the death penalty
    int coinmanager2 = 0;
    bool notdeath = false;  // the course clock killed the fighter; a later finish is ignored
    ResourceRef Shot;       // clip played when the course clock kills the fighter
    ResourceRef Cheer;      // clip played at the course finish
    TemplateRef exploeffect;
    EntityRef weaponBone;
    ComponentRef<UnitAnimator> animator;  // found among the children at start
    ComponentRef<UnitState> playerState;  // found on the object at start
    ComponentRef<Body> rb;                // found on the object at start
    float hitZRange = 2.0f;
    int attackNum = -1;  // one step counter shared by both chains
    std::vector<DamageObject> PunchCombo;
    std::vector<DamageObject> KickCombo;
    DamageObject JumpKickData;
    DamageObject GroundPunchData;
    DamageObject GroundKickData;
    DamageObject RunningPunch;
    DamageObject RunningKick;
    DamageObject* lastAttack = nullptr;  // one of the records above, never a copy
    bool blockAttacksFromBehind = false;
    bool comboContinueOnHit = true;
    bool resetComboChainOnChangeCombo = false;
    bool invulnerableDuringJump = false;
    float hitRecoveryTime = 0.4f;
    float hitThreshold = 0.2f;
    float hitKnockBackForce = 1.5f;
    float GroundAttackDistance = 1.5f;
    int knockdownHitCount = 3;
    float KnockdownTimeout = 0;
    float KnockdownUpForce = 5.0f;
    float KnockbackForce = 4.0f;
    float KnockdownStandUpTime = 0.8f;
    std::string knockdownVoiceSFX;
    std::string hitVoiceSFX;
    std::string deathVoiceSFX;
    std::string defenceHitSFX;
    std::string dropSFX;
    DIRECTION currentDirection = static_cast<DIRECTION>(0);  // neither side until first input
    EntityRef itemInRange;
    Weapon* currentWeapon = nullptr;  // the carried weapon (the fighter's own copy), or none
    bool continuePunchCombo = false;
    bool continueKickCombo = false;
    float lastAttackTime = 0;
    bool targetHit = false;
    int hitKnockDownCount = 0;
    int hitKnockDownResetTime = 2;
    float LastHitTime = 0;
    bool isDead = false;
    int EnemyLayer = -1;
    int DestroyableObjectLayer = -1;
    int EnvironmentLayer = -1;
    LayerMask HitLayers;
    bool isGrounded = false;  // sampled each frame from the animator
    Vec3 fixedVelocity{};
    bool updateVelocity = false;
    std::string lastAttackInput;
    DIRECTION lastAttackDirection = static_cast<DIRECTION>(0);
    // Fixed by the code, not by scenes.
    std::vector<UNITSTATE> AttackStates = {UNITSTATE::IDLE,    UNITSTATE::WALK,  UNITSTATE::RUN,
                                           UNITSTATE::JUMPING, UNITSTATE::PUNCH, UNITSTATE::KICK,
                                           UNITSTATE::DEFEND};
    std::vector<UNITSTATE> HitableStates = {
        UNITSTATE::DEFEND, UNITSTATE::HIT,        UNITSTATE::IDLE,       UNITSTATE::LAND,
        UNITSTATE::PUNCH,  UNITSTATE::KICK,       UNITSTATE::THROW,      UNITSTATE::WALK,
        UNITSTATE::RUN,    UNITSTATE::GROUNDKICK, UNITSTATE::GROUNDPUNCH};
    std::vector<UNITSTATE> DefendStates = {UNITSTATE::IDLE, UNITSTATE::DEFEND, UNITSTATE::WALK,
                                           UNITSTATE::RUN};
    std::vector<UNITSTATE> MovementStates = {
        UNITSTATE::IDLE,     UNITSTATE::WALK, UNITSTATE::RUN,   UNITSTATE::JUMPING,
        UNITSTATE::JUMPKICK, UNITSTATE::LAND, UNITSTATE::DEFEND};

    // The input name of a weapon swing.
    inline static constexpr const char* kWeaponAttack = "WeaponAttack";

    static void describe(Schema<PlayerCombat>& s);
    static PlayerCourseFlags& flags(World& world);

    void start() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;
    void late_update() override;
    void fixed_update() override;
    void on_contact(Entity& other) override;

    // Attacks.
    void doAttack(DamageObject& damageObject, UNITSTATE state, const std::string& inputAction);
    void Ready() override;
    void CheckForHit() override;
    bool is_player() const override { return true; }
    void JumpKickInProgress();
    bool NearbyEnemyDown();
    bool isFacingTarget(const Entity* g) const;
    void TurnToDir(DIRECTION dir);
    void SetVelocity(Vec3 velocity);
    bool IsGrounded();

    // Items and weapons.
    void ItemInRange(const Arg& item);
    void ItemOutOfRange(const Arg& item);
    void interactWithItem();
    void pickupItem();
    void equipWeapon(const Weapon& weapon) override;
    void useCurrentWeapon();
    Routine destroyCurrentWeapon(float delay);
    const Weapon* GetCurrentWeapon() const override { return currentWeapon; }

    // Defence and blows.
    void Defend(bool defend);
    void Hit(DamageObject& d) override;
    void Defend(DamageObject& d);

    // The end of a life.
    void Death();
    void Death2();
    void DeathPlayer();
    void ReStartLevel();
    void ReStartLevel2();
    void Win();
    void effect();

    void OnDirectionInput(Vec2 dir, bool doubleTapActive);
    void OnInputEvent(const std::string& action, BUTTONSTATE buttonState);

    Entity* projectile_spawn_bone() override { return weaponBone.get(); }
    DamageObject* held_weapon_damage() override {
        return currentWeapon ? &currentWeapon->damageObject : nullptr;
    }

  private:
    UNITSTATE state() const;
    void set_state(UNITSTATE s);
    static bool in(const std::vector<UNITSTATE>& list, UNITSTATE s);
    bool advance_chain(const std::vector<DamageObject>& chain, bool continueFlag) const;
    bool start_step(std::vector<DamageObject>& chain, UNITSTATE s, const char* input);
    void hit_box(DIRECTION dir, Vec3& centre, Vec3& half) const;
    void play_at(const std::string& sfx, Vec3 position);
    void stop_everything();
    void die(void (PlayerCombat::*hand_over_start)(), bool voice_and_penalty);
    void course_check();
    void push(float force);

    Routine jump_kick();
    Routine KnockDownSequence(EntityRef inflictor);
    Routine hand_over(std::string screen);

    // Storage of the carried weapon; kept after it breaks, since `lastAttack` may point into it.
    Weapon carried_;

    Subscription direction_sub_;
    Subscription action_sub_;
};

}  // namespace recess
