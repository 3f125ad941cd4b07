/*
 * Sets up the street on which the enemy tests run and fills it with a player and enemies. SetUp()
 * registers the types first, then make_world() opens a street; a test may call make_world() again
 * for a fresh start. player() and enemy() both finish with activate_new(), after their components
 * are added.
 */
#include "fixtures.h"

#include <gtest/gtest.h>

#include "engine/core/schema_codecs.h"
#include "game/body/unit_animator.h"
#include "game/camera/camera.h"
#include "game/enemies/enemies.h"
#include "game/frame/frame.h"
#include "game/props/props.h"
#include "game/screens/screens.h"

namespace recess::test {

RECESS_DEFINE_BEHAVIOUR(Dummy)
void Dummy::describe(Schema<Dummy>&) {}

DamageObject attack(const std::string& trigger, int damage) {
    DamageObject d;
    d.animTrigger = trigger;
    d.damage = damage;
    d.duration = 0.5f;
    d.CollSize = 1.0f;
    d.collDistance = 0.8f;
    d.collHeight = 1.0f;
    return d;
}

void EnemyWorld::SetUp() {
    register_physics_types();
    register_frame_types();
    register_camera_types();
    register_screens_types();
    register_props_types();
    register_enemies_types();
    register_type<Dummy>();
    make_world();
}

void EnemyWorld::make_world() {
    open_street(TEST_CONTENT_DIR);
    // A pointer from an earlier street must not carry over; player() sets it again.
    the_player = nullptr;
}

Entity& EnemyWorld::player(Vec3 at) {
    Entity& e = world->create("Player");
    e.set_tag("Player");
    e.set_layer(8);
    e.set_position(at);
    // Moved by the tests only; a body so that triggers notice it.
    e.add<Body>().is_kinematic = true;
    auto& c = e.add<CapsuleCollider>();
    c.radius = 0.3f;
    c.height = 1.8f;
    c.centre = {0, 0.9f, 0};
    e.add<Dummy>();
    world->activate_new(e);
    the_player = &e;
    return e;
}

EnemyAI& EnemyWorld::enemy(const std::string& name, Vec3 at, bool with_health) {
    Entity& e =
        build_fighter(*world,
                      {.name = name, .tag = "Enemy", .layer = 9, .at = at, .health = with_health})
            .root;
    auto& ai = e.add<EnemyAI>();
    ai.enableAI = true;
    // Fixed values let the tests expect exact distances and times.
    ai.randomizeValues = false;
    ai.CollisionLayer = LayerMask::of(11);
    // Three records, so a test can predict the next attack as i % 3.
    ai.AttackList = {attack("EnemyPunch1"), attack("EnemyPunch2"), attack("EnemyKick1")};
    world->activate_new(e);
    return ai;
}

}  // namespace recess::test
