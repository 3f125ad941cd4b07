// Bodies following and moving their objects, contact and trigger events, determinism.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "engine/core/schema_codecs.h"
#include "physics_fixture.h"

namespace recess::test {
namespace {

struct Ground : PhysicsWorld {
    Ground() {
        floor = &box("Floor", {0, -0.5f, 0}, {40, 1, 6}, "Environment");
        floor_ears = &add<Listener>(*floor);
    }
    Entity* floor;
    Listener* floor_ears;
};

TEST(Bodies, FallUnderTheProjectsGravity) {
    PhysicsWorld w;
    Entity& e = w.sphere("Drop", {0, 10, 0}, 0.5f);
    Body& b = w.add<Body>(e);
    EXPECT_EQ(w.physics->gravity(), (Vec3{0, -9.81f, 0}));
    w.steps(50);  // one second
    // Semi-implicit Euler: v grows by g dt each step, then x by v dt.
    float dt = kStep;
    float expected_y = 10 - 9.81f * dt * dt * 50 * 51 / 2;
    EXPECT_NEAR(e.position().y, expected_y, 1e-3f);
    EXPECT_NEAR(b.velocity().y, -9.81f, 1e-3f);
    EXPECT_EQ(e.position().x, 0);
}

TEST(Bodies, GravityOffAndVelocityAppliesAtTheNextStep) {
    PhysicsWorld w;
    Entity& e = w.sphere("Shot", {0, 1, 0}, 0.2f);
    Body& b = w.add<Body>(e);
    b.use_gravity = false;
    b.set_velocity({10, 0, 0});
    EXPECT_EQ(b.velocity(), (Vec3{10, 0, 0}));  // reads back before any step
    w.steps(1);
    EXPECT_NEAR(e.position().x, 0.2f, 1e-5f);
    EXPECT_EQ(e.position().y, 1);
    w.steps(4);
    EXPECT_NEAR(e.position().x, 1.0f, 1e-5f);
    // Turning gravity on at run time.
    b.use_gravity = true;
    w.steps(1);
    EXPECT_LT(b.velocity().y, 0);
}

TEST(Bodies, CodeThatMovesTheObjectMovesTheBody) {
    Ground g;
    Entity& u = g.unit("Runner", {0, 0, 0});
    g.steps(10);
    u.set_position({5, 3, 1});  // a teleport, as a respawn would do
    g.steps(1);
    EXPECT_NEAR(u.position().x, 5, 1e-5f);
    EXPECT_NEAR(u.position().z, 1, 1e-5f);
    EXPECT_LT(u.position().y, 3);  // and it goes on falling from there
    EXPECT_GT(u.position().y, 2.9f);
    // Turning a unit by code while its body's rotation is locked.
    u.set_rotation(Quat::euler({0, 90, 0}));
    g.steps(5);
    EXPECT_LT(angle_between(u.rotation(), Quat::euler({0, 90, 0})), 1e-3f);
}

TEST(Bodies, UnitStandsOnTheFloorAndWalks) {
    Ground g;
    Entity& u = g.unit("Walker", {0, 0.05f, 0});
    auto& walk = g.add<Walker>(u);
    g.steps(25);
    EXPECT_NEAR(u.position().y, 0, 0.02f);  // Bullet lets it sink by a centimetre at most
    walk.velocity = {3, 0, 0};
    g.steps(100);  // two seconds
    // Friction 0: nothing is lost to the floor.
    EXPECT_NEAR(u.position().x, 6, 1e-3f);
    EXPECT_NEAR(u.position().z, 0, 1e-5f);
    EXPECT_LT(angle_between(u.rotation(), Quat{}), 1e-3f);
}

TEST(Bodies, WallsStopBodiesAndFrozenAxesStayPut) {
    Ground g;
    g.box("Wall", {3, 1, 0}, {0.2f, 2, 6}, "Environment");
    Entity& u = g.unit("Walker", {0, 0, 0});
    u.get<Body>()->freeze_position_z = true;
    g.add<Walker>(u).velocity = {4, 0, 2};
    g.steps(100);
    EXPECT_NEAR(u.position().x, 3 - 0.1f - 0.3f, 0.02f);
    EXPECT_EQ(u.position().z, 0);
}

TEST(Bodies, KinematicBodiesFollowCodeAndPushOthers) {
    Ground g;
    Entity& pusher = g.box("Pusher", {0, 0.5f, 0}, {1, 1, 1});
    Body& kb = g.add<Body>(pusher);
    kb.is_kinematic = true;
    Entity& u = g.unit("Pushed", {1.0f, 0, 0});
    g.steps(5);
    EXPECT_EQ(pusher.position(), (Vec3{0, 0.5f, 0}));  // gravity does not take it
    for (int i = 0; i < 50; ++i) {
        pusher.translate({0.04f, 0, 0});
        g.steps(1);
    }
    EXPECT_NEAR(pusher.position().x, 2, 1e-5f);
    EXPECT_GT(u.position().x, 2.4f);
}

TEST(Bodies, DeactivatedFloorLetsBodiesFallThrough) {
    Ground g;
    Entity& u = g.unit("Stander", {0, 0, 0});
    g.steps(10);
    float resting = u.position().y;
    g.floor->set_active(false);
    g.steps(10);
    EXPECT_LT(u.position().y, resting - 0.1f);
    g.floor->set_active(true);
    g.steps(1);
    EXPECT_EQ(g.physics->simulated_object_count(), 2u);
}

TEST(Bodies, ChildCollidersRideWithTheBodyAndDoNotHitIt) {
    Ground g;
    Entity& u = g.unit("Fighter", {0, 0, 0}, "Player");
    Entity& fist = g.object("Fist", {0.35f, 1.2f, 0}, "Player", &u);
    fist.add<SphereCollider>().radius = 0.1f;  // overlaps the fighter's own capsule
    g.add<Walker>(u).velocity = {2, 0, 0};
    g.steps(50);
    EXPECT_NEAR(u.position().x, 2, 1e-3f);  // not pushed by its own fist
    auto found = overlap_sphere(*g.world, {2.35f, 1.2f, 0}, 0.06f, g.mask({"Player"}));
    EXPECT_EQ(g.names(found), (std::vector<std::string>{"Fighter", "Fist"}));
}

TEST(Contacts, BeganOncePerTouchAndAgainAfterSeparating) {
    Ground g;
    Entity& u = g.unit("Lander", {0, 1, 0});
    auto& ears = g.add<Listener>(u);
    g.steps(100);  // lands and rests for two seconds
    EXPECT_EQ(ears.contacts, (std::vector<std::string>{"Floor"}));
    EXPECT_EQ(g.floor_ears->contacts, (std::vector<std::string>{"Lander"}));
    // Hops of a few millimetres stay inside Bullet's contact distance: still the same touch.
    for (int i = 0; i < 10; ++i) {
        u.translate({0, 0.005f, 0});
        g.steps(4);
    }
    EXPECT_EQ(ears.contacts.size(), 1u);
    u.set_position({0, 1, 0});
    g.steps(100);
    EXPECT_EQ(ears.contacts.size(), 2u);
    // Walking along the floor is one long touch.
    g.add<Walker>(u).velocity = {3, 0, 0};
    g.steps(100);
    EXPECT_EQ(ears.contacts.size(), 2u);
}

TEST(Contacts, TwoBodiesHearEachOtherInAFixedOrder) {
    Ground g;
    Entity& a = g.unit("A", {-2, 0, 0});
    Entity& b = g.unit("B", {2, 0, 0});
    auto& ea = g.add<Listener>(a);
    auto& eb = g.add<Listener>(b);
    g.add<Walker>(a).velocity = {2, 0, 0};
    g.add<Walker>(b).velocity = {-2, 0, 0};
    g.steps(100);
    EXPECT_EQ(ea.contacts, (std::vector<std::string>{"Floor", "B"}));
    EXPECT_EQ(eb.contacts, (std::vector<std::string>{"Floor", "A"}));
}

TEST(Triggers, EnteredOnceBothSidesHearAndAgainAfterLeaving) {
    Ground g;
    Entity& zone = g.box("Zone", {3, 1, 0}, {1, 2, 6}, "Default", true);
    auto& zone_ears = g.add<Listener>(zone);
    Entity& u = g.unit("Runner", {0, 0, 0}, "Player");
    auto& ears = g.add<Listener>(u);
    auto& walk = g.add<Walker>(u);
    walk.velocity = {2, 0, 0};
    g.steps(150);  // through the zone and out of it
    EXPECT_GT(u.position().x, 4);
    EXPECT_EQ(zone_ears.triggers, (std::vector<std::string>{"Runner"}));
    EXPECT_EQ(ears.triggers, (std::vector<std::string>{"Zone"}));
    EXPECT_TRUE(zone_ears.contacts.empty());  // a trigger does not collide
    walk.velocity = {-2, 0, 0};
    g.steps(150);
    EXPECT_EQ(zone_ears.triggers.size(), 2u);
    // The floor is static like the zone: two still objects never enter each other.
    EXPECT_TRUE(g.floor_ears->triggers.empty());
}

TEST(Triggers, JitterOnTheEdgeEntersOnce) {
    PhysicsWorld w;
    Entity& pad = w.box("Pad", {0, 0, 0}, {2, 2, 2}, "Default", true);  // face at x = 1
    auto& pad_ears = w.add<Listener>(pad);
    Entity& probe = w.sphere("Probe", {1.505f, 0, 0}, 0.5f);
    w.add<Body>(probe).is_kinematic = true;
    w.steps(5);
    EXPECT_TRUE(pad_ears.triggers.empty());  // 5 mm away is outside
    for (int i = 0; i < 20; ++i) {
        probe.set_position({i % 2 ? 1.505f : 1.499f, 0, 0});  // in by 1 mm, out by 5 mm
        w.steps(1);
    }
    EXPECT_EQ(pad_ears.triggers.size(), 1u);
    probe.set_position({1.6f, 0, 0});
    w.steps(1);
    probe.set_position({1.499f, 0, 0});
    w.steps(1);
    EXPECT_EQ(pad_ears.triggers.size(), 2u);
}

// A thrown object: a body whose only collider is a trigger, flying without gravity.
TEST(Triggers, MovingTriggerMeetsBodiesAndPassesThrough) {
    Ground g;
    Entity& target = g.unit("Target", {3, 0, 0});
    auto& target_ears = g.add<Listener>(target);
    Entity& shot = g.sphere("Shot", {0, 1, 0}, 0.2f, "Default", true);
    auto& shot_ears = g.add<Listener>(shot);
    Body& b = g.add<Body>(shot);
    b.use_gravity = false;
    b.set_velocity({10, 0, 0});
    g.steps(50);
    EXPECT_NEAR(shot.position().x, 10, 1e-3f);  // straight through the target
    EXPECT_EQ(shot_ears.triggers, (std::vector<std::string>{"Target"}));
    EXPECT_EQ(target_ears.triggers, (std::vector<std::string>{"Shot"}));
    EXPECT_EQ(target_ears.contacts, (std::vector<std::string>{"Floor"}));
}

TEST(Triggers, AColliderTurnedIntoATriggerAtRunTime) {
    Ground g;
    Entity& gate = g.box("Gate", {2, 1, 0}, {0.5f, 2, 6}, "Environment");
    auto& gate_ears = g.add<Listener>(gate);
    Entity& u = g.unit("Runner", {0, 0, 0}, "Player");
    g.add<Walker>(u).velocity = {2, 0, 0};
    g.steps(50);
    EXPECT_LT(u.position().x, 1.5f);  // blocked
    EXPECT_EQ(gate_ears.contacts, (std::vector<std::string>{"Runner"}));
    gate.get<BoxCollider>()->is_trigger = true;
    g.steps(50);
    EXPECT_GT(u.position().x, 2.5f);
    EXPECT_EQ(gate_ears.triggers, (std::vector<std::string>{"Runner"}));
}

// Handlers that remove, deactivate and disable things while events are being delivered.
class Wrecker : public Behaviour {
    RECESS_BEHAVIOUR(Wrecker, Behaviour)
  public:
    void on_trigger(Entity& other) override {
        other.set_active(false);
        entity().get<Collider>()->set_enabled(false);
        world().remove(entity());
    }
    void on_contact(Entity& other) override {
        if (Body* b = other.get<Body>()) b->set_enabled(false);
        world().remove(other);
    }
};
RECESS_DEFINE_BEHAVIOUR(Wrecker)

TEST(Triggers, HandlersMayRemoveWhatTheyTouch) {
    Ground g;
    Entity& pit = g.box("Pit", {0, 0.5f, 0}, {3, 1, 6}, "Default", true);
    g.add<Wrecker>(pit);
    // All four reach the pit in the same step; the first entry removes it, and a removed
    // object takes part in no further event.
    for (int i = 0; i < 4; ++i) g.unit("U" + std::to_string(i), {-0.9f + 0.6f * i, 1, 0});
    Entity& crusher = g.box("Crusher", {8, 0.5f, 0}, {1, 1, 6});
    g.add<Wrecker>(crusher);
    g.unit("V", {8, 2, 0});
    g.steps(60);
    EXPECT_EQ(g.world->find("Pit"), nullptr);
    EXPECT_EQ(g.world->find("U0"), nullptr);  // switched off
    for (int i = 1; i < 4; ++i) {
        Entity* u = g.world->find("U" + std::to_string(i));
        ASSERT_NE(u, nullptr);
        EXPECT_NEAR(u->position().y, 0, 0.02f);  // fell through the trigger onto the floor
    }
    EXPECT_EQ(g.world->find("V"), nullptr);
    EXPECT_EQ(g.physics->collider_count(), 5u);  // floor, crusher, U1 to U3
}

// Positions and velocities of a busy scene, bit for bit.
uint64_t run_and_hash(int seed_shift) {
    Ground g;
    g.box("Wall", {6, 1, 0}, {0.2f, 2, 6}, "Environment");
    g.box("Ramp", {-4, 0.2f, 0}, {2, 0.4f, 6}, "Environment");
    std::vector<Entity*> things;
    for (int i = 0; i < 12; ++i) {
        Entity& u = g.unit("U" + std::to_string(i),
                           {-5 + i * 0.9f, 0.5f + (i % 3) * 0.7f, -1 + (i % 4) * 0.6f});
        g.add<Walker>(u).velocity = {((i + seed_shift) % 5 - 2) * 1.5f, 0, ((i % 3) - 1) * 0.5f};
        things.push_back(&u);
    }
    for (int i = 0; i < 6; ++i) {
        Entity& s =
            g.sphere("S" + std::to_string(i), {-3 + i * 1.1f, 3 + i * 0.3f, 0.2f * i}, 0.25f);
        g.add<Body>(s).mass = 0.5f + i;
        things.push_back(&s);
    }
    g.steps(300);
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](float f) {
        h ^= std::bit_cast<uint32_t>(f);
        h *= 1099511628211ull;
    };
    for (Entity* e : things) {
        Vec3 p = e->position();
        Quat q = e->rotation();
        Vec3 v = e->get<Body>()->velocity();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z}) mix(f);
    }
    return h;
}

TEST(Determinism, SameInputsGiveBitIdenticalRuns) {
    uint64_t first = run_and_hash(0);
    EXPECT_EQ(run_and_hash(0), first);
    EXPECT_NE(run_and_hash(1), first);  // the hash does see the motion
    EXPECT_EQ(run_and_hash(0), first);  // and another World in between left nothing behind
}

TEST(Content, BodiesAndCollidersLoadFromScenes) {
    PhysicsWorld w;
    LogCapture cap(w.world->log());
    ASSERT_TRUE(w.world->load_scene_now("yard"));
    Entity* u = w.world->find("Unit");
    ASSERT_NE(u, nullptr);
    Body* b = u->get<Body>();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->freeze_rotation_y);
    EXPECT_FALSE(b->use_gravity);
    auto* c = u->get<CapsuleCollider>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->height, 1.6f);
    EXPECT_EQ(c->centre, (Vec3{0, 0.8f, 0}));
    EXPECT_TRUE(w.world->find("Zone")->get<Collider>()->is_trigger);
    EXPECT_EQ(w.names(overlap_box(*w.world, {0, 0, 0}, {50, 50, 50}, LayerMask::everything())),
              (std::vector<std::string>{"Ground", "Unit", "Zone"}));
    // The broken numbers are reported and replaced, not simulated as they are.
    w.steps(2);
    EXPECT_EQ(cap.count("'Broken' SphereCollider: field 'radius' is out of range"), 1);
    EXPECT_EQ(cap.count("'Broken' Body: field 'mass' must be above 0"), 1);
    EXPECT_TRUE(std::isfinite(w.world->find("Broken")->position().y));
}

}  // namespace
}  // namespace recess::test
