/*
 * Puts together the World a street test plays on, with physics, box colliders and fighters, and
 * steps it by hand in kDt frames. open_street has to run first, as the other Street methods use
 * world unchecked. Boxes are live when returned, while build_fighter activates nothing itself.
 */
#include "tests/game/street/street_rig.h"

#include "engine/anim/animator.h"
#include "engine/physics/body.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "game/body/health_system.h"
#include "game/body/unit_animator.h"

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
    // Half of the 1.8 height, so the capsule's bottom sits at the root's origin and rig.at is
    // where the feet stand.
    capsule.centre = {0, 0.9f, 0};
    if (rig.health) e.add<HealthSystem>();
    Entity& model = world.create("Model", &e);
    if (!rig.controller.empty()) model.add<Animator>().controller.name = rig.controller;
    model.add<UnitAnimator>();
    return {e, model};
}

void Street::open_street(const char* content_dir) {
    world =
        std::make_unique<World>(WorldOptions{.content_dir = content_dir, .log_to_stderr = false});
    world->add_service<PhysicsService>(*world);
}

Entity& Street::box(const std::string& name, Vec3 centre, Vec3 size, const char* layer) {
    Entity& e = world->create(name);
    e.set_layer(world->project().layers.index_of(layer));
    e.set_position(centre);
    e.add<BoxCollider>().size = size;
    // Comes last, so the box goes live with its layer, position and collider already set.
    world->activate_new(e);
    return e;
}

Entity& Street::floor(float min_x, float max_x) {
    return box("Floor", {(min_x + max_x) / 2, -0.5f, 0}, {max_x - min_x, 1, 40});
}

void Street::run(double seconds) {
    // The slack stops rounding in the summed frame times from costing one extra frame.
    const double until = world->time() + seconds - 1e-9;
    while (world->time() < until) world->frame(kDt);
}

void Street::frames(int n) {
    for (int i = 0; i < n; ++i) world->frame(kDt);
}

}  // namespace recess::test
