/*
 * Turns a blow on the practice dummy into animation, sound, particles and a push, and draws a
 * pushed object back to its post. Hit only stores the push in addForce; fixed_update applies it as
 * a velocity and clears it. SpringBack works on the same kind of body by adjusting its x velocity
 * every physics step.
 */
#include "game/props/training_dummy.h"

#include "engine/anim/animator.h"
#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/render/render_components.h"
#include "game/frame/audio_player.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(TrainingDummy)

void TrainingDummy::describe(Schema<TrainingDummy>& s) {
    s.field("HitSound", &TrainingDummy::HitSound)
        .field("Particles", &TrainingDummy::Particles)
        .field("animator", &TrainingDummy::animator)
        .field("addForce", &TrainingDummy::addForce);
}

void TrainingDummy::start() {
    if (!animator) animator = ComponentRef<Animator>(entity().get<Animator>());
}

void TrainingDummy::Hit(DamageObject& DO) {
    if (!animator) return;
    animator->set_trigger("Hit");
    const Vec3 here = entity().position();
    if (!HitSound.empty()) world().global<GlobalAudioPlayer>().PlaySFXAtPosition(HitSound, here);
    Entity* inflictor = DO.inflictor.get();
    // With the striker at x 2, the dummy at x 5 and a knockBackForce of 4, s is -1 and the push is
    // +4, away from the striker. Without an inflictor s is 1 and the push goes toward negative x.
    const float s = inflictor && inflictor->position().x < here.x ? -1.0f : 1.0f;
    addForce = {-DO.knockBackForce * s, 0, 0};
    for (const auto& p : Particles)
        if (ParticleBurst* burst = p.get()) burst->play();
}

void TrainingDummy::fixed_update() {
    // A zero vector means no push is pending.
    if (addForce == Vec3{}) return;
    if (auto* body = entity().get<Body>()) body->set_velocity(addForce);
    addForce = {};
}

RECESS_DEFINE_BEHAVIOUR(SpringBack)

void SpringBack::describe(Schema<SpringBack>& s) {
    s.field("stiffness", &SpringBack::stiffness).field("damping", &SpringBack::damping);
}

void SpringBack::start() {
    home_x_ = entity().position().x;
}

void SpringBack::fixed_update() {
    auto* body = entity().get<Body>();
    if (!body) return;
    const float dt = world().clock().fixed_delta_time;
    Vec3 v = body->velocity();
    // One unit right of home and at rest, with stiffness 20 and a step of 0.02 s, v.x becomes
    // -0.4. Only x changes, so falling is left alone.
    v.x += ((home_x_ - entity().position().x) * stiffness - v.x * damping) * dt;
    body->set_velocity(v);
}

}  // namespace recess
