/*
 * Turns the player's presses into attacks, deals and takes blows, and ends the fighter's life or
 * wins the course. OnInputEvent() picks an attack and doAttack() starts it, sets the state and
 * schedules Ready(), which plays a queued combo step or frees the fighter. CheckForHit() and
 * jump_kick() strike what stands in the box of lastAttack. Hit() blocks, staggers or knocks down.
 * The UnitState gates nearly all of this, so a path that takes the fighter out of IDLE needs a way
 * back. Deaths and wins stop all running work and then start hand_over().
 */
#include "game/player/player_combat.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/schema_codecs.h"
#include "engine/input/input_service.h"
#include "engine/physics/body.h"
#include "engine/physics/colliders.h"
#include "engine/physics/queries.h"
#include "engine/store/progress_store.h"
#include "game/body/fighter_body.h"
#include "game/body/health_system.h"
#include "game/body/impact.h"
#include "game/camera/camera.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_manager.h"
#include "game/frame/audio_player.h"
#include "game/frame/progress_keys.h"
#include "game/input/input_manager.h"
#include "game/player/player_movement.h"
#include "game/screens/screen_names.h"
#include "game/screens/ui_fader.h"
#include "game/screens/ui_manager.h"

namespace recess {

namespace {

// Taken from both stored balances, Best and Best2, on a death that carries the penalty.
constexpr int kDeathPenalty = 20;

}  // namespace

RECESS_DEFINE_BEHAVIOUR(PlayerCombat)

void PlayerCombat::describe(Schema<PlayerCombat>& s) {
    s.field("coinmanager", &PlayerCombat::coinmanager)
        .field("coinmanager2", &PlayerCombat::coinmanager2)
        .field("notdeath", &PlayerCombat::notdeath)
        .field("Shot", &PlayerCombat::Shot)
        .field("Cheer", &PlayerCombat::Cheer)
        .field("exploeffect", &PlayerCombat::exploeffect)
        .field("weaponBone", &PlayerCombat::weaponBone)
        .field("animator", &PlayerCombat::animator)
        .field("playerState", &PlayerCombat::playerState)
        .field("rb", &PlayerCombat::rb)
        .field("hitZRange", &PlayerCombat::hitZRange)
        .field("attackNum", &PlayerCombat::attackNum)
        .field("PunchCombo", &PlayerCombat::PunchCombo)
        .field("KickCombo", &PlayerCombat::KickCombo)
        .field("JumpKickData", &PlayerCombat::JumpKickData)
        .field("GroundPunchData", &PlayerCombat::GroundPunchData)
        .field("GroundKickData", &PlayerCombat::GroundKickData)
        .field("RunningPunch", &PlayerCombat::RunningPunch)
        .field("RunningKick", &PlayerCombat::RunningKick)
        .field("blockAttacksFromBehind", &PlayerCombat::blockAttacksFromBehind)
        .field("comboContinueOnHit", &PlayerCombat::comboContinueOnHit)
        .field("resetComboChainOnChangeCombo", &PlayerCombat::resetComboChainOnChangeCombo)
        .field("invulnerableDuringJump", &PlayerCombat::invulnerableDuringJump)
        .field("hitRecoveryTime", &PlayerCombat::hitRecoveryTime)
        .field("hitThreshold", &PlayerCombat::hitThreshold)
        .field("hitKnockBackForce", &PlayerCombat::hitKnockBackForce)
        .field("GroundAttackDistance", &PlayerCombat::GroundAttackDistance)
        .field("knockdownHitCount", &PlayerCombat::knockdownHitCount)
        .field("KnockdownTimeout", &PlayerCombat::KnockdownTimeout)
        .field("KnockdownUpForce", &PlayerCombat::KnockdownUpForce)
        .field("KnockbackForce", &PlayerCombat::KnockbackForce)
        .field("KnockdownStandUpTime", &PlayerCombat::KnockdownStandUpTime)
        .field("knockdownVoiceSFX", &PlayerCombat::knockdownVoiceSFX)
        .field("hitVoiceSFX", &PlayerCombat::hitVoiceSFX)
        .field("deathVoiceSFX", &PlayerCombat::deathVoiceSFX)
        .field("defenceHitSFX", &PlayerCombat::defenceHitSFX)
        .field("dropSFX", &PlayerCombat::dropSFX)
        .field("currentDirection", &PlayerCombat::currentDirection)
        .field("itemInRange", &PlayerCombat::itemInRange)
        .field("continuePunchCombo", &PlayerCombat::continuePunchCombo)
        .field("continueKickCombo", &PlayerCombat::continueKickCombo)
        .field("lastAttackTime", &PlayerCombat::lastAttackTime)
        .field("targetHit", &PlayerCombat::targetHit)
        .field("hitKnockDownCount", &PlayerCombat::hitKnockDownCount)
        .field("hitKnockDownResetTime", &PlayerCombat::hitKnockDownResetTime)
        .field("LastHitTime", &PlayerCombat::LastHitTime)
        .field("isDead", &PlayerCombat::isDead)
        .field("EnemyLayer", &PlayerCombat::EnemyLayer)
        .field("DestroyableObjectLayer", &PlayerCombat::DestroyableObjectLayer)
        .field("EnvironmentLayer", &PlayerCombat::EnvironmentLayer)
        .field("HitLayers", &PlayerCombat::HitLayers)
        .field("isGrounded", &PlayerCombat::isGrounded)
        .field("fixedVelocity", &PlayerCombat::fixedVelocity)
        .field("updateVelocity", &PlayerCombat::updateVelocity)
        .field("lastAttackInput", &PlayerCombat::lastAttackInput)
        .field("lastAttackDirection", &PlayerCombat::lastAttackDirection);
    // These names are how operations are called by text: schedule() asks for "Ready" and
    // "pickupItem", so renaming one here breaks the timers. The cast on Defend picks the bool
    // overload, since the name alone is ambiguous.
    s.op("Ready", &PlayerCombat::Ready)
        .op("CheckForHit", &PlayerCombat::CheckForHit)
        .op("JumpKickInProgress", &PlayerCombat::JumpKickInProgress)
        .op("TurnToDir", &PlayerCombat::TurnToDir)
        .op("ItemInRange", &PlayerCombat::ItemInRange)
        .op("ItemOutOfRange", &PlayerCombat::ItemOutOfRange)
        .op("interactWithItem", &PlayerCombat::interactWithItem)
        .op("pickupItem", &PlayerCombat::pickupItem)
        .op("Defend", static_cast<void (PlayerCombat::*)(bool)>(&PlayerCombat::Defend))
        .op("Death", &PlayerCombat::Death)
        .op("Death2", &PlayerCombat::Death2)
        .op("DeathPlayer", &PlayerCombat::DeathPlayer)
        .op("ReStartLevel", &PlayerCombat::ReStartLevel)
        .op("ReStartLevel2", &PlayerCombat::ReStartLevel2)
        .op("Win", &PlayerCombat::Win)
        .op("effect", &PlayerCombat::effect);
}

// One record for each world, shared with other code that reads how the course went.
PlayerCourseFlags& PlayerCombat::flags(World& world) {
    return world.global<PlayerCourseFlags>();
}

bool PlayerCombat::in(const std::vector<UNITSTATE>& list, UNITSTATE s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

UNITSTATE PlayerCombat::state() const {
    // Without a UnitState the fighter reads as idle and set_state() does nothing, so callers need
    // no null check.
    return playerState ? playerState->currentState : UNITSTATE::IDLE;
}

void PlayerCombat::set_state(UNITSTATE s) {
    if (playerState) playerState->SetState(s);
}

void PlayerCombat::start() {
    Entity& e = entity();
    // References already set are kept and only empty ones are looked up. A missing part is logged,
    // not fatal: the methods below check before they use it.
    if (!animator) animator = ComponentRef<UnitAnimator>(e.get_in_children<UnitAnimator>(true));
    if (!playerState) playerState = ComponentRef<UnitState>(e.get<UnitState>());
    if (!rb) rb = ComponentRef<Body>(e.get<Body>());
    const LayerTable& layers = world().project().layers;
    EnemyLayer = layers.index_of(layers::Enemy);
    DestroyableObjectLayer = layers.index_of(layers::DestroyableObject);
    EnvironmentLayer = layers.index_of(layers::Environment);
    // Built from the layer indices just looked up, so this must follow them; it replaces any value
    // the field was loaded with.
    HitLayers = LayerMask::of(DestroyableObjectLayer) | LayerMask::of(EnemyLayer);
    if (!animator) log().error("No player animator found inside " + e.name());
    if (!playerState) log().error("No playerState component found on " + e.name());
    if (!rb) log().error("No rigidbody component found on " + e.name());
    // Hit() ignores blows in states outside HitableStates, so leaving the two jump states out is
    // what makes a jump invulnerable.
    if (!invulnerableDuringJump) {
        HitableStates.push_back(UNITSTATE::JUMPING);
        HitableStates.push_back(UNITSTATE::JUMPKICK);
    }
    // A new fighter starts with a clean course record; a death or finish left from an earlier one
    // would otherwise still count.
    PlayerCourseFlags& f = flags(world());
    f = PlayerCourseFlags{};
    notdeath = false;
}

void PlayerCombat::on_enable() {
    // Both subscriptions capture this object and are dropped in on_disable(), so a disabled
    // fighter hears no input.
    direction_sub_ = InputManager::onDirectionInputEvent(world()).subscribe(
        [this](Vec2 dir, bool doubleTap) { OnDirectionInput(dir, doubleTap); });
    action_sub_ = InputManager::onInputEvent(world()).subscribe(
        [this](const std::string& a, BUTTONSTATE b) { OnInputEvent(a, b); });
}

void PlayerCombat::on_disable() {
    direction_sub_.reset();
    action_sub_.reset();
}

void PlayerCombat::update() {
    // This flag is the animator's view, refreshed once a frame and used for input. IsGrounded() is
    // a separate ray cast for the moment a blow lands.
    if (animator) isGrounded = animator->GetAnimatorBool("isGrounded");
    // Called every frame with the key's present state, so letting go of the key ends the guard
    // without a release event.
    Defend(InputManager::defendKeyDown(world()));
    course_check();
}

void PlayerCombat::late_update() {
    // Movement baked into attack clips moves the whole fighter.
    apply_root_motion(entity(), animator.get(), -direction_sign(currentDirection),
                      LayerMask::of(EnvironmentLayer));
}

void PlayerCombat::fixed_update() {
    hand_off_velocity(rb.get(), fixedVelocity, updateVelocity);
}

void PlayerCombat::SetVelocity(Vec3 velocity) {
    // Only noted here; fixed_update() hands it to the body. Of several calls before the next
    // physics step, the last one counts.
    fixedVelocity = velocity;
    updateVelocity = true;
}

// ------------------------------------------------------------------ input

void PlayerCombat::OnDirectionInput(Vec2 input, bool) {
    const Vec2 dir = walk_input(world(), input);
    // Facing changes only in states that allow movement, so an attack or a knockdown keeps its
    // side. Input with no sideways part keeps the old facing.
    if (in(MovementStates, state()) && dir.x != 0)
        currentDirection = dir.x < 0 ? DIRECTION::Left : DIRECTION::Right;
}

void PlayerCombat::OnInputEvent(const std::string& action, BUTTONSTATE buttonState) {
    // The branches below run in order and the first match takes the press: running attack, pickup,
    // weapon, ground attack, then the combos or the jump kick. Moving one changes which move wins
    // when several fit.
    if (!in(AttackStates, state()) || isDead) return;
    const bool P = action == actions::Punch && buttonState == BUTTONSTATE::PRESS;
    const bool K = action == actions::Kick && buttonState == BUTTONSTATE::PRESS;
    const bool g = isGrounded;
    const UNITSTATE s = state();

    // The press is used up even if the running attack has no animation; it does not fall through
    // to a combo.
    if ((P || K) && s == UNITSTATE::RUN && g) {
        if (animator) animator->SetAnimatorBool("Run", false);
        DamageObject& d = P ? RunningPunch : RunningKick;
        if (!d.animTrigger.empty())
            doAttack(d, UNITSTATE::ATTACK, P ? actions::Punch : actions::Kick);
        return;
    }
    // With a weapon already in hand this is skipped, so the press swings the weapon instead of
    // picking up the item.
    if (P && itemInRange && g && !currentWeapon) {
        interactWithItem();
        return;
    }
    if (P && g && currentWeapon) {
        useCurrentWeapon();
        return;
    }
    // Not tried during a punch, so that a press meant to queue the next combo step isn't turned
    // into a ground attack.
    if (P && s != UNITSTATE::PUNCH && g && NearbyEnemyDown()) {
        if (!GroundPunchData.animTrigger.empty())
            doAttack(GroundPunchData, UNITSTATE::GROUNDPUNCH, actions::Punch);
        return;
    }
    if (K && s != UNITSTATE::KICK && g && NearbyEnemyDown()) {
        if (!GroundKickData.animTrigger.empty())
            doAttack(GroundKickData, UNITSTATE::GROUNDKICK, actions::Kick);
        return;
    }
    // Any action that gets this far and differs from the last attack's input resets the chain.
    // From -1, both an advance and a restart lead to step 0.
    if (resetComboChainOnChangeCombo && action != lastAttackInput) attackNum = -1;
    if (P && s != UNITSTATE::PUNCH && s != UNITSTATE::KICK && g) {
        // In a chain of three, a punch inside the window after step 0 plays step 1. After step 2
        // there is no next one, so it starts again at 0.
        attackNum = advance_chain(PunchCombo, continuePunchCombo) ? attackNum + 1 : 0;
        start_step(PunchCombo, UNITSTATE::PUNCH, actions::Punch);
        return;
    }
    // A press during a punch is only remembered; Ready() plays it when the step ends. One press is
    // held at a time, none on the last step, and the other chain's flag is cleared so that just
    // one can be pending.
    if (P && s == UNITSTATE::PUNCH && !continuePunchCombo && g &&
        attackNum < static_cast<int>(PunchCombo.size()) - 1) {
        continuePunchCombo = true;
        continueKickCombo = false;
        return;
    }
    // Both buttons give the same jump kick, and it is recorded as a kick whichever was pressed.
    if ((P || K) && !g) {
        if (!JumpKickData.animTrigger.empty()) {
            doAttack(JumpKickData, UNITSTATE::JUMPKICK, actions::Kick);
            JumpKickInProgress();
        }
        return;
    }
    if (K && s != UNITSTATE::KICK && s != UNITSTATE::PUNCH && g) {
        attackNum = advance_chain(KickCombo, continueKickCombo) ? attackNum + 1 : 0;
        start_step(KickCombo, UNITSTATE::KICK, actions::Kick);
        return;
    }
    if (K && s == UNITSTATE::KICK && !continueKickCombo && g &&
        attackNum < static_cast<int>(KickCombo.size()) - 1) {
        continueKickCombo = true;
        continuePunchCombo = false;
    }
}

// The window belongs to whatever attack came last, of either chain or none.
bool PlayerCombat::advance_chain(const std::vector<DamageObject>& chain, bool continueFlag) const {
    // The window lasts from the start of the last attack for its duration plus its comboResetTime:
    // 0.4 s and 0.5 s leave it open for 0.9 s. The cast to int matters for an empty chain, where
    // size() - 1 would wrap to a huge number.
    return lastAttack &&
           world().time() < lastAttackTime + lastAttack->duration + lastAttack->comboResetTime &&
           !continueFlag && attackNum < static_cast<int>(chain.size()) - 1;
}

bool PlayerCombat::start_step(std::vector<DamageObject>& chain, UNITSTATE s, const char* input) {
    // Covers an empty chain, where attackNum is 0 and so is the size. On false nothing has changed
    // apart from attackNum, and Ready() relies on that answer to free the fighter.
    if (attackNum < 0 || attackNum >= static_cast<int>(chain.size())) return false;
    DamageObject& d = chain[static_cast<size_t>(attackNum)];
    if (d.animTrigger.empty()) return false;
    doAttack(d, s, input);
    return true;
}

// ------------------------------------------------------------------ attacks

void PlayerCombat::doAttack(DamageObject& d, UNITSTATE s, const std::string& inputAction) {
    if (animator) animator->SetAnimatorTrigger(d.animTrigger);
    set_state(s);
    // Points at the fighter's own attack data, not at a copy. Resizing PunchCombo or KickCombo
    // while it is set would leave it dangling.
    lastAttack = &d;
    // The victim's side reads this to tell where the blow came from, as Hit() does here for the
    // fighter.
    d.inflictor = EntityRef(&entity());
    lastAttackTime = static_cast<float>(world().time());
    lastAttackInput = inputAction;
    // Frozen at the start of the attack, so CheckForHit() strikes on the side the attack began on.
    lastAttackDirection = currentDirection;
    TurnToDir(currentDirection);
    // On the ground the fighter stops to strike; in the air it keeps its flight.
    if (isGrounded) SetVelocity({});
    if (d.forwardForce > 0) push(d.forwardForce);
    // A jump kick has no fixed length: jump_kick() goes on until the state changes, and a timed
    // Ready() would cut it short in mid-air.
    if (s != UNITSTATE::JUMPKICK) schedule("Ready", d.duration);
}

void PlayerCombat::Ready() {
    if (comboContinueOnHit && !targetHit) {
        // A miss ends the chain: nothing queued, and the window is closed.
        lastAttackTime = 0;
        continuePunchCombo = continueKickCombo = false;
    }
    if (continuePunchCombo || continueKickCombo) {
        const bool punch = continuePunchCombo;
        std::vector<DamageObject>& chain = punch ? PunchCombo : KickCombo;
        continuePunchCombo = continueKickCombo = false;
        // The step after the one just played, or 0 when the chain is at its end.
        attackNum = attackNum < static_cast<int>(chain.size()) - 1 ? attackNum + 1 : 0;
        // A missing or trigger-less step starts nothing; the fighter is free again.
        if (!start_step(chain, punch ? UNITSTATE::PUNCH : UNITSTATE::KICK,
                        punch ? actions::Punch : actions::Kick))
            set_state(UNITSTATE::IDLE);
        return;
    }
    set_state(UNITSTATE::IDLE);
}

// Needs lastAttack to be set; both callers check. The sizes are halved because the box is given by
// half extents: a CollSize of 1 reaches 0.5 from the centre in x and y, while the depth comes from
// hitZRange.
void PlayerCombat::hit_box(DIRECTION dir, Vec3& centre, Vec3& half) const {
    const DamageObject& d = *lastAttack;
    centre = entity().position() + Vec3::up() * d.collHeight +
             Vec3::right() * (d.collDistance * direction_sign(dir));
    half = {d.CollSize / 2, d.CollSize / 2, hitZRange / 2};
}

void PlayerCombat::CheckForHit() {
    if (!lastAttack) return;
    Vec3 centre, half;
    hit_box(lastAttackDirection, centre, half);
    auto found = overlap_box(world(), centre, half, HitLayers);
    if (found.empty()) {
        targetHit = false;
        return;
    }
    // By reference: a victim's Hit may remove objects, even this one's colliders' owners.
    std::vector<EntityRef> victims;
    for (Collider* c : found) victims.emplace_back(&c->entity());
    // Held for the whole loop, so all victims take the same attack even if a Hit changes
    // lastAttack.
    DamageObject& d = *lastAttack;
    for (const EntityRef& v : victims) {
        Entity* e = v.get();
        // An earlier victim's Hit may have removed this one.
        if (!e) continue;
        if (IDamagable* target = find_damagable(*e)) {
            target->Hit(d);
            targetHit = true;
        }
    }
    // Told once for the whole swing, however many victims it struck.
    if (lastAttackInput == kWeaponAttack && targetHit && currentWeapon)
        currentWeapon->onHitSomething();
}

void PlayerCombat::JumpKickInProgress() {
    // The old routine goes first, so two never strike side by side and a new kick starts with an
    // empty list of victims.
    stop_routine("JumpKick");
    start_routine("JumpKick", jump_kick());
}

Routine PlayerCombat::jump_kick() {
    if (animator) animator->SetAnimatorBool("JumpKickActive", true);
    // The box is tested every frame, so without this list a victim would take the kick again on
    // each frame it stays inside.
    std::vector<EntityRef> already;
    co_await seconds(0.1);
    // A landing, a blow or anything else that changes the state ends the kick; there is no time
    // limit here.
    while (state() == UNITSTATE::JUMPKICK) {
        if (lastAttack) {
            Vec3 centre, half;
            hit_box(currentDirection, centre, half);
            std::vector<EntityRef> found;
            for (Collider* c : overlap_box(world(), centre, half, HitLayers))
                found.emplace_back(&c->entity());
            for (const EntityRef& ref : found) {
                Entity* e = ref.get();
                if (!e || std::find(already.begin(), already.end(), ref) != already.end()) continue;
                already.push_back(ref);
                if (IDamagable* target = find_damagable(*e)) {
                    target->Hit(*lastAttack);
                    shake_main_camera(world(), 0.1f);
                }
            }
        }
        co_await next_frame();
    }
}

bool PlayerCombat::NearbyEnemyDown() {
    EnemyManager& registry = EnemyManager::of(world());
    // Must run before activeEnemies is read, so that the loop sees the list as it leaves it.
    registry.getActiveEnemies();
    float best = GroundAttackDistance;
    Entity* nearest = nullptr;
    // Only the nearest enemy on the faced side counts. With a GroundAttackDistance of 1.5, one
    // standing at 0.8 hides one lying at 1.2, and the answer is false.
    for (const EntityRef& ref : registry.activeEnemies) {
        Entity* enemy = ref.get();
        if (!enemy || !isFacingTarget(enemy)) continue;
        float d = distance(enemy->position(), entity().position());
        if (d < best) {
            best = d;
            nearest = enemy;
        }
    }
    if (!nearest) return false;
    EnemyAI* ai = nearest->get<EnemyAI>();
    return ai && ai->enemyState == UNITSTATE::KNOCKDOWNGROUNDED;
}

bool PlayerCombat::isFacingTarget(const Entity* g) const {
    if (!g) return false;
    float gx = g->position().x, x = entity().position().x;
    // Left goes with a target at greater x and Right with one at smaller x, the same pairing
    // KnockDownSequence() uses to face an attacker. A target at the same x counts as not faced,
    // and so does a null one.
    return (gx > x && currentDirection == DIRECTION::Left) ||
           (gx < x && currentDirection == DIRECTION::Right);
}

void PlayerCombat::TurnToDir(DIRECTION dir) {
    // Neither side (before the first input) keeps the rotation.
    if (dir != DIRECTION::Left && dir != DIRECTION::Right) return;
    entity().set_rotation(look_rotation({0, 0, -direction_sign(dir)}));
}

bool PlayerCombat::IsGrounded() {
    auto* capsule = entity().get<CapsuleCollider>();
    if (!capsule || EnvironmentLayer < 0) return false;
    Vec3 origin = entity().position() + capsule->centre;
    // The ray starts at the capsule's centre, so it needs half the height to reach the feet and
    // 0.1 more to touch the floor: a half height of 0.9 gives 1.0.
    float length = capsule->bounds().extents().y + 0.1f;
    return ray_cast(world(), origin, {0, -1, 0}, length, LayerMask::of(EnvironmentLayer),
                    QueryTriggers::Ignore)
        .has_value();
}

// ------------------------------------------------------------------ items

void PlayerCombat::ItemInRange(const Arg& item) {
    // An argument that is not an entity is ignored. The latest item to come in range replaces the
    // one before.
    if (auto* ref = std::get_if<EntityRef>(&item)) itemInRange = *ref;
}

void PlayerCombat::ItemOutOfRange(const Arg& item) {
    auto* ref = std::get_if<EntityRef>(&item);
    // Cleared only by the item it names: if B came in range after A, A going out of range leaves B
    // in place.
    if (ref && itemInRange == *ref) itemInRange = {};
}

void PlayerCombat::interactWithItem() {
    if (itemInRange) {
        if (animator) animator->SetAnimatorTrigger("Pickup");
        set_state(UNITSTATE::PICKUPITEM);
        SetVelocity({});
    }
    // The item is taken at 0.2 s and the fighter is free at 0.3 s. A blow that Hit() accepts
    // cancels both timers, so a fighter struck before 0.2 s doesn't get the item.
    schedule("Ready", 0.3f);
    schedule("pickupItem", 0.2f);
}

void PlayerCombat::pickupItem() {
    // The item may have gone during the delay; then nothing is sent.
    if (Entity* item = itemInRange.get()) world().send(*item, "OnPickup", EntityRef(&entity()));
}

// ------------------------------------------------------------------ defence and blows

void PlayerCombat::Defend(bool defend) {
    if (!in(DefendStates, state())) return;
    if (animator) animator->SetAnimatorBool("Defend", defend);
    if (defend) {
        TurnToDir(currentDirection);
        SetVelocity({});
        set_state(UNITSTATE::DEFEND);
        if (animator) animator->SetAnimatorBool("Run", false);
    } else if (state() == UNITSTATE::DEFEND) {
        // Only a guard is ended here. This runs every frame the key is up, so setting IDLE in
        // other cases would break off walking or running.
        set_state(UNITSTATE::IDLE);
    }
}

void PlayerCombat::Hit(DamageObject& d) {
    const float now = static_cast<float>(world().time());
    // Blows within hitThreshold of the last one that got through are ignored. LastHitTime is set
    // further down, so a blocked blow doesn't start this pause.
    if (now < LastHitTime + hitThreshold || !in(HitableStates, state())) return;
    // Drops a pending Ready() from the interrupted attack, which would otherwise set IDLE in the
    // middle of the stagger or fall.
    cancel_scheduled();
    shake_main_camera(world(), 0.1f);
    Entity* attacker = d.inflictor.get();
    // A guard holds on the faced side, or on both with blockAttacksFromBehind, unless the attack
    // overrides defence. A blow without an inflictor counts as not faced.
    if (state() == UNITSTATE::DEFEND && !d.DefenceOverride &&
        (isFacingTarget(attacker) || blockAttacksFromBehind)) {
        Defend(d);
        return;
    }
    if (animator) animator->SetAnimatorBool("Defend", false);
    // Counts blows that follow each other closely; a longer gap starts again at 1. LastHitTime
    // must still hold the earlier blow here.
    if (now - LastHitTime < static_cast<float>(hitKnockDownResetTime))
        ++hitKnockDownCount;
    else
        hitKnockDownCount = 1;
    LastHitTime = now;
    if (animator) animator->ShowHitEffect();
    if (auto* health = entity().get<HealthSystem>()) {
        health->SubstractHealth(d.damage);
        if (health->CurrentHp == 0) {  // the death has been dealt with already
            land_blow(world(), attacker, entity(), d, BlowWeight::Knockdown);
            // Leaves before the stagger or fall below can set a new state or start a routine over
            // the death.
            return;
        }
    }
    const Vec3 voice_at = entity().position() + Vec3::up();
    // With a knockdownHitCount of 3, the first two close blows stagger and the third, 3 < 3 being
    // false, knocks down. A fighter off the ground goes down at the first.
    const bool ordinary = hitKnockDownCount < knockdownHitCount && IsGrounded() && !d.knockDown;
    land_blow(world(), attacker, entity(), d,
              ordinary ? BlowWeight::Normal : BlowWeight::Knockdown);
    if (ordinary) {
        if (animator)
            animator->SetAnimatorTrigger(world().random().range_int(1, 3) == 1 ? "Hit1" : "Hit2");
        SetVelocity({});
        set_state(UNITSTATE::HIT);
        push(isFacingTarget(attacker) ? -1.5f : 1.5f);  // away from the attacker
        play_at(d.hitSFX, voice_at);
        play_at(hitVoiceSFX, voice_at);
        // The way back from HIT to IDLE, since the timer of the interrupted attack was cancelled
        // above.
        schedule("Ready", hitRecoveryTime);
        return;
    }
    hitKnockDownCount = 0;
    // A fall already in progress is dropped and played from the start, so two sequences never
    // steer the body together.
    stop_routine("KnockDownSequence");
    start_routine("KnockDownSequence", KnockDownSequence(d.inflictor));
    play_at(d.hitSFX, voice_at);
    play_at(knockdownVoiceSFX, voice_at);
}

void PlayerCombat::Defend(DamageObject& d) {
    if (animator) animator->ShowDefendEffect();
    play_at(defenceHitSFX, entity().position() + Vec3::up());
    // The state stays DEFEND and no Ready() is needed: update() ends the guard when the key is up.
    push(isFacingTarget(d.inflictor.get()) ? -hitKnockBackForce : hitKnockBackForce);
}

void PlayerCombat::push(float force) {
    if (animator) animator->AddForce(force);
}

// The inflictor is passed by value as a reference that can be checked, because the attacker may be
// removed while this routine waits.
Routine PlayerCombat::KnockDownSequence(EntityRef inflictor) {
    set_state(UNITSTATE::KNOCKDOWN);
    if (animator) animator->stop_all_routines();
    co_await next_physics_step();

    Entity* attacker = inflictor.get();
    // The fighter falls facing its attacker; with none left it faces Right.
    const DIRECTION dir = attacker && attacker->position().x > entity().position().x
                              ? DIRECTION::Left
                              : DIRECTION::Right;
    const float sign = direction_sign(dir);
    // The facing is kept here, in the rotation and in the movement, so all three are set together
    // or the fighter would get up with them in disagreement.
    currentDirection = dir;
    TurnToDir(dir);
    if (auto* movement = entity().get<PlayerMovement>()) {
        movement->CancelJump();
        movement->SetDirection(dir);
    }
    if (animator) animator->SetAnimatorTrigger("KnockDown_Up");
    const KnockdownBody body = knockdown_body(rb, [this] { return IsGrounded(); });
    // Thrown against the sign of the faced side and upwards; the wait ends when the flight does,
    // and the landing effects follow.
    co_await knockdown_flight(body, animator.get(), {KnockbackForce * -sign, KnockdownUpForce, 0});
    if (animator) {
        animator->SetAnimatorTrigger("KnockDown_End");
        animator->ShowDustEffectLand();
    }
    shake_main_camera(world(), kKnockdownLandingShake);
    play_at(dropSFX, entity().position());

    co_await knockdown_slide(world(), body, false);
    SetVelocity({});
    co_await seconds(KnockdownTimeout);
    if (animator) animator->SetAnimatorTrigger("StandUp");
    set_state(UNITSTATE::STANDUP);
    co_await seconds(KnockdownStandUpTime);
    // Set directly, because this path schedules no Ready(). Until here the states are KNOCKDOWN
    // and then STANDUP.
    set_state(UNITSTATE::IDLE);
}

// ------------------------------------------------------------------ the end of a life

void PlayerCombat::stop_everything() {
    // Callers must start their own closing routine after this, or it would be stopped along with
    // the rest.
    stop_all_routines();
    if (animator) animator->stop_all_routines();
    cancel_scheduled();
}

// The deaths by damage and by deadly contact differ only in the hand-over's name; the
// course's death has no voice, no word to the enemies and no penalty.
void PlayerCombat::die(void (PlayerCombat::*hand_over_start)(), bool voice_and_penalty) {
    // A second cause of death in the same life, such as a deadly contact after a shot, does
    // nothing, so the penalty is taken once.
    if (isDead) return;
    isDead = true;
    flags(world()).dead = true;
    // WATCH shows the run again up to this frame.
    if (auto* input = world().service<InputService>()) input->tape().mark_end();
    stop_everything();
    SetVelocity({});
    if (voice_and_penalty) play_at(deathVoiceSFX, entity().position() + Vec3::up());
    if (animator) animator->SetAnimatorBool("Death", true);
    if (voice_and_penalty) EnemyManager::of(world()).PlayerHasDied();
    (this->*hand_over_start)();
    if (!voice_and_penalty) {
        // Shot on the course: the fighter no longer walks, whichever device still pushes.
        if (auto* movement = entity().get<PlayerMovement>()) movement->Death();
        log().info("player '" + entity().name() + "' died");
        return;
    }
    // No lower bound: a balance under the penalty goes negative.
    ProgressStore& store = world().store();
    // The fields keep the balances from before the penalty, while the store gets the lower ones:
    // 15 stays 15 here and is stored as -5.
    coinmanager = store.get(keys::Best);
    coinmanager2 = store.get(keys::Best2);
    store.set(keys::Best, coinmanager - kDeathPenalty);
    store.set(keys::Best2, coinmanager2 - kDeathPenalty);
    log().info("player '" + entity().name() + "' died: -" + std::to_string(kDeathPenalty) +
               " coins");
}

void PlayerCombat::Death() {
    die(&PlayerCombat::ReStartLevel, true);
}
void PlayerCombat::Death2() {
    die(&PlayerCombat::ReStartLevel2, true);
}
void PlayerCombat::DeathPlayer() {
    die(&PlayerCombat::ReStartLevel, false);
}

void PlayerCombat::ReStartLevel() {
    start_routine("ReStartLevel", hand_over(screens::GameOver));
}
void PlayerCombat::ReStartLevel2() {
    start_routine("ReStartLevel2", hand_over(screens::GameOver));
}
void PlayerCombat::Win() {
    start_routine("Win", hand_over(screens::Win));
}

void PlayerCombat::course_check() {
    ProgressStore& store = world().store();
    // Shared with on_contact(), which sets fin; a fighter that has finished can't be shot
    // afterwards.
    PlayerCourseFlags& f = flags(world());
    // Only while a course clock runs: the store keeps the last race's final red.
    if (!world().global<CourseClock>().running) return;
    if (store.get(keys::Death) == 3 && !f.fin && store.get(keys::Player) == 3) {
        // Already shot on red: no second shot, but the clock's mailbox is answered all the same.
        if (course_may_shoot(f)) {
            f.shot = CourseShot::TimeRanOut;
            log().info("course: the fighter is shot: time ran out");
            if (auto* source = entity().get<AudioSource>()) source->play_one_shot(Shot);
            DeathPlayer();
        }
        f.playAudio = true;
        // Set even when no shot was fired, and on_contact() then refuses a win. start() clears it
        // again.
        notdeath = true;
    }
}

void PlayerCombat::on_contact(Entity& other) {
    // Tested before the finish, so an object with both tags kills: isDead is then set and the win
    // below is refused.
    if (other.has_tag(tags::Death)) Death2();
    // A fighter already dead (shot on red, or out of time) does not win by sliding over.
    if (other.has_tag(tags::Fin) && !notdeath && !isDead) {
        if (auto* source = entity().get<AudioSource>()) source->play_one_shot(Cheer);
        // Before Win(), whose hand-over routine would otherwise be stopped too.
        stop_everything();
        SetVelocity({});
        if (animator) animator->SetAnimatorBool("fin", true);
        Win();
        PlayerCourseFlags& f = flags(world());
        f.fin = f.finStop = true;
    }
}

// The name is taken by value because the routine outlives the call that started it. The new screen
// appears 2.3 s after the start: 1.0 s of pause and 1.3 s of fade.
Routine PlayerCombat::hand_over(std::string screen) {
    co_await seconds(1.0);
    ComponentRef<UIManager> ui = world().find_first<UIManager>();
    if (!ui) co_return;
    if (UIFader* fader = ui->UI_fader.get()) fader->Fade(FADE::FadeOut, 1.3f, 0);
    co_await seconds(1.3);
    if (!ui) co_return;  // gone with its scene meanwhile
    // The others are switched off first; the other way round the new screen would be switched off
    // too.
    ui->DisableAllScreens();
    ui->ShowMenu(screen);
}

void PlayerCombat::effect() {
    // Without a template set, nothing is spawned.
    if (!exploeffect.empty()) world().spawn(exploeffect, entity().position(), Quat::identity());
}

void PlayerCombat::play_at(const std::string& sfx, Vec3 position) {
    world().global<GlobalAudioPlayer>().PlaySFXAtPosition(sfx, position);
}

}  // namespace recess
