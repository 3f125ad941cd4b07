// The cost of a physics step with many walking units, and of single overlap and ray queries
// in such a scene.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace recess {
namespace {

// Walks along x and turns round every two seconds, as units pacing a street would.
class Pacer : public Behaviour {
    RECESS_BEHAVIOUR(Pacer, Behaviour)
  public:
    float speed = 2;
    int steps = 0;
    Body* body = nullptr;
    void start() override { body = entity().get<Body>(); }
    void fixed_update() override {
        if (++steps % 100 == 0) speed = -speed;
        Vec3 v = body->velocity();
        body->set_velocity({speed, v.y, 0});
    }
};
RECESS_DEFINE_BEHAVIOUR(Pacer)

struct Yard {
    explicit Yard(int units, float speed = 2) {
        register_physics_types();
        world = std::make_unique<World>(WorldOptions{.log_to_stderr = false});
        world->add_service<PhysicsService>(*world);
        int env = world->project().layers.index_of("Environment");
        int enemy = world->project().layers.index_of("Enemy");
        Entity& floor = world->create("Floor");
        floor.set_local_position({0, -0.5f, 0});
        floor.set_layer(env);
        floor.add<BoxCollider>().size = {400, 1, 40};
        world->activate_new(floor);
        for (int i = 0; i < units; ++i) {
            Entity& u = world->create("Unit");
            u.set_layer(enemy);
            // Rows along x two metres apart, so pacing units do not run into each other.
            u.set_local_position({(i % 10) * 2.0f - 10, 0.01f, (i / 10) * 1.5f - 15});
            Body& b = u.add<Body>();
            b.freeze_rotation_x = b.freeze_rotation_y = b.freeze_rotation_z = true;
            auto& c = u.add<CapsuleCollider>();
            c.radius = 0.3f;
            c.height = 1.8f;
            c.centre = {0, 0.9f, 0};
            u.add<Pacer>().speed = speed;
            world->activate_new(u);
        }
        mask = LayerMask::of(env).with(enemy);
        environment = LayerMask::of(env);
        for (int i = 0; i < 50; ++i) world->frame(Clock::kFixedStep);  // land and settle
    }
    std::unique_ptr<World> world;
    LayerMask mask, environment;
};

void BM_Step(benchmark::State& state) {
    Yard yard(static_cast<int>(state.range(0)));
    for (auto _ : state) yard.world->frame(Clock::kFixedStep);  // exactly one physics step
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Step)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond)->Complexity();

// The floor for the one above: Bullet alone, its own world, broadphase and solver, with the
// same floor and capsules pacing the same way, stepped once a pass. BM_Step / BM_BulletStep at
// the same count is what the runtime costs on top of Bullet.
struct BulletYard {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floor_shape{btVector3(200, 0.5f, 20)};
    btCapsuleShape unit_shape{0.3f, 1.2f};
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<float> speeds;
    int steps = 0;

    explicit BulletYard(int units) {
        world.setGravity(btVector3(0, -9.81f, 0));
        add(&floor_shape, 0, btVector3(0, -0.5f, 0));
        for (int i = 0; i < units; ++i) {
            btRigidBody* b =
                add(&unit_shape, 70, btVector3((i % 10) * 2.0f - 10, 0.91f, (i / 10) * 1.5f - 15));
            b->setAngularFactor(0);
            b->setActivationState(DISABLE_DEACTIVATION);
            speeds.push_back(2);
        }
        for (int i = 0; i < 50; ++i) step();  // land and settle
    }
    ~BulletYard() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    btRigidBody* add(btCollisionShape* shape, float mass, btVector3 at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        motions.push_back(
            std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        bodies.push_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, motions.back().get(), shape, inertia)));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    void step() {
        bool turn = ++steps % 100 == 0;
        for (size_t i = 1; i < bodies.size(); ++i) {
            float& v = speeds[i - 1];
            if (turn) v = -v;
            btVector3 now = bodies[i]->getLinearVelocity();
            bodies[i]->setLinearVelocity(btVector3(v, now.y(), 0));
        }
        world.stepSimulation(Clock::kFixedStep, 0);
    }
};

void BM_BulletStep(benchmark::State& state) {
    BulletYard yard(static_cast<int>(state.range(0)));
    for (auto _ : state) yard.step();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BulletStep)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond)->Complexity();

// A hit box in front of a unit at chest height, as an attack's hit test makes.
void BM_OverlapBox(benchmark::State& state) {
    Yard yard(50, 0);  // standing still, so the query meets what it aims at
    size_t found = 0;
    for (auto _ : state) {
        auto hits = overlap_box(*yard.world, {-10.5f, 1, -15}, {0.5f, 0.5f, 1}, yard.mask);
        found += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapBox);

// A wall test beside a unit's knees.
void BM_OverlapSphere(benchmark::State& state) {
    Yard yard(50, 0);  // standing still, so the query meets what it aims at
    size_t found = 0;
    for (auto _ : state) found += check_sphere(*yard.world, {-9.5f, 0.4f, -15}, 0.3f, yard.mask);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphere);

// A ground test under a unit's feet.
void BM_OverlapCapsule(benchmark::State& state) {
    Yard yard(50, 0);  // standing still, so the query meets what it aims at
    size_t found = 0;
    for (auto _ : state) {
        auto hits = overlap_capsule(*yard.world, {-10, 0.9f, -15}, {-10, 0.2f, -15}, 0.3f,
                                    yard.environment);
        found += hits.size();
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapCapsule);

// A drop test ahead of a unit, and a ray across the rows that meets a unit.
void BM_RayDown(benchmark::State& state) {
    Yard yard(50, 0);  // standing still, so the query meets what it aims at
    size_t found = 0;
    for (auto _ : state)
        found +=
            ray_cast(*yard.world, {-9.5f, 0.3f, -15}, {0, -1, 0}, 1, yard.environment).has_value();
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayDown);

void BM_RayAcross(benchmark::State& state) {
    Yard yard(50, 0);  // standing still, so the query meets what it aims at
    size_t found = 0;
    for (auto _ : state)
        found += ray_cast(*yard.world, {-10, 1, -20}, {0, 0, 1}, 30, yard.mask).has_value();
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayAcross);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
