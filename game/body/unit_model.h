#pragma once
// What every fighting unit shares: its states, its facing, the attack record handed from
// attacker to victim, the one-call damage interface, the player's state holder, and the tag and
// layer names units find and hit each other by.
#include <string>
#include <utility>

#include "engine/core/behaviour.h"
#include "engine/core/resource_refs.h"

namespace recess {

template <class T>
class Schema;
template <class E>
struct EnumInfo;
class Entity;

// Stored and compared as numbers: the values never change.
enum class UNITSTATE : int {
    IDLE = 0,
    WALK = 1,
    RUN = 2,
    JUMPING = 3,
    LAND = 4,
    JUMPKICK = 5,
    PUNCH = 6,
    KICK = 7,
    ATTACK = 8,
    DEFEND = 9,
    HIT = 10,
    DEATH = 11,
    THROW = 12,
    PICKUPITEM = 13,
    KNOCKDOWN = 14,
    KNOCKDOWNGROUNDED = 15,
    GROUNDPUNCH = 16,
    GROUNDKICK = 17,
    GROUNDHIT = 18,
    STANDUP = 19,
    USEWEAPON = 20,
};

// The value is a sign of world x: facing Left looks toward +x, facing Right toward -x.
enum class DIRECTION : int { Right = -1, Left = 1, Up = 2, Down = -2 };

// How a weapon wears out.
enum class DEGENERATETYPE : int { DEGENERATEONUSE = 0, DEGENERATEONHIT = 1 };

inline float direction_sign(DIRECTION d) {
    return static_cast<float>(static_cast<int>(d));
}

template <>
struct EnumInfo<UNITSTATE> {
    static constexpr std::pair<const char*, UNITSTATE> members[] = {
        {"IDLE", UNITSTATE::IDLE},
        {"WALK", UNITSTATE::WALK},
        {"RUN", UNITSTATE::RUN},
        {"JUMPING", UNITSTATE::JUMPING},
        {"LAND", UNITSTATE::LAND},
        {"JUMPKICK", UNITSTATE::JUMPKICK},
        {"PUNCH", UNITSTATE::PUNCH},
        {"KICK", UNITSTATE::KICK},
        {"ATTACK", UNITSTATE::ATTACK},
        {"DEFEND", UNITSTATE::DEFEND},
        {"HIT", UNITSTATE::HIT},
        {"DEATH", UNITSTATE::DEATH},
        {"THROW", UNITSTATE::THROW},
        {"PICKUPITEM", UNITSTATE::PICKUPITEM},
        {"KNOCKDOWN", UNITSTATE::KNOCKDOWN},
        {"KNOCKDOWNGROUNDED", UNITSTATE::KNOCKDOWNGROUNDED},
        {"GROUNDPUNCH", UNITSTATE::GROUNDPUNCH},
        {"GROUNDKICK", UNITSTATE::GROUNDKICK},
        {"GROUNDHIT", UNITSTATE::GROUNDHIT},
        {"STANDUP", UNITSTATE::STANDUP},
        {"USEWEAPON", UNITSTATE::USEWEAPON},
    };
};

template <>
struct EnumInfo<DIRECTION> {
    static constexpr std::pair<const char*, DIRECTION> members[] = {
        {"Right", DIRECTION::Right},
        {"Left", DIRECTION::Left},
        {"Up", DIRECTION::Up},
        {"Down", DIRECTION::Down},
    };
};

template <>
struct EnumInfo<DEGENERATETYPE> {
    static constexpr std::pair<const char*, DEGENERATETYPE> members[] = {
        {"DEGENERATEONUSE", DEGENERATETYPE::DEGENERATEONUSE},
        {"DEGENERATEONHIT", DEGENERATETYPE::DEGENERATEONHIT},
    };
};

// One attack move. Owned by the attacking unit and handed to every victim by reference: the
// attacker rewrites `inflictor` at each start of the attack and the victim reads it from here.
struct DamageObject {
    std::string animTrigger;
    int damage = 0;
    float duration = 1.0f;
    float comboResetTime = 0.5f;
    float forwardForce = 0;
    float knockBackForce = 0;
    std::string hitSFX;
    bool knockDown = false;
    bool slowMotionEffect = false;
    bool DefenceOverride = false;
    bool isGroundAttack = false;
    ResourceRef animationClip;
    float animationSpeed = 1.0f;
    float CollSize = 0;
    float collDistance = 0;
    float collHeight = 0;
    float hitTime = 0;
    EntityRef inflictor;

    DamageObject() = default;
    DamageObject(int damage, EntityRef inflictor) : damage(damage), inflictor(inflictor) {}
    static void describe(Schema<DamageObject>& s);
};

// Something that can be struck. The victim alone decides whether the hit counts.
class IDamagable {
  public:
    virtual ~IDamagable() = default;
    virtual void Hit(DamageObject& d) = 0;
};

// The first component of `e` that can be struck, or null.
IDamagable* find_damagable(const Entity& e);

// The player's one record of what it is doing; movement and combat read and write it directly.
class UnitState : public Behaviour {
    RECESS_BEHAVIOUR(UnitState, Behaviour)
  public:
    UNITSTATE currentState = UNITSTATE::IDLE;

    static void describe(Schema<UnitState>& s);
    void SetState(UNITSTATE state) { currentState = state; }
};

// Tag and layer names units rely on; scenes must use exactly these.
namespace tags {
inline constexpr const char* Player = "Player";
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* Death = "Death";
inline constexpr const char* Fin = "Fin";
}  // namespace tags

namespace layers {
inline constexpr const char* Default = "Default";
inline constexpr const char* Player = "Player";
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* DestroyableObject = "DestroyableObject";
inline constexpr const char* Environment = "Environment";
}  // namespace layers

}  // namespace recess
