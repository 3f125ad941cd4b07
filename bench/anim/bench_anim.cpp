// Animator update for a street of units: 100 fighters on the real controllers, walking and
// attacking, as the game drives them. Per-unit cost = time / 100.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/frame_step.h"
#include "engine/anim/anim.h"
#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"

namespace recess {
namespace {

// Stands in for the unit animator: answers the clip events, does nothing with them.
class Sink : public Behaviour {
    RECESS_BEHAVIOUR(Sink, Behaviour)
  public:
    int calls = 0;
    static void describe(Schema<Sink>& s) {
        s.op("Check4Hit", &Sink::Count)
            .op("Ready", &Sink::Count)
            .op("PlaySFX", &Sink::Name)
            .op("AddForce", &Sink::Amount)
            .op("CamShake", &Sink::Amount);
    }
    void Count() { ++calls; }
    void Name(const std::string&) { ++calls; }
    void Amount(float) { ++calls; }
};
RECESS_DEFINE_BEHAVIOUR(Sink)

constexpr int kUnits = 100;
using bench::kDt;

struct Street {
    std::unique_ptr<World> world;
    AnimationService* service = nullptr;
    std::vector<Animator*> units;
    int frame = 0;

    Street() {
        register_anim_types();
        register_type<Sink>();
        world = std::make_unique<World>(WorldOptions{.log_to_stderr = false});
        service = &world->add_service<AnimationService>();
        for (int i = 0; i < kUnits; ++i) {
            Entity& e = world->create("unit");
            e.add<Sink>();
            auto& a = e.add<Animator>();
            a.controller.name = i % 4 == 0 ? "Player" : "Enemy";
            a.apply_root_motion = true;
            world->activate_new(e);
            units.push_back(&a);
        }
    }

    // What the controllers do in a frame: a speed every frame, an attack now and then.
    void drive() {
        ++frame;
        for (int i = 0; i < kUnits; ++i) {
            Animator& a = *units[i];
            int phase = (frame + i * 7) % 120;
            a.set_float("MovementSpeed", phase < 60 ? 3.0f : 0.0f);
            if (phase == 80) a.set_trigger(i % 4 == 0 ? "Punch1" : "EnemyPunch1");
            if (i % 4 == 0) a.set_bool("isGrounded", true);
        }
    }
};

void BM_AnimatorUpdate100(benchmark::State& state) {
    Street street;
    for (auto _ : state) {
        street.drive();
        street.service->on_animate(*street.world, kDt);
    }
    state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_AnimatorUpdate100);

// The same with every figure's pose read, as the renderer does each frame.
void BM_AnimatorUpdateAndPose100(benchmark::State& state) {
    Street street;
    float sink = 0;
    for (auto _ : state) {
        street.drive();
        street.service->on_animate(*street.world, kDt);
        for (Animator* a : street.units) sink += a->pose()->hips_offset.y;
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_AnimatorUpdateAndPose100);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
