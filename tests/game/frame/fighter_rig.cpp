/*
 * Turns a rig description into a unit root and a model child, adds the optional parts the rig asks
 * for, and returns references to both objects, still waiting for activation.
 */
#include "fighter_rig.h"

#include "engine/anim/animator.h"
#include "engine/physics/body.h"
#include "engine/physics/colliders.h"
#include "game/frame/health_system.h"
#include "game/frame/unit_animator.h"

namespace recess::test {

BuiltFighter build_fighter(World& world, const FighterRig& rig) {
    Entity& e = world.create(rig.name);
    if (!rig.tag.empty()) e.set_tag(rig.tag);
    if (rig.layer >= 0) e.set_layer(rig.layer);
    e.set_position(rig.at);
    auto& body = e.add<Body>();
    body.freeze_rotation_x = body.freeze_rotation_y = body.freeze_rotation_z = true;
    auto& capsule = e.add<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    // Half of the 1.8 height, so the capsule spans y 0 to 1.8 and the root's origin lies at the
    // feet.
    capsule.centre = {0, 0.9f, 0};
    if (rig.health) e.add<HealthSystem>();
    Entity& model = world.create("Model", &e);
    if (!rig.controller.empty()) model.add<Animator>().controller.name = rig.controller;
    model.add<UnitAnimator>();
    return {e, model};
}

}  // namespace recess::test
