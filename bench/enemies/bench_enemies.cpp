// A crowd engaging at once: N enemies on a street around one player, every one of them with
// the ENGAGE tactic, deciding, walking with their ground, wall and drop tests, and attacking.
// One frame of 1/60 s with the physics steps it holds. The scene is the same for every count
// (floor, player, sight, warm-up and timed frames); only the number of enemies changes. Every
// enemy sees the player from the start, so even the smallest crowd is fighting when the clock
// runs (with the default sight the rows farther out never noticed the player, and a small crowd
// measured idle enemies against a large one's fight). "per_enemy" is the frame's cost divided by
// the count and "vs_10" that cost against the ten-enemy crowd's, so a flat line of 1 means the
// crowd scales linearly.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/frame_step.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/body/health_system.h"
#include "game/body/unit_animator.h"
#include "game/camera/camera.h"
#include "game/enemies/enemies.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_wave_system.h"
#include "game/frame/frame.h"
#include "game/props/props.h"
#include "game/screens/screens.h"

namespace recess {
namespace {

using bench::kDt;
constexpr float kSight = 40;        // every enemy sees the player from where it starts
constexpr int kWarmUpFrames = 480;  // 8 s: even the farthest rows have closed in
constexpr int kTimedFrames = 600;   // 10 s of the fight, the same for every count

struct Crowd {
    std::unique_ptr<World> world;

    static void register_once() {
        static bool registered = false;
        if (!registered) {
            register_physics_types();
            register_frame_types();
            register_camera_types();
            register_screens_types();
            register_props_types();
            register_enemies_types();
            registered = true;
        }
    }

    // A World with physics and a floor of `size` (x and z) to fight on.
    static std::unique_ptr<World> street(Vec2 size) {
        register_once();
        auto world = std::make_unique<World>(WorldOptions{.log_to_stderr = false});
        world->add_service<PhysicsService>(*world);
        Entity& floor = world->create("Floor");
        floor.set_layer(11);
        floor.set_position({0, -0.5f, 0});
        floor.add<BoxCollider>().size = {size.x, 1, size.y};
        world->activate_new(floor);
        return world;
    }

    // A fighter the enemies go for: a kinematic capsule tagged "Player".
    static Entity& fighter(World& world, const std::string& name, Vec3 at) {
        Entity& f = world.create(name);
        f.set_tag("Player");
        f.set_layer(8);
        f.set_position(at);
        f.add<Body>().is_kinematic = true;
        auto& c = f.add<CapsuleCollider>();
        c.radius = 0.3f;
        c.height = 1.8f;
        c.centre = {0, 0.9f, 0};
        world.activate_new(f);
        return f;
    }

    explicit Crowd(int n) {
        world = street({200, 40});
        fighter(*world, "Player", {0, 0, 0});

        Entity& waves = world->create("EnemyWaveSystem");
        auto& w = waves.add<EnemyWaveSystem>();
        w.MaxAttackers = n;  // everyone engages
        EnemyWave wave;
        for (int i = 0; i < n; ++i) {
            // Rows of ten on either side of the player, spread in depth; 400 fit the floor.
            float side = i % 2 ? 1.0f : -1.0f;
            float x = side * (2.0f + static_cast<float>(i / 2 % 10) * 0.8f);
            float z = -15.0f + static_cast<float>(i / 20) * 1.5f;
            wave.EnemyList.emplace_back(&enemy(*world, "Enemy" + std::to_string(i), {x, 0, z}));
        }
        w.EnemyWaves.push_back(wave);
        world->activate_new(waves);
        // Let them notice the player, receive their tactics and close in.
        for (int i = 0; i < kWarmUpFrames; ++i) world->frame(kDt);
    }

    static Entity& enemy(World& world, const std::string& name, Vec3 at) {
        Entity& e = world.create(name);
        e.set_tag("Enemy");
        e.set_layer(9);
        e.set_position(at);
        auto& body = e.add<Body>();
        body.freeze_rotation_x = body.freeze_rotation_y = body.freeze_rotation_z = true;
        auto& c = e.add<CapsuleCollider>();
        c.radius = 0.3f;
        c.height = 1.8f;
        c.centre = {0, 0.9f, 0};
        e.add<HealthSystem>();
        auto& ai = e.add<EnemyAI>();
        ai.enableAI = true;
        ai.CollisionLayer = LayerMask::of(11);
        ai.CrowdLayer = LayerMask::of(9);  // as the shipped enemies: wait behind one ahead
        ai.lookaheadDistance = 0.3f;
        ai.sightDistance = kSight;
        DamageObject punch;
        punch.animTrigger = "EnemyPunch1";
        punch.damage = 1;
        punch.duration = 0.6f;
        ai.AttackList = {punch};
        world.create("Model", &e).add<UnitAnimator>();
        world.activate_new(e);
        return e;
    }
};

void BM_EnemiesEngaging(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Crowd crowd(n);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) crowd.world->frame(kDt);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetComplexityN(n);
    state.counters["per_enemy"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The smallest crowd runs first; the others are measured against it.
    static double per_enemy_at_10 = 0;
    const double per_enemy = seconds / (static_cast<double>(state.iterations()) * n);
    if (n == 10) per_enemy_at_10 = per_enemy;
    if (per_enemy_at_10 > 0) state.counters["vs_10"] = per_enemy / per_enemy_at_10;
}
BENCHMARK(BM_EnemiesEngaging)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

// The crowd above changes what each enemy does as it grows (at 400 most of them stand in line
// behind others). Here every enemy does the same work at every count: the enemies come in
// pairs, each pair round a fighter of its own, the pairs far enough apart never to meet, so a
// flat per-enemy cost across counts is the runtime's own scaling. "moving" and "attacking"
// are the shares of enemy-frames spent walking and in a blow, to show the work stays the same
// (the fighters' pacing is set outside the timed part).
struct Pairs {
    std::unique_ptr<World> world;
    std::vector<EnemyAI*> enemies;
    std::vector<std::pair<Entity*, Vec3>> fighters;  // each with the middle of its pacing

    // The fighters pace 2.5 m either way every 4 s, so their enemies walk after them as well
    // as strike.
    void pace(double t) {
        const float dx = 2.5f * static_cast<float>(std::sin(t * 3.14159265 / 2));
        for (auto& [f, at] : fighters) f->set_position(at + Vec3{dx, 0, 0});
    }

    explicit Pairs(int n) {
        world = Crowd::street({400, 200});

        Entity& waves = world->create("EnemyWaveSystem");
        auto& w = waves.add<EnemyWaveSystem>();
        w.MaxAttackers = n;
        EnemyWave wave;
        for (int pair = 0; pair < (n + 1) / 2; ++pair) {
            // A grid of 20 columns 9 m apart and rows 8 m apart: 200 pairs fit the floor.
            Vec3 at{-90.0f + static_cast<float>(pair % 20) * 9.0f, 0,
                    -80.0f + static_cast<float>(pair / 20) * 8.0f};
            Entity& fighter = Crowd::fighter(*world, "Player" + std::to_string(pair), at);
            fighters.emplace_back(&fighter, at);
            for (int side = 0; side < 2 && 2 * pair + side < n; ++side) {
                Vec3 from = at + Vec3{side ? 3.0f : -3.0f, 0, 0};
                Entity& e = Crowd::enemy(*world, "Enemy" + std::to_string(2 * pair + side), from);
                auto* ai = e.get<EnemyAI>();
                ai->target = fighter.ref();
                enemies.push_back(ai);
                wave.EnemyList.emplace_back(&e);
            }
        }
        w.EnemyWaves.push_back(wave);
        world->activate_new(waves);
        for (int i = 0; i < kWarmUpFrames; ++i) {
            pace(world->time());
            world->frame(kDt);
        }
    }
};

void BM_EnemyPairs(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Pairs pairs(n);
    double moving = 0, attacking = 0;
    for (auto _ : state) {
        pairs.world->frame(kDt);
        state.PauseTiming();
        pairs.pace(pairs.world->time());
        for (EnemyAI* ai : pairs.enemies) {
            UNITSTATE s = ai->enemyState;
            moving += s == UNITSTATE::WALK || s == UNITSTATE::RUN;
            attacking += s == UNITSTATE::ATTACK || s == UNITSTATE::PUNCH || s == UNITSTATE::KICK;
        }
        state.ResumeTiming();
    }
    const double enemy_frames = static_cast<double>(state.iterations()) * n;
    state.SetComplexityN(n);
    state.counters["per_enemy"] =
        benchmark::Counter(enemy_frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["moving"] = moving / enemy_frames;
    state.counters["attacking"] = attacking / enemy_frames;
}
BENCHMARK(BM_EnemyPairs)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
