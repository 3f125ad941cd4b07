// A frame of the game's ad side: the four clients and both rotations idle, with and without an
// interstitial on screen (its countdown running, the pause in force), against an empty frame
// of the same World as the baseline. Also the ad's share of the UI draw list.
#include <benchmark/benchmark.h>

#include "bench/frame_step.h"
#include "engine/core/world.h"
#include "engine/input/input_service.h"
#include "engine/platform/ads/ad_platform.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "game/ads/ad_dispatch.h"
#include "game/ads/ads.h"
#include "game/input/input.h"

namespace recess {
namespace {

using bench::kDt;

std::unique_ptr<World> make_world(bool with_ads, bool with_interstitial) {
    register_ui_types();
    register_game_input_types();
    register_ads_types();
    WorldOptions o;
    o.log_to_stderr = false;
    auto world = std::make_unique<World>(o);
    world->add_service<InputService>();
    world->add_service<UiEventService>(*world);
    AdPlatformSettings s = load_ad_platform_settings(*world);
    s.close_countdown = 1e9f;  // the ad stays up, counting down, for the whole run
    AdPlatform::install(*world, s);
    if (!with_ads) return world;
    world->spawn("Ads/AdServices", Vec3{}, Quat::identity());
    for (int i = 0; i < 240; ++i) world->frame(kDt);  // every network has loaded
    if (with_interstitial) {
        world->store().set("ADS", 1);
        dispatch_ad(*world);
    }
    return world;
}

void BM_FrameBaseline(benchmark::State& state) {
    auto world = make_world(false, false);
    for (auto _ : state) world->frame(kDt);
}
BENCHMARK(BM_FrameBaseline);

void BM_FrameClientsIdle(benchmark::State& state) {
    auto world = make_world(true, false);
    for (auto _ : state) world->frame(kDt);
}
BENCHMARK(BM_FrameClientsIdle);

void BM_FrameWithInterstitial(benchmark::State& state) {
    auto world = make_world(true, true);
    if (!AdPlatform::get(*world).covered()) state.SkipWithError("no interstitial on screen");
    for (auto _ : state) world->frame(kDt);
}
BENCHMARK(BM_FrameWithInterstitial);

// What the renderer is handed for the ad on a 1280 × 720 screen, once per drawn frame.
void BM_InterstitialDrawList(benchmark::State& state) {
    auto world = make_world(true, true);
    UiDrawList list;
    for (auto _ : state) {
        build_ui_draw_list(*world, 1280, 720, list);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["items"] = static_cast<double>(list.size());
}
BENCHMARK(BM_InterstitialDrawList);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
