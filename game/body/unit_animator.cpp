/*
 * Links a unit's model to the root object above it. Clip events arrive here and go on to the
 * UnitController on the root that matches `isplayer`, or become sounds, shakes, effects and
 * projectiles. A hit-stop saves the animator's speed and the root body's motion, and update puts
 * them back once world time passes the deadline; the white flash works the same way with its own
 * deadline. The push and the death blink are routines that hold the model by reference and look it
 * up again after waiting. awake must come first, because it settles the animator, the side and the
 * facing.
 */
#include "game/body/unit_animator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/schema_codecs.h"
#include "engine/physics/body.h"
#include "engine/render/render_components.h"
#include "game/camera/camera.h"
#include "game/frame/audio_player.h"
#include "game/frame/fighter_facts.h"
#include "game/frame/math_utilities.h"

namespace recess {

namespace {

// Holds references rather than pointers, because the list is kept across many frames of blinking
// and a renderer may be gone by then.
std::vector<ComponentRef<Behaviour>> renderers_below(Entity& root) {
    std::vector<ComponentRef<Behaviour>> out;
    for (Behaviour* b : root.get_all_in_children<Behaviour>(true))
        if (is_renderer(*b)) out.emplace_back(b);
    return out;
}

void show_renderers(const std::vector<ComponentRef<Behaviour>>& renderers, bool on) {
    for (auto& r : renderers)
        if (Behaviour* b = r.get()) b->set_enabled(on);
}

// The fighter's combat on the root when the model is the player's, an enemy's actions otherwise.
UnitController* controller(Entity* root, bool player) {
    if (!root) return nullptr;
    for (UnitController* c : root->get_all<UnitController>())
        if (c->is_player() == player) return c;
    return nullptr;
}

}  // namespace

RECESS_DEFINE_BEHAVIOUR(UnitAnimator)

void UnitAnimator::describe(Schema<UnitAnimator>& s) {
    s.field("currentDirection", &UnitAnimator::currentDirection)
        .field("DustEffectLand", &UnitAnimator::DustEffectLand)
        .field("DustEffectJump", &UnitAnimator::DustEffectJump)
        .field("HitEffect", &UnitAnimator::HitEffect)
        .field("DefendEffect", &UnitAnimator::DefendEffect)
        .field("animator", &UnitAnimator::animator)
        .field("isplayer", &UnitAnimator::isplayer)
        .op("SetAnimatorTrigger", &UnitAnimator::SetAnimatorTrigger)
        .op("SetDirection", &UnitAnimator::SetDirection)
        .op("ShowHitEffect", &UnitAnimator::ShowHitEffect)
        .op("ShowDefendEffect", &UnitAnimator::ShowDefendEffect)
        .op("ShowDustEffectLand", &UnitAnimator::ShowDustEffectLand)
        .op("ShowDustEffectJump", &UnitAnimator::ShowDustEffectJump)
        .op("AddForce", &UnitAnimator::AddForce)
        .op("Ready", &UnitAnimator::Ready)
        .op("Check4Hit", &UnitAnimator::Check4Hit)
        .op("PlaySFX", &UnitAnimator::PlaySFX)
        .op("CamShake", &UnitAnimator::CamShake)
        .op("SpawnProjectile", &UnitAnimator::SpawnProjectile);
}

void UnitAnimator::awake() {
    if (!animator) animator = entity().get<Animator>();
    Entity* root = entity().parent();
    // Overwrites the value loaded from content, so the root needs its tag before this runs.
    // Without a parent the unit counts as not the player's.
    isplayer = root && root->has_tag(tags::Player);
    currentDirection = DIRECTION::Right;
}

// ------------------------------------------------------------------ hit-stop and flash

void UnitAnimator::Hold(float seconds) {
    if (seconds <= 0) return;
    const double until = world().time() + seconds;
    // A hold during a hold only moves the deadline, and never to an earlier time: one ending at
    // 10.2 is not cut by a request for 10.07. Saving the state again here would record speed 0 and
    // a frozen body as the things to restore.
    if (holding_) {
        hold_until_ = std::max(hold_until_, until);
        return;
    }
    Animator* a = animator.get();
    Entity* root = entity().parent();
    Body* body = root ? root->get<Body>() : nullptr;
    holding_ = true;
    hold_until_ = until;
    held_speed_ = a ? a->speed : 1;
    if (a) a->speed = 0;
    if (body) {
        // Everything is read before it is changed. Each axis's freeze is stored apart, since a
        // body may have had some axes frozen before the hold.
        held_velocity_ = body->velocity();
        held_gravity_ = body->use_gravity;
        held_freeze_[0] = body->freeze_position_x;
        held_freeze_[1] = body->freeze_position_y;
        held_freeze_[2] = body->freeze_position_z;
        body->use_gravity = false;
        body->freeze_position_x = body->freeze_position_y = body->freeze_position_z = true;
        body->set_velocity({});
    }
}

void UnitAnimator::SetPlaybackSpeed(float speed) {
    // Writing the speed through would set the animation going in the middle of a hold, so it is
    // kept and takes effect at release.
    if (holding_) {
        held_speed_ = speed;
        return;
    }
    if (Animator* a = animator.get()) a->speed = speed;
}

void UnitAnimator::release_hold() {
    holding_ = false;
    if (Animator* a = animator.get()) a->speed = held_speed_;
    // The body is looked up afresh, as it may have gone during the hold; the animator's speed
    // comes back either way.
    Entity* root = entity().parent();
    if (Body* body = root ? root->get<Body>() : nullptr) {
        body->use_gravity = held_gravity_;
        body->freeze_position_x = held_freeze_[0];
        body->freeze_position_y = held_freeze_[1];
        body->freeze_position_z = held_freeze_[2];
        // A controller that asked for a velocity meanwhile asks again at its next step.
        body->set_velocity(held_velocity_);
    }
}

void UnitAnimator::Flash(float seconds) {
    if (seconds <= 0) return;
    // Colours are recorded only when no flash is running. A second flash finds the figures already
    // white and would otherwise save white as their own colour.
    if (flashed_.empty())
        for (FigureRenderer* f : entity().get_all_in_children<FigureRenderer>(true)) {
            flashed_.emplace_back(ComponentRef<Behaviour>(f), f->body);
            f->body = Color::white();
        }
    // Overlapping flashes last until the later of their ends. A deadline left from an earlier
    // flash lies in the past and loses to the new one.
    flash_until_ = std::max(flash_until_, world().time() + seconds);
}

void UnitAnimator::end_flash() {
    for (auto& [ref, colour] : flashed_)
        if (auto* f = dynamic_cast<FigureRenderer*>(ref.get())) f->body = colour;
    // An empty list is also the sign that no flash runs, so the next one records the colours anew.
    flashed_.clear();
}

void UnitAnimator::update() {
    // Checked once a frame, so a hold ends on the first update at or after its deadline. Hold and
    // flash are tested apart, as their lengths differ.
    if (holding_ && world().time() >= hold_until_) release_hold();
    if (!flashed_.empty() && world().time() >= flash_until_) end_flash();
}

// ------------------------------------------------------------------ parameters

void UnitAnimator::SetAnimatorTrigger(const std::string& triggerName) {
    if (Animator* a = animator.get()) a->set_trigger(triggerName);
}

void UnitAnimator::SetAnimatorBool(const std::string& name, bool state) {
    if (Animator* a = animator.get()) a->set_bool(name, state);
}

void UnitAnimator::SetAnimatorFloat(const std::string& name, float value) {
    if (Animator* a = animator.get()) a->set_float(name, value);
}

void UnitAnimator::SetAnimatorValue(AnimParamRef& param, float value) {
    if (Animator* a = animator.get()) a->set_value(param, value);
}

// Without an animator the setters above do nothing, and this query and the next one answer false.
bool UnitAnimator::GetAnimatorBool(const std::string& name) const {
    Animator* a = animator.get();
    return a && a->get_bool(name);
}

bool UnitAnimator::applies_root_motion() const {
    Animator* a = animator.get();
    return a && a->apply_root_motion;
}

// ------------------------------------------------------------------ effects

void UnitAnimator::show_effect(const TemplateRef& effect, float height) {
    if (effect.empty()) return;  // a unit without this effect shows nothing
    world().spawn(effect, entity().position() + Vec3::up() * height, Quat::identity());
}

void UnitAnimator::ShowHitEffect() {
    show_effect(HitEffect, 1.6f);
}
void UnitAnimator::ShowDefendEffect() {
    show_effect(DefendEffect, 1.3f);
}
void UnitAnimator::ShowDustEffectLand() {
    show_effect(DustEffectLand, 0.13f);
}
void UnitAnimator::ShowDustEffectJump() {
    show_effect(DustEffectJump, 0.13f);
}

// ------------------------------------------------------------------ push and death blink

void UnitAnimator::AddForce(float force) {
    start_routine("AddForce", AddForceRoutine(force));
}

Routine UnitAnimator::AddForceRoutine(float force) {
    // The facing is passed by value as the push starts, so a unit that turns midway is still
    // pushed the way it first faced.
    return push(entity().ref(), currentDirection, force);
}

// Static and holding the model by reference, so it is safe to run on another component.
Routine UnitAnimator::push(EntityRef model, DIRECTION startDir, float force) {
    World* world = model.world();
    float t = 0;
    do {
        co_await next_physics_step();
        Entity* m = model.get();
        if (!m) co_return;
        // A hit-stop holds the push too: it goes on where it was when the hold ends.
        for (auto* ua = m->get<UnitAnimator>(); ua && ua->held(); ua = m->get<UnitAnimator>()) {
            co_await next_physics_step();
            if (!(m = model.get())) co_return;
        }
        Entity* root = m->parent();
        if (Body* body = root ? root->get<Body>() : nullptr) {
            float L = lerp(force, body->velocity().y, MathUtilities::Sinerp(0, 1, t));
            // This replaces the whole velocity, y and z included, so whatever else drives the body
            // does not add to the push.
            body->set_velocity({direction_sign(startDir) * L, 0, 0});
        }
        // Progress counts passes, not elapsed time. Held steps do not reach this line, so a
        // hit-stop delays the push without shortening it.
        t += world->clock().fixed_delta_time * kPushSpeed;
        co_await next_frame();
    } while (t < 1);
}

Routine UnitAnimator::DeathBlink(float delayBeforeStart) {
    return blink(entity().ref(), delayBeforeStart);
}

Routine UnitAnimator::blink(EntityRef model, float delayBeforeStart) {
    World* world = model.world();
    co_await seconds(delayBeforeStart);
    // The unit may have been removed during the delay.
    Entity* m = model.get();
    if (!m) co_return;
    auto renderers = renderers_below(*m);
    if (!renderers.empty()) {
        float t = 0;
        while (t < 1) {
            float rate = lerp(15.0f, 35.0f, MathUtilities::Coserp(0, 1, t));
            // The figure shows while the sine is positive; the changing rate, between 15 and 35,
            // alters how fast it flickers.
            show_renderers(renderers, std::sin(rate * static_cast<float>(world->time())) > 0);
            // Half a unit per second makes the blink last about two seconds of game time.
            t += world->delta_time() * 0.5f;
            co_await next_frame();
        }
        // The last pass may have left the renderers on, so they are switched off whatever the
        // phase.
        show_renderers(renderers, false);
    }
    m = model.get();
    if (!m) co_return;
    // The parent is the whole unit, with its body and controllers; a model without one is removed
    // by itself. A unit without renderers gets here straight after the delay.
    world->remove(m->parent() ? *m->parent() : *m);
}

// ------------------------------------------------------------------ animation events

void UnitAnimator::Ready() {
    Entity* root = entity().parent();
    if (!root) return;
    // A missing controller is passed over quietly here, whereas Check4Hit logs it, since there a
    // blow would be lost.
    if (UnitController* c = controller(root, isplayer)) c->Ready();
}

void UnitAnimator::Check4Hit() {
    Entity* root = entity().parent();
    if (UnitController* c = controller(root, isplayer)) {
        c->CheckForHit();
        return;
    }
    std::string name = root ? root->name() : entity().name();
    log().error(std::string(isplayer ? "no player combat component found on gameObject '"
                                     : "no enemy AI component found on gameObject '") +
                name + "'.");
}

void UnitAnimator::PlaySFX(const std::string& sfxName) {
    world().global<GlobalAudioPlayer>().PlaySFXAtPosition(sfxName,
                                                          entity().position() + Vec3{0, 1, 0});
}

void UnitAnimator::CamShake(float intensity) {
    shake_main_camera(world(), intensity);
}

void UnitAnimator::SpawnProjectile(const std::string& name) {
    Entity* root = entity().parent();
    // The player's combat is looked for whatever `isplayer` says. When there is none, an enemy
    // controller on the root leads to the enemy's throw, and finding it also proves that root is
    // not null.
    UnitController* combat = controller(root, true);
    if (!combat) {
        if (controller(root, false)) throw_at_player(name, *root);
        return;
    }
    auto* thrower = dynamic_cast<IProjectileThrower*>(combat);
    Entity* bone = thrower ? thrower->projectile_spawn_bone() : nullptr;
    // The start point falls back in steps: the marker below the bone, else the bone, else the
    // model's own position.
    Vec3 at = bone ? bone->position() : entity().position();
    if (bone)
        if (auto* marker = bone->get_in_children<ProjectileSpawnPos>(true))
            at = marker->entity().position();
    Entity* copy = world().spawn(name, at, Quat::identity());
    if (!copy) return;
    for (auto& c : copy->components())
        if (auto* projectile = dynamic_cast<IThrownProjectile*>(c.get())) {
            // The facing and the held weapon's damage go to the first component that can be
            // thrown, and the search stops there. The damage is null when the combat is no
            // projectile thrower.
            projectile->set_thrown(currentDirection,
                                   thrower ? thrower->held_weapon_damage() : nullptr);
            return;
        }
}

// An enemy's throw: it leaves the hand at shoulder height toward the enemy's facing, carries the
// record of the attack that threw it, and strikes the player.
void UnitAnimator::throw_at_player(const std::string& name, Entity& thrower) {
    const Vec3 hand = entity().position() + Vec3::up() * 1.35f +
                      Vec3::right() * (0.4f * direction_sign(currentDirection));
    Entity* copy = world().spawn(name, hand, Quat::identity());
    if (!copy) return;
    DamageObject* record = nullptr;
    // The loop does not stop at a match, so with several attack sources the last one's record is
    // used; with none it stays null.
    for (auto& c : thrower.components())
        if (auto* source = dynamic_cast<IAttackSource*>(c.get()))
            record = source->attack_in_progress();
    for (auto& c : copy->components())
        if (auto* projectile = dynamic_cast<IThrownProjectile*>(c.get())) {
            projectile->set_thrown(currentDirection, record);
            // The player's own throw makes no such call; this one names the tag the projectile is
            // to strike.
            projectile->aim_at(tags::Player);
            return;
        }
}

RECESS_DEFINE_BEHAVIOUR(ProjectileSpawnPos)

void ProjectileSpawnPos::describe(Schema<ProjectileSpawnPos>&) {}

}  // namespace recess
