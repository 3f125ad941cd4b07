#pragma once
// On a unit's animated model (a child of the unit root): the one place controllers drive
// animation parameters and spawn the unit's effects, and the receiver of the clips' events,
// which it forwards to the controller on its parent.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/resource_refs.h"
#include "game/body/unit_model.h"

namespace recess {

template <class T>
class Schema;
class Animator;
struct AnimParamRef;

class UnitAnimator : public Behaviour {
    RECESS_BEHAVIOUR(UnitAnimator, Behaviour)
  public:
    DIRECTION currentDirection =
        DIRECTION::Right;  // copied here by the controller; AddForce reads it
    TemplateRef DustEffectLand;
    TemplateRef DustEffectJump;
    TemplateRef HitEffect;
    TemplateRef DefendEffect;
    ComponentRef<Animator> animator;  // found on this object when not set
    bool isplayer = false;            // the parent carries the tag "Player"; set at creation

    static void describe(Schema<UnitAnimator>& s);
    void awake() override;
    void update() override;

    // Hit-stop: the model's animation and the unit root's body hold still for `seconds` of game
    // time (a longer hold already running is kept); nothing else in the world is touched.
    void Hold(float seconds);
    bool held() const { return holding_; }
    // The model's playback rate; during a hold it takes effect when the hold ends.
    void SetPlaybackSpeed(float speed);
    // The figure turns white for `seconds`: the mark of a blow that landed.
    void Flash(float seconds);

    // Parameters of `animator`; a missing animator is a fault of the scene and does nothing.
    void SetAnimatorTrigger(const std::string& triggerName);
    void SetAnimatorBool(const std::string& name, bool state);
    void SetAnimatorFloat(const std::string& name, float value);
    bool GetAnimatorBool(const std::string& name) const;
    // The same for a parameter set every frame: looked up once, then by index.
    void SetAnimatorValue(AnimParamRef& param, float value);
    bool applies_root_motion() const;
    void SetDirection(DIRECTION dir) { currentDirection = dir; }

    // Free-standing copies at the model's position, raised along world up.
    void ShowHitEffect();       // 1.6 up
    void ShowDefendEffect();    // 1.3 up
    void ShowDustEffectLand();  // 0.13 up
    void ShowDustEffectJump();  // 0.13 up

    // Pushes the unit root along x for about 1/8 s, fading out: starts the routine below here.
    void AddForce(float force);
    // The push without starting it. Each step sets the root's body velocity to
    // (facing sign x L, 0, 0), L easing from `force` toward the body's vertical speed.
    Routine AddForceRoutine(float force);
    // Waits, blinks the model's renderers for two seconds, then removes the unit root. Not
    // started: the caller starts it on a component of its own.
    Routine DeathBlink(float delayBeforeStart);

    // Animation events.
    void Ready();
    void Check4Hit();
    void PlaySFX(const std::string& sfxName);
    void CamShake(float intensity);
    void SpawnProjectile(const std::string& name);

    inline static constexpr int kPushSpeed = 8;

  private:
    void throw_at_player(const std::string& name, Entity& thrower);
    void release_hold();
    void end_flash();
    bool holding_ = false;
    double hold_until_ = 0;
    float held_speed_ = 1;
    Vec3 held_velocity_{};
    bool held_gravity_ = true;
    bool held_freeze_[3] = {};
    double flash_until_ = 0;
    std::vector<std::pair<ComponentRef<Behaviour>, Color>> flashed_;

    void show_effect(const TemplateRef& effect, float height);
    static Routine push(EntityRef model, DIRECTION startDir, float force);
    static Routine blink(EntityRef model, float delayBeforeStart);
};

// The thrower's side of SpawnProjectile, implemented by the player's combat component: where a
// thrown object appears, and the record of the weapon in hand (null when none).
class IProjectileThrower {
  public:
    virtual ~IProjectileThrower() = default;
    virtual Entity* projectile_spawn_bone() = 0;
    virtual DamageObject* held_weapon_damage() = 0;
};

// An attacker that is not the player, asked for the record of the attack it is making (null
// when none): what its thrown objects strike with. Implemented by the enemies.
class IAttackSource {
  public:
    virtual ~IAttackSource() = default;
    virtual DamageObject* attack_in_progress() = 0;
};

// The projectile's side, implemented by Projectile: it flies toward `direction` and, when a
// weapon was held, carries that weapon's record instead of its own.
class IThrownProjectile {
  public:
    virtual ~IThrownProjectile() = default;
    virtual void set_thrown(DIRECTION direction, const DamageObject* weapon_damage) = 0;
    // Whom it strikes: objects with this tag (the player's throws strike the enemies).
    virtual void aim_at(const std::string& tag) { (void)tag; }
};

// Marks the point thrown objects leave from, on the weapon bone or below it.
class ProjectileSpawnPos : public Behaviour {
    RECESS_BEHAVIOUR(ProjectileSpawnPos, Behaviour)
  public:
    static void describe(Schema<ProjectileSpawnPos>& s);
};

}  // namespace recess
