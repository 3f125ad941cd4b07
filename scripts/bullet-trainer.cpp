// The scene scripts/bullet-build profiles Bullet on: a street's worth of work, a floor, walls,
// boxes, capsule units with their rotation locked walking into each other and onto the boxes,
// a few balls, ground rays; stepped at 60 Hz, as the game does.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>
// Builds the world once, then runs 3000 steps, 50 simulated seconds, of steering, stepping and ray
// casts. Nothing is measured or printed here and the ray results go unread: the work itself is the
// product. Nothing is random, so each run sets up and steers by the same rules.
int main() {
    btDefaultCollisionConstructionInfo info;
    btDefaultCollisionConfiguration config(info);
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    // Bullet keeps raw pointers to shapes and objects, so these vectors own them; shapes come
    // first and so are destroyed after the objects that use them.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    auto add_static = [&](btVector3 half, btVector3 at) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        shapes.back()->setMargin(0.04f);
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        // With forced AABB updates off, a sleeping object's bounds are not recomputed each step,
        // which suits objects that never move.
        o->setActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(o.get(), 1, -1);
        statics.push_back(std::move(o));
    };
    // The first vector holds half extents: a floor 0.5 half thick, centred at y -0.5, has its top
    // at y 0.
    add_static({100, 0.5f, 10}, {0, -0.5f, 0});
    add_static({0.5f, 2, 10}, {-30, 2, 0});
    add_static({0.5f, 2, 10}, {30, 2, 0});
    for (int i = 0; i < 8; ++i)
        add_static({0.4f, 0.4f, 0.4f}, {i * 6.0f - 21, 0.4f, (i % 3) - 1.0f});
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    shapes.push_back(std::make_unique<btCapsuleShape>(0.3f, 1.2f));
    btCollisionShape* capsule = shapes.back().get();
    shapes.push_back(std::make_unique<btSphereShape>(0.2f));
    btCollisionShape* ball = shapes.back().get();
    for (int i = 0; i < 120; ++i) {
        // Every tenth body is a ball: 12 balls and 108 capsules.
        bool sphere = i % 10 == 9;
        btCollisionShape* s = sphere ? ball : capsule;
        btVector3 inertia(0, 0, 0);
        s->calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, s, inertia);
        ci.m_friction = 0;
        ci.m_restitution = 0;
        // Rows of 20 along x, six rows along z. A capsule reaches 0.6 + 0.3 = 0.9 below its
        // centre, so at 0.95 it starts just above the floor; rows 0.5 apart are closer than its
        // 0.6 width, so contacts exist from the start.
        ci.m_startWorldTransform = btTransform(
            btQuaternion::getIdentity(),
            btVector3((i % 20) * 1.2f - 12, 0.95f + (i / 20) * 0.01f, (i / 20) * 0.5f - 1.5f));
        auto b = std::make_unique<btRigidBody>(ci);
        // Keeps each body simulated throughout; bodies that fell asleep would drop out of the
        // load.
        b->setActivationState(DISABLE_DEACTIVATION);
        if (!sphere) b->setAngularFactor(btVector3(0, 0, 0));
        // Swept tests start only above 0.3 of motion in one step, 18 units a second at 60 Hz;
        // walking at 3 covers 0.05.
        b->setCcdMotionThreshold(0.3f);
        b->setCcdSweptSphereRadius(0.24f);
        world.addRigidBody(b.get(), 1, -1);
        bodies.push_back(std::move(b));
    }
    for (int step = 0; step < 3000; ++step) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            btRigidBody& b = *bodies[i];
            btVector3 at = b.getWorldTransform().getOrigin();
            // Targets swap sides every 120 steps, and neighbours by index head opposite ways, so
            // they meet. Body 3 aims at 8 + 3 = 11 first, then at -8 + 3 = -5.
            float target = ((step / 120 + i) % 2 ? 8.0f : -8.0f) + (i % 7);
            float vx = at.x() < target ? 3.0f : -3.0f;
            btVector3 v = b.getLinearVelocity();
            // The vertical speed is carried over, or gravity and the upward push below would be
            // wiped out each step.
            b.setLinearVelocity(
                btVector3(vx, v.y(), (i % 3 == 0 && step % 200 < 20) ? 1.0f : 0.0f));
            // On a mass of 1 for one step this adds 400 / 60, about 6.7 units a second upwards.
            // Each body gets it once in 300 steps, on its own step.
            if (step % 300 == (int)i % 300) b.applyCentralForce(btVector3(0, 400, 0));
        }
        // Zero substeps makes Bullet advance exactly once by the given time, with no accumulating
        // or interpolating.
        world.stepSimulation(1.0f / 60, 0, 1.0f / 60);
        for (size_t i = 0; i < bodies.size(); i += 4) {
            btVector3 from = bodies[i]->getWorldTransform().getOrigin();
            btCollisionWorld::ClosestRayResultCallback ray(from, from - btVector3(0, 2, 0));
            world.rayTest(from, from - btVector3(0, 2, 0), ray);
        }
    }
    // The vectors are destroyed before the world, which was declared earlier, so the objects are
    // taken out first and its destructor meets no dangling pointers.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
    return 0;
}
