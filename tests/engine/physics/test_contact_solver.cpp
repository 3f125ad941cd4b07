/*
 * Checks that ContactSolver moves bodies exactly as Bullet's sequential impulse solver does. Two
 * identical crowds are built, one per solver, and pushed together for 300 steps; then the position
 * and velocity of each body are compared without tolerance. Everything else in the two worlds is
 * the same, with no random input, so a difference points to the solver.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/contact_solver.h"

namespace recess::sim {
namespace {

// A crowd of capsules on a box floor, every one pushed toward the middle each step, in a Bullet
// world with the given solver; `friction` on every surface.
struct Crowd {
    Crowd(std::unique_ptr<btConstraintSolver> s, float friction) : solver(std::move(s)) {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, solver.get(),
                                                          &config);
        world->setGravity({0, -9.81f, 0});
        floor_object.setCollisionShape(&floor_shape);
        // The floor box is 0.5 in half height, so its centre at -0.5 puts the top surface at y 0.
        floor_object.setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
        floor_object.setFriction(friction);
        world->addCollisionObject(&floor_object);
        for (int i = 0; i < 40; ++i) {
            btVector3 inertia;
            capsule.calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &capsule, inertia);
            info.m_friction = friction;
            // The start positions depend on i alone, so both crowds begin alike; body 0 starts at
            // (2, 0.9, 0). A capsule of radius 0.3 and cylinder height 1.2 is 1.8 tall, so 0.9
            // stands it on the floor.
            info.m_startWorldTransform = btTransform(
                btQuaternion::getIdentity(),
                {std::cos(float(i)) * (2.0f + 0.1f * i), 0.9f, std::sin(float(i)) * 1.5f});
            auto body = std::make_unique<btRigidBody>(info);
            // No rotation keeps the capsules upright, and no deactivation keeps each body in the
            // solver's work for the whole run.
            body->setAngularFactor(0);
            body->setActivationState(DISABLE_DEACTIVATION);
            world->addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
    }
    // The bodies and the floor are declared after the world and so are destroyed before it. They
    // are removed first, or the world would be left with pointers to dead objects.
    ~Crowd() {
        for (auto& b : bodies) world->removeRigidBody(b.get());
        world->removeCollisionObject(&floor_object);
    }
    void steps(int n) {
        for (int k = 0; k < n; ++k) {
            for (auto& b : bodies) {
                btVector3 in = -b->getWorldTransform().getOrigin();
                in.setY(0);
                // A body at (3, 0.9, 4) is 5 from the middle and gets (-1.2, 0, -1.6), a speed of
                // 2. Very near the middle there is no direction to normalise, so the push is zero.
                // The vertical speed is kept for gravity.
                btVector3 v = in.length() > 1e-3f ? in.normalized() * 2.0f : btVector3(0, 0, 0);
                v.setY(b->getLinearVelocity().y());
                b->setLinearVelocity(v);
            }
            // With zero substeps Bullet takes a single step of just the time given, with no
            // leftover time and no interpolation.
            world->stepSimulation(0.02f, 0, 0.02f);
        }
    }

    // Members are created in this order: the dispatcher needs the configuration, and the world
    // needs everything above it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape floor_shape{{20, 0.5f, 20}};
    btCollisionObject floor_object;
    btCapsuleShape capsule{0.3f, 1.2f};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

void expect_same_motion(float friction) {
    Crowd bullet(std::make_unique<btSequentialImpulseConstraintSolver>(), friction);
    Crowd ours(std::make_unique<ContactSolver>(), friction);
    bullet.steps(300);
    ours.steps(300);
    int touching = 0;
    for (int i = 0; i < bullet.dispatcher.getNumManifolds(); ++i)
        touching += bullet.dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0;
    // Manifolds can exist without contacts, so only those with some are counted. The floor
    // accounts for at most 40 of them, so more than 60 means that over 20 pairs of capsules touch.
    ASSERT_GT(touching, 60) << "the crowd should be pressed together";
    for (size_t i = 0; i < bullet.bodies.size(); ++i) {
        const btVector3 p = bullet.bodies[i]->getWorldTransform().getOrigin();
        const btVector3 q = ours.bodies[i]->getWorldTransform().getOrigin();
        const btVector3 v = bullet.bodies[i]->getLinearVelocity();
        const btVector3 w = ours.bodies[i]->getLinearVelocity();
        for (int k = 0; k < 3; ++k) {
            // Exact equality means that even a change in the order of the solver's arithmetic can
            // fail here, since rounding differences grow over 300 steps.
            EXPECT_EQ(p[k], q[k]) << "body " << i << " axis " << k;
            EXPECT_EQ(v[k], w[k]) << "body " << i << " axis " << k;
        }
    }
}

TEST(ContactSolver, FrictionlessCrowdMovesExactlyAsWithBulletsOwnSolver) {
    expect_same_motion(0);
}

// Bullet multiplies the friction of the two surfaces, so each contact works with 0.5 * 0.5 = 0.25.
TEST(ContactSolver, WithFrictionItSolvesAsBulletDoes) {
    expect_same_motion(0.5f);
}

}  // namespace
}  // namespace recess::sim
