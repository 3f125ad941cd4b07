/*
 * Carries out what an enemy does and what is done to it: attacking, being hit, falling and
 * walking. enemyState ties these together: set_state changes it and starts what belongs to the new
 * state, while Hit and Move consult it before acting. An attack runs from ATTACK, which picks a
 * blow and remembers its index, through CheckForHit, which strikes with that blow, to the
 * scheduled Ready, which returns to idle. Hit either lets a blow pass in stride or cancels the
 * running work and picks a reaction. Walking writes fixedVelocity, which velocity_step later hands
 * to the body.
 */
#include "game/enemies/enemy_actions.h"

#include <algorithm>

#include "engine/core/schema_codecs.h"
#include "engine/physics/physics.h"
#include "engine/scene/resources.h"
#include "game/body/fighter_body.h"
#include "game/body/health_system.h"
#include "game/body/impact.h"
#include "game/body/unit_animator.h"
#include "game/camera/camera.h"
#include "game/enemies/enemy_manager.h"
#include "game/enemies/enemy_wave_system.h"
#include "game/frame/assist.h"
#include "game/frame/audio_player.h"
#include "game/props/weapon.h"

namespace recess {

namespace {

// Above the enemy's feet, in metres: where the glint of a wind-up no guard stops shows.
constexpr float kGlintHeight = 1.7f;
// How long a blow that asks for it slows the game, in real seconds.
constexpr float kSlowMotionSeconds = 0.2f;

// Reached through world.global, so the subscribers belong to the world and not to a single enemy.
struct EnemyEvents {
    UnitEventHandler OnUnitDestroy;
};

// A target without FighterFacts counts as standing on the ground.
bool jump_in_progress(const Entity& target) {
    const FighterFacts* facts = target.get<FighterFacts>();
    return facts && facts->jumping();
}

// The rotation looks along forward or its opposite, not along x where the opponents stand, so it
// cannot be used to aim at a target; currentDirection serves for that.
Quat facing_rotation(DIRECTION dir) {
    return look_rotation(Vec3::forward() * direction_sign(dir));
}

// The blow is the record of the weapon its striker carries.
bool weapon_blow(Entity* inflictor, const DamageObject& d) {
    // The same address means the weapon's own record; an equal animTrigger also recognises a copy
    // of it. No striker, no holder or no weapon in hand gives false.
    const IWeaponHolder* holder = inflictor ? find_weapon_holder(*inflictor) : nullptr;
    const Weapon* w = holder ? holder->GetCurrentWeapon() : nullptr;
    return w && (&w->damageObject == &d || w->damageObject.animTrigger == d.animTrigger);
}

bool facing(DIRECTION d) {
    return d == DIRECTION::Left || d == DIRECTION::Right;
}

}  // namespace

float capsule_radius(const CapsuleCollider& c) {
    return c.world_shape().radius;
}

RECESS_DEFINE_BEHAVIOUR(EnemyActions)

void EnemyActions::describe(Schema<EnemyActions>& s) {
    // The strings are the keys by which scene data names the fields, so odd spellings such as
    // "RangeMarging" must stay as they are. "Ready" is also the string given to schedule further
    // down, and the two must match.
    s.field("target", &EnemyActions::target)
        .field("animator", &EnemyActions::animator)
        .field("GFX", &EnemyActions::GFX)
        .field("rb", &EnemyActions::rb)
        .field("capsule", &EnemyActions::capsule)
        .field("AttackList", &EnemyActions::AttackList)
        .field("PickRandomAttack", &EnemyActions::PickRandomAttack)
        .field("hitZRange", &EnemyActions::hitZRange)
        .field("defendChance", &EnemyActions::defendChance)
        .field("hitRecoveryTime", &EnemyActions::hitRecoveryTime)
        .field("standUpTime", &EnemyActions::standUpTime)
        .field("canDefendDuringAttack", &EnemyActions::canDefendDuringAttack)
        .field("AttackPlayerAirborne", &EnemyActions::AttackPlayerAirborne)
        .field("AttackCounter", &EnemyActions::AttackCounter)
        .field("canHitEnemies", &EnemyActions::canHitEnemies)
        .field("canHitDestroyableObjects", &EnemyActions::canHitDestroyableObjects)
        .field("lastAttackTime", &EnemyActions::lastAttackTime)
        .field("pickARandomName", &EnemyActions::pickARandomName)
        .field("enemyNamesList", &EnemyActions::enemyNamesList)
        .field("enemyName", &EnemyActions::enemyName)
        .field("attackRangeDistance", &EnemyActions::attackRangeDistance)
        .field("closeRangeDistance", &EnemyActions::closeRangeDistance)
        .field("midRangeDistance", &EnemyActions::midRangeDistance)
        .field("farRangeDistance", &EnemyActions::farRangeDistance)
        .field("RangeMarging", &EnemyActions::RangeMarging)
        .field("walkSpeed", &EnemyActions::walkSpeed)
        .field("walkBackwardSpeed", &EnemyActions::walkBackwardSpeed)
        .field("sightDistance", &EnemyActions::sightDistance)
        .field("attackInterval", &EnemyActions::attackInterval)
        .field("rotationSpeed", &EnemyActions::rotationSpeed)
        .field("lookaheadDistance", &EnemyActions::lookaheadDistance)
        .field("ignoreCliffs", &EnemyActions::ignoreCliffs)
        .field("KnockdownTimeout", &EnemyActions::KnockdownTimeout)
        .field("KnockdownUpForce", &EnemyActions::KnockdownUpForce)
        .field("KnockbackForce", &EnemyActions::KnockbackForce)
        .field("HitLayers", &EnemyActions::HitLayers)
        .field("CollisionLayer", &EnemyActions::CollisionLayer)
        .field("CrowdLayer", &EnemyActions::CrowdLayer)
        .field("randomizeValues", &EnemyActions::randomizeValues)
        .field("zSpreadMultiplier", &EnemyActions::zSpreadMultiplier)
        .field("range", &EnemyActions::range)
        .field("enemyTactic", &EnemyActions::enemyTactic)
        .field("enemyState", &EnemyActions::enemyState)
        .field("currentDirection", &EnemyActions::currentDirection)
        .field("targetSpotted", &EnemyActions::targetSpotted)
        .field("cliffSpotted", &EnemyActions::cliffSpotted)
        .field("wallspotted", &EnemyActions::wallspotted)
        .field("isGrounded", &EnemyActions::isGrounded)
        .field("isDead", &EnemyActions::isDead)
        .field("moveDirection", &EnemyActions::moveDirection)
        .field("distance", &EnemyActions::distance)
        .field("fixedVelocity", &EnemyActions::fixedVelocity)
        .field("updateVelocity", &EnemyActions::updateVelocity)
        .field("ZSpread", &EnemyActions::ZSpread)
        .field("distanceToTarget", &EnemyActions::distanceToTarget)
        .field("poise", &EnemyActions::poise)
        .field("poiseResetTime", &EnemyActions::poiseResetTime)
        .field("isBoss", &EnemyActions::isBoss)
        .field("zSpreadLimit", &EnemyActions::zSpreadLimit)
        .field("glintEffect", &EnemyActions::glintEffect)
        .op("ATTACK", &EnemyActions::ATTACK)
        .op("Defend", &EnemyActions::Defend)
        .op("CheckForHit", &EnemyActions::CheckForHit)
        .op("TurnToDir", &EnemyActions::TurnToDir)
        .op("Ready", &EnemyActions::Ready)
        .op("SetRandomValues", &EnemyActions::SetRandomValues)
        .op("DestroyUnit", &EnemyActions::DestroyUnit);
}

UnitEventHandler& EnemyActions::OnUnitDestroy(World& world) {
    return world.global<EnemyEvents>().OnUnitDestroy;
}

void EnemyActions::awake() {
    // The unit's own parts, when the scene does not name them.
    if (!rb) rb = entity().get<Body>();
    if (!capsule) capsule = entity().get<CapsuleCollider>();
    if (!animator) animator = entity().get_in_children<UnitAnimator>(true);
}

bool EnemyActions::in(const std::vector<UNITSTATE>& states) const {
    return contains(states, enemyState);
}

// The blow ATTACK last started, or null when lastAttack is no valid index. The pointer leads into
// AttackList, so it must not be kept across a change to that list.
DamageObject* EnemyActions::current_attack() {
    if (lastAttack < 0 || lastAttack >= static_cast<int>(AttackList.size())) return nullptr;
    return &AttackList[static_cast<size_t>(lastAttack)];
}

// ------------------------------------------------------------------ start-up

void EnemyActions::OnStart() {
    if (pickARandomName) enemyName = GetRandomName();
    if (!target) target = world().find_with_tag(tags::Player);
    EnemyManager::of(world()).getActiveEnemies();
    // The test for an existing entry keeps the list free of duplicates if the start-up runs again.
    if (canDefendDuringAttack && !contains(defendableStates, UNITSTATE::ATTACK))
        defendableStates.push_back(UNITSTATE::ATTACK);
    // The mask is built afresh: the player's layer is always in it and the two switches add
    // theirs. A value set earlier is replaced.
    HitLayers = layer_mask(world(), {layers::Player});
    if (canHitEnemies) HitLayers = HitLayers | layer_mask(world(), {layers::Enemy});
    if (canHitDestroyableObjects)
        HitLayers = HitLayers | layer_mask(world(), {layers::DestroyableObject});
}

// ------------------------------------------------------------------ velocity hand-off

Vec3 EnemyActions::body_velocity() const {
    Body* b = rb.get();
    return b ? b->velocity() : Vec3{};
}

float EnemyActions::gravity_step() const {
    // The qualifier is needed: without it the call would find this member and recurse.
    return recess::gravity_step(world());
}

// Takes only x and z from the vector. The vertical part keeps the body's present fall plus one
// gravity step, so a walking enemy still drops. In one of the NoMovementStates the whole velocity
// becomes zero, which is why a caller that changes the state should do so before it calls Move.
void EnemyActions::Move(Vec3 vector, float speed) {
    if (in(NoMovementStates))
        fixedVelocity = Vec3{};
    else
        fixedVelocity = {vector.x * speed, body_velocity().y + gravity_step(), vector.z * speed};
    updateVelocity = true;
}

// Unlike Move, this asks no state and adds no gravity: the caller gives the complete velocity. The
// knockdown drives the body through it.
void EnemyActions::SetVelocity(Vec3 velocity) {
    fixedVelocity = velocity;
    updateVelocity = true;
}

void EnemyActions::velocity_step() {
    // updateVelocity tells a freshly ordered velocity, zero included, from a step for which
    // nothing was ordered.
    hand_off_velocity(rb.get(), fixedVelocity, updateVelocity);
}

void EnemyActions::root_motion_step() {
    apply_root_motion(entity(), animator.get(), direction_sign(currentDirection),
                      layer_mask(world(), {layers::Environment}));
}

// ------------------------------------------------------------------ facing

void EnemyActions::LookAtTarget(Entity* t) {
    if (!t) return;
    // Right means towards smaller x here: an enemy at x = 5 with its target at x = 3 faces Right.
    // Equal x gives Left.
    currentDirection = t->position().x < entity().position().x ? DIRECTION::Right : DIRECTION::Left;
    if (UnitAnimator* ua = animator.get()) ua->currentDirection = currentDirection;
    Quat now = entity().rotation();
    // rotationSpeed is in radians per second and the limit in degrees: a speed of 10 over a 0.02 s
    // frame allows 0.2 rad, about 11.5 degrees.
    Quat turned = rotate_towards(now, facing_rotation(currentDirection),
                                 rotationSpeed * world().delta_time() * kRadToDeg);
    // Writing an unchanged rotation would still make the body follow its object.
    if (!(turned == now)) entity().set_rotation(turned);
}

// Turns at once instead of by a frame's share, and leaves currentDirection as it was; a caller
// that wants both must set both.
void EnemyActions::TurnToDir(DIRECTION dir) {
    if (!facing(dir)) return;  // no facing yet: nothing to look along
    entity().set_rotation(facing_rotation(dir));
}

// ------------------------------------------------------------------ attacking

void EnemyActions::ATTACK() {
    // Leaves before any state or time is touched, so a swing withheld from a jumping target does
    // not count as an attack made.
    if (!AttackPlayerAirborne)
        if (Entity* t = target.get(); t && jump_in_progress(*t)) return;
    if (AttackList.empty()) {
        // The flag limits the message to one per enemy, however often an attack is tried.
        if (!warned_no_attacks_)
            log().error("no attacks in the AttackList of enemy '" + entity().name() + "'.");
        warned_no_attacks_ = true;
        return;
    }

    // The state comes first because Move reads it.
    set_state(UNITSTATE::ATTACK);
    Move(Vec3{}, 0);
    // LookAtTarget settles currentDirection but turns only one frame's share; TurnToDir completes
    // the turn. Without a target the enemy strikes the way it already faces.
    LookAtTarget(target.get());
    TurnToDir(currentDirection);

    const int count = static_cast<int>(AttackList.size());
    if (PickRandomAttack) AttackCounter = world().random().range_int(0, count);
    if (AttackCounter < 0 || AttackCounter >= count) AttackCounter = 0;  // a bad scene value
    // Kept apart from AttackCounter, which moves on before the blow lands. With three attacks and
    // the counter at 2, the counter wraps to 0 while CheckForHit still uses index 2.
    const int chosen = AttackCounter;
    DamageObject& attack = AttackList[static_cast<size_t>(chosen)];
    set_animator_trigger(attack.animTrigger);
    // A guard will not stop this one: the attacker glints as it winds up.
    if (attack.DefenceOverride && !glintEffect.empty())
        world().spawn(glintEffect, entity().position() + Vec3::up() * kGlintHeight,
                      Quat::identity());
    if (!PickRandomAttack) AttackCounter = (AttackCounter + 1) % count;

    lastAttackTime = static_cast<float>(world().time());
    lastAttack = chosen;
    // Must be set before CheckForHit passes the record on: the struck side reads from it who
    // struck, and so which way to turn and fall.
    attack.inflictor = entity().ref();
    // The easier game: the swing plays slower, so its wind-up reads longer.
    float stretch = 1;
    if (assist_on(world())) {
        stretch = assist_tuning().windUpStretch;
        if (UnitAnimator* ua = animator.get()) ua->SetPlaybackSpeed(1 / stretch);
    }
    // The return to idle is stretched by the same factor as the clip: at 1.35 the clip plays at
    // about 0.74 speed, and an attack of 1 s calls Ready after 1.35 s. Ready, or cancel_everything
    // if a blow interrupts, puts the speed back to 1.
    schedule("Ready", attack.duration * stretch);
}

void EnemyActions::CheckForHit() {
    DamageObject* attack = current_attack();
    if (!attack) return;
    const float dir = direction_sign(currentDirection);
    // The box follows currentDirection, not the rotation. With dir 1, collHeight 1.2 and
    // collDistance 0.8, an enemy at (5, 0, 0) tests around (5.8, 1.2, 0).
    const Vec3 centre = entity().position() + Vec3::up() * attack->collHeight +
                        Vec3::right() * (attack->collDistance * dir);
    // Half sizes: a hitZRange of 2 reaches 1 to either side in depth. WalkTo counts on this when
    // it picks the depth to stand at.
    const Vec3 half{attack->CollSize / 2, attack->CollSize / 2, hitZRange / 2};
    // Victims are gathered first: a blow may switch colliders off or remove objects.
    std::vector<EntityRef> victims;
    for (Collider* c : overlap_box(world(), centre, half, HitLayers))
        victims.push_back(c->entity().ref());
    for (auto& ref : victims) {
        // Looked up again for each victim, since an earlier blow in this loop may have removed it.
        Entity* e = ref.get();
        if (!e) continue;
        IDamagable* d = find_damagable(*e);
        // With canHitEnemies set, the mask holds the Enemy layer and the box may find the attacker
        // itself.
        if (d && d != static_cast<IDamagable*>(this)) d->Hit(*attack);
    }
}

// ------------------------------------------------------------------ receiving blows

void EnemyActions::cancel_everything() {
    // Clears the enemy's pending work and its animator's. A Ready left over from a broken-off
    // attack would otherwise switch to idle in the middle of a stagger or knockdown. As that Ready
    // no longer comes, the playback speed is restored here.
    stop_all_routines();
    cancel_scheduled();
    if (UnitAnimator* ua = animator.get()) {
        ua->SetPlaybackSpeed(1);
        ua->stop_all_routines();
        ua->cancel_scheduled();
    }
}

void EnemyActions::Hit(DamageObject& d) {
    // A dead body takes no more blows: a stray blow would otherwise end its removal.
    if (isDead) return;
    if (!in(HitableStates)) return;
    // While lying down, only blows marked as ground attacks count.
    if (enemyState == UNITSTATE::KNOCKDOWNGROUNDED && !d.isGroundAttack) return;

    const float now = static_cast<float>(world().time());
    // Counts blows that follow each other within poiseResetTime. With a poise of 2, the first two
    // ordinary blows are taken in stride and the third staggers; so does each later one until a
    // long enough pause sets the count back to 0.
    if (now - last_blow_time_ > poiseResetTime) poise_blows_ = 0;
    last_blow_time_ = now;
    // This has to come before cancel_everything, or a blow taken in stride would still break off
    // the enemy's swing. Knockdown blows and blows on a lying enemy skip it.
    if (poise_blows_ < poise && !d.knockDown && enemyState != UNITSTATE::KNOCKDOWNGROUNDED &&
        take_blow_in_stride(d))
        return;

    cancel_everything();
    Move(Vec3{}, 0);

    // The draw runs from 0 to 99, so a defendChance of 30 guards on 0 to 29, and a chance of 0
    // does not guard. A blow with DefenceOverride skips the draw.
    if (!d.DefenceOverride && in(defendableStates)) {
        int r = world().random().range_int(0, 100);
        if (static_cast<float>(r) < defendChance) {
            // A guarded blow does not put off the enemy's own: against a fighter who keeps
            // swinging, it would otherwise guard for good and never strike back.
            Defend();
            return;
        }
    }
    lastAttackTime = now;

    const Vec3 pos = entity().position();
    Entity* inflictor = d.inflictor.get();
    auto* health = entity().get<HealthSystem>();
    // Worked out before the damage is taken, because the burst shown below already depends on it.
    // 10 health against 10 damage fells; an enemy already at 0 does not count as felled again.
    const bool fells = health && health->CurrentHp > 0 && health->CurrentHp <= d.damage;
    // The level's last is known only once this one has gone; until then a felling blow weighs
    // as a knockdown.
    BlowWeight weight = fells || d.knockDown ? BlowWeight::Knockdown : BlowWeight::Normal;
    const BlowKind kind = blow_kind(d, weight, fells, weapon_blow(inflictor, d));
    show_blow(d, kind);
    if (d.slowMotionEffect) main_camera_slow_motion(world(), kSlowMotionSeconds);

    if (health) {
        health->SubstractHealth(d.damage);
        if (health->isDead()) {  // "Death" has already run
            if (felled_the_last()) weight = BlowWeight::Last;
            land(d, weight, kind);
            return;
        }
    }
    land(d, weight, kind);

    // cancel_everything above has stopped the knockdown routine that would have stood the enemy
    // up, so GroundHit has to do that itself.
    if (enemyState == UNITSTATE::KNOCKDOWNGROUNDED) {
        stop_all_routines();
        set_state(UNITSTATE::GROUNDHIT);
        start_routine("GroundHit", GroundHit());
        return;
    }

    const bool from_plus_x = inflictor && inflictor->position().x > pos.x;
    TurnToDir(from_plus_x ? DIRECTION::Left : DIRECTION::Right);

    if (d.knockDown) {
        // Hands over the reference and not the pointer, since the striker may vanish while the
        // routine waits.
        start_routine("KnockDownSequence", KnockDownSequence(d.inflictor));
        return;
    }

    // The upper bound is left out, so this picks "Hit1" or "Hit2".
    set_animator_trigger("Hit" + std::to_string(world().random().range_int(1, 3)));
    set_state(UNITSTATE::HIT);
    LookAtTarget(inflictor);
    // Backwards: away from the one who struck.
    if (UnitAnimator* ua = animator.get()) ua->AddForce(-KnockbackForce);
    // An enemy struck while it is not engaging reports to the manager as aggressive.
    if (enemyTactic != ENEMYTACTIC::ENGAGE) EnemyManager::of(world()).setAgressive(entity());
    schedule("Ready", hitRecoveryTime);
}

// A blow the enemy shrugs off: it hurts, it shows, but whatever the enemy was doing goes on.
// False when the blow is a killing one, which then takes the ordinary way.
bool EnemyActions::take_blow_in_stride(DamageObject& d) {
    auto* health = entity().get<HealthSystem>();
    // Tested before anything is counted or shown, so that after a false return Hit can treat the
    // blow from the start without showing it twice. An enemy without a HealthSystem can still take
    // the blow in stride.
    if (health && health->CurrentHp <= d.damage) return false;
    ++poise_blows_;
    const BlowKind kind =
        blow_kind(d, BlowWeight::Normal, false, weapon_blow(d.inflictor.get(), d));
    show_blow(d, kind);
    if (health) health->SubstractHealth(d.damage);
    land(d, BlowWeight::Normal, kind);
    return true;
}

// A blow as it strikes: its sound, and its burst at the height it came in from.
void EnemyActions::show_blow(const DamageObject& d, BlowKind kind) {
    const Vec3 pos = entity().position();
    Entity* inflictor = d.inflictor.get();
    world().global<GlobalAudioPlayer>().PlaySFXAtPosition(d.hitSFX, pos);
    // Height is measured from the striker's feet: a striker in the air at y = 1 with a collHeight
    // of 1.2 puts the burst at 2.2. Without a striker the enemy's own height serves.
    const float from_y = inflictor ? inflictor->position().y : pos.y;
    size_burst(ShowHitEffectAtPosition({pos.x, from_y + d.collHeight, pos.z}), burst_scale(d, kind),
               kind);
}

// A blow once its damage is taken: the camera's shake by its weight, and what it leaves.
void EnemyActions::land(DamageObject& d, BlowWeight weight, BlowKind kind) {
    shake_main_camera(world(), impact_shake(kind, weight));
    land_blow(world(), d.inflictor.get(), entity(), d, weight, kind);
}

void EnemyActions::Defend() {
    set_state(UNITSTATE::DEFEND);
}

void EnemyActions::set_state(UNITSTATE state) {
    // Stored before the switch, because the Move calls in its cases read the new state.
    enemyState = state;
    UnitAnimator* ua = animator.get();
    switch (state) {
        case UNITSTATE::IDLE:
            set_animator_trigger("Idle");
            set_animator_float("MovementSpeed", 0);
            Move(Vec3{}, 0);
            break;
        case UNITSTATE::DEFEND:
            if (ua) ua->ShowDefendEffect();
            set_animator_trigger("Defend");
            world().global<GlobalAudioPlayer>().PlaySFX("DefendHit");
            if (ua) ua->currentDirection = currentDirection;
            break;
        case UNITSTATE::KNOCKDOWNGROUNDED:
            Move(Vec3{}, 0);
            shake_main_camera(world(), kKnockdownLandingShake);
            break;
        case UNITSTATE::STANDUP:
            set_animator_trigger("StandUp");
            break;
        // The remaining states, such as ATTACK, HIT and WALK, only change the field; their callers
        // set the animation and velocity themselves.
        default:
            break;
    }
}

// The enemy's velocity is handed to its next physics step, as all its driving is.
KnockdownBody EnemyActions::knockdown_body() {
    // Both callbacks capture this, so the result may be used only while the enemy exists. The
    // ground is probed anew at each call.
    return recess::knockdown_body(
        rb, [this] { return IsGrounded(); }, [this](Vec3 v) { SetVelocity(v); });
}

Routine EnemyActions::KnockDownSequence(EntityRef inflictor) {
    set_state(UNITSTATE::KNOCKDOWN);
    co_await next_physics_step();

    // Resolved only after the wait, as the striker may be gone by then; without one the enemy
    // faces Left.
    Entity* from = inflictor.get();
    const DIRECTION dir =
        !from || from->position().x > entity().position().x ? DIRECTION::Left : DIRECTION::Right;
    currentDirection = dir;
    if (UnitAnimator* ua = animator.get()) ua->currentDirection = dir;
    TurnToDir(dir);
    set_animator_trigger("KnockDown_Up");

    // Thrown away from the striker: with a direction sign of 1, a KnockbackForce of 4 and a
    // KnockdownUpForce of 6, the velocity is (-4, 6, 0).
    co_await knockdown_flight(knockdown_body(), animator.get(),
                              {-direction_sign(dir) * KnockbackForce, KnockdownUpForce, 0});

    set_animator_trigger("KnockDown_End");
    world().global<GlobalAudioPlayer>().PlaySFXAtPosition("Drop", entity().position());
    set_animator_float("MovementSpeed", 0);
    if (UnitAnimator* ua = animator.get()) ua->ShowDustEffectLand();
    // Set before the slide, so Hit's rule of ground attacks only holds from the landing until the
    // enemy starts to stand up.
    set_state(UNITSTATE::KNOCKDOWNGROUNDED);
    if (UnitAnimator* ua = animator.get()) ua->ShowDustEffectLand();

    co_await knockdown_slide(world(), knockdown_body(), true);

    Move(Vec3{}, 0);
    co_await seconds(KnockdownTimeout);
    set_state(UNITSTATE::STANDUP);
    schedule("Ready", standUpTime);
}

// Starts a full KnockdownTimeout again rather than finishing the time that was left. Standing up
// fires only the animator's trigger, so the state stays GROUNDHIT until Ready.
Routine EnemyActions::GroundHit() {
    cancel_scheduled();
    world().global<GlobalAudioPlayer>().PlaySFXAtPosition("EnemyGroundPunchHit",
                                                          entity().position());
    set_animator_trigger("GroundHit");
    co_await seconds(KnockdownTimeout);
    if (!isDead) set_animator_trigger("StandUp");
    schedule("Ready", standUpTime);
}

// ------------------------------------------------------------------ walking

void EnemyActions::WalkTo(float proximityRange, float movementMargin) {
    // Closes in, backs off or stands still according to distance, which is read here and not
    // computed, so it must be up to date. With a range of 2 and a margin of 0.5, the enemy
    // approaches from 2 upwards, retreats at 1.5 or less and stands in between; the gap keeps it
    // from stepping to and fro.
    Entity* t = target.get();
    LookAtTarget(t);
    set_state(UNITSTATE::WALK);
    if (!t) {
        Move(Vec3{}, 0);
        set_movement_speed(0);
        return;
    }

    const Vec3 own = entity().position();
    const Vec3 aim = t->position();
    const float dx = aim.x - own.x;
    // An engaging enemy closes in at a depth its blows reach: from half its hit depth or more it
    // is never in attack range, and would stand beside the fighter for good.
    const float reach = std::min(attackRangeDistance, hitZRange * 0.5f - 0.1f);
    // With a hitZRange of 2 and an attack range of 1.5, reach is 0.9, so a ZSpread of 1.4 is cut
    // to 0.9. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp does not allow.
    const float z_offset = enemyTactic == ENEMYTACTIC::ENGAGE
                               ? std::clamp(ZSpread, 0.0f, std::max(0.0f, reach))
                               : ZSpread;
    // The offset is added to the enemy's own depth, so it settles that much short of the target: a
    // target at z = 0 and an offset of 0.9 lead to z = -0.9.
    const float dz = aim.z - (own.z + z_offset);

    if (distance >= proximityRange) {
        // Must be set before the tests below: WallSpotted and PitfallSpotted look along
        // moveDirection.
        moveDirection = {dx, 0, dz};
        if (IsGrounded() && !WallSpotted() && !PitfallSpotted() &&
            !CrowdAhead(moveDirection.normalized())) {
            Move(moveDirection.normalized(), walkSpeed);
            // Reads the velocity the body has now, not the one just ordered, and squares it: a
            // speed of 2 gives 4. Backing off sends the same measure with a minus sign.
            set_movement_speed(body_velocity().length_squared());
            return;
        }
    }
    if (distance <= proximityRange - movementMargin) {
        // Straight back along the street; the depth stays.
        moveDirection = {-dx, 0, 0};
        if (IsGrounded() && !WallSpotted() && !PitfallSpotted()) {
            Move(moveDirection.normalized(), walkBackwardSpeed);
            set_movement_speed(-body_velocity().length_squared());
            return;
        }
    }
    Move(Vec3{}, 0);
    set_movement_speed(0);
}

// ------------------------------------------------------------------ environment tests

bool EnemyActions::IsGrounded() {
    // Without a capsule the answer stays false, and WalkTo then keeps the enemy standing.
    isGrounded = false;
    if (CapsuleCollider* c = capsule.get()) {
        const Bounds b = c->bounds();
        // The lower end lies 0.1 above the capsule's foot, so the probe's rounded end reaches
        // under it: with a radius of 0.3 the probe's is 0.27, which ends 0.17 below the foot.
        const Vec3 bottom = b.centre() - Vec3::up() * (b.extents().y - 0.1f);
        // A probe as wide as the body would count a wall it touches as ground, and the
        // knockdown's "push up while grounded" would carry the enemy up that wall; a cleared
        // area's trigger is no ground either.
        isGrounded = check_capsule(world(), b.centre(), bottom, capsule_radius(*c) * 0.9f,
                                   CollisionLayer, QueryTriggers::Ignore);
    }
    return isGrounded;
}

bool EnemyActions::WallSpotted() {
    wallspotted = false;
    if (CapsuleCollider* c = capsule.get()) {
        // Looks a fixed distance ahead, however far the target is, since the direction is
        // normalised. Depth counts here, whereas PitfallSpotted looks along x only.
        const Vec3 at =
            entity().position() + moveDirection.normalized() * lookaheadDistance + c->centre;
        wallspotted =
            check_sphere(world(), at, capsule_radius(*c), CollisionLayer, QueryTriggers::Ignore);
    }
    return wallspotted;
}

// Expects a direction of unit length. An empty CrowdLayer switches the test off.
bool EnemyActions::CrowdAhead(Vec3 direction) {
    if (CrowdLayer.empty()) return false;
    CapsuleCollider* c = capsule.get();
    if (!c) return false;
    // A small ball just in front of the body, at its middle: anyone whose body comes within
    // a body's width of this one's front.
    const float r = capsule_radius(*c);
    // With a body radius of 0.4, the ball has a radius of 0.2 and its middle lies 0.6 ahead, so it
    // covers 0.4 to 0.8 from the body's centre.
    const float reach = r * 0.5f;
    const Vec3 at = c->bounds().centre() + direction * (r + reach);
    // The enemy's own collider and those of its children do not count as a crowd.
    for (Collider* other : overlap_sphere(world(), at, reach, CrowdLayer, QueryTriggers::Ignore))
        if (&other->entity() != &entity() && !other->entity().is_descendant_of(entity()))
            return true;
    return false;
}

bool EnemyActions::PitfallSpotted() {
    cliffSpotted = false;
    if (!ignoreCliffs) {
        const float r = capsule ? capsule_radius(*capsule.get()) : 0;
        // The ray starts 0.3 above the feet and is 1 long, so ground down to 0.7 below the feet is
        // accepted and a deeper drop counts as a cliff. The step ahead shrinks as the walk turns
        // into depth.
        const Vec3 from = entity().position() + Vec3::up() * 0.3f +
                          Vec3::right() * ((r + lookaheadDistance) * moveDirection.normalized().x);
        cliffSpotted = !ray_cast(world(), from, -Vec3::up(), 1.0f, CollisionLayer);
    }
    return cliffSpotted;
}

// ------------------------------------------------------------------ small things

Entity* EnemyActions::ShowHitEffectAtPosition(Vec3 pos) {
    // On the camera's side of the body (it looks along -z): from inside, the body hides a
    // burst's first frames, and a light blow's are all it has.
    constexpr float kTowardCamera = 0.35f;  // m, about a body's half depth
    return world().spawn("HitEffect", pos + Vec3{0, 0, kTowardCamera}, Quat::identity());
}

bool EnemyActions::felled_the_last() {
    // Where a wave system exists it alone decides, and one without waves answers false. Otherwise
    // the enemy is the last when no other registered one is alive; it leaves itself out, as it may
    // still be listed.
    if (auto* waves = world().find_first<EnemyWaveSystem>())
        return !waves->EnemyWaves.empty() && waves->allWavesCompleted();
    EnemyManager& registry = EnemyManager::of(world());
    // Called for the list it leaves in activeEnemies, which is read next.
    registry.getActiveEnemies();
    for (const EntityRef& ref : registry.activeEnemies)
        if (Entity* e = ref.get(); e && e != &entity())
            if (auto* other = e->get<EnemyActions>(); other && !other->isDead) return false;
    return true;
}

void EnemyActions::Ready() {
    if (UnitAnimator* ua = animator.get()) ua->SetPlaybackSpeed(1);
    set_state(UNITSTATE::IDLE);
}

// Scales the fields in place, so a second call compounds: a walkSpeed of 2 lies between 1.6 and
// 2.4 after one call and between 1.28 and 2.88 after two. It does not look at randomizeValues;
// that is left to the caller.
void EnemyActions::SetRandomValues() {
    Random& r = world().random();
    walkSpeed *= r.range(0.8f, 1.2f);
    walkBackwardSpeed *= r.range(0.8f, 1.2f);
    attackInterval *= r.range(0.7f, 1.5f);
    KnockdownTimeout *= r.range(0.7f, 1.5f);
    KnockdownUpForce *= r.range(0.8f, 1.2f);
    KnockbackForce *= r.range(0.7f, 1.5f);
}

std::string EnemyActions::GetRandomName() {
    std::optional<std::string> text;
    if (!enemyNamesList.empty()) text = world().resources().text(enemyNamesList.name);
    if (!text) {
        log().error(
            "no list of names was found, please create 'EnemyNames.txt' that contains a list of "
            "enemy names and put it in the 'Resources' folder.");
        return "";
    }
    // Every CR and every LF ends a line, so CRLF files give empty lines between the names.
    std::vector<std::string> lines(1);
    for (char ch : *text) {
        if (ch == '\r' || ch == '\n')
            lines.emplace_back();
        else
            lines.back() += ch;
    }
    std::string pick;
    // Empty lines are drawn again: "A\r\nB" splits into "A", "" and "B". The limit of 100 ends the
    // search in a text of blank lines only, and the name is then empty.
    for (int i = 0; i < 100; ++i) {
        pick = lines[static_cast<size_t>(
            world().random().range_int(0, static_cast<int>(lines.size())))];
        if (!pick.empty()) break;
    }
    return pick;
}

// Only announces the end to the subscribers; it removes nothing itself.
void EnemyActions::DestroyUnit() {
    UnitEventHandler& ev = OnUnitDestroy(world());
    if (ev.subscriber_count() > 0) ev.raise(entity());
}

// This helper and the three below do nothing for a unit without an animator, so their callers need
// not check.
void EnemyActions::set_animator_trigger(const std::string& name) {
    if (UnitAnimator* ua = animator.get()) ua->SetAnimatorTrigger(name);
}

void EnemyActions::set_animator_float(const std::string& name, float value) {
    if (UnitAnimator* ua = animator.get()) ua->SetAnimatorFloat(name, value);
}

void EnemyActions::set_movement_speed(float value) {
    if (UnitAnimator* ua = animator.get()) ua->SetAnimatorValue(speed_param_, value);
}

void EnemyActions::set_animator_bool(const std::string& name, bool value) {
    if (UnitAnimator* ua = animator.get()) ua->SetAnimatorBool(name, value);
}

}  // namespace recess
