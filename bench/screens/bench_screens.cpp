// The screens' and sounds' costs per request: a screen change on the shipped UI, a frame of the
// first screen with its banner, a frame of the pause's moves page, a switch of language, a flat
// sound, and a positional request dropped by its entry's interval (the common case while blows
// land).
#include <benchmark/benchmark.h>

#include "bench/frame_step.h"
#include "engine/app/app.h"
#include "engine/audio/audio.h"
#include "engine/core/schema_codecs.h"
#include "engine/platform/ads/ad_views.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_render.h"
#include "engine/ui/ui_text.h"
#include "game/ads/first_screen_banner.h"
#include "game/frame/audio_player.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "game/input/input.h"
#include "game/input/input_manager.h"
#include "game/input/touch_layout.h"
#include "game/menus/menus.h"
#include "game/props/props.h"
#include "game/screens/screens.h"
#include "game/screens/ui_manager.h"

using recess::bench::kDt;

namespace recess {
namespace {

WorldOptions quiet() {
    WorldOptions o;
    o.log_to_stderr = false;
    return o;
}

void register_all() {
    register_engine_types();
    register_game_types();
}

// Hides nine screens, shows the HUD and the touch controls with it, starts two fades.
void BM_ShowMenuOnShippedUI(benchmark::State& state) {
    register_all();
    World world(quiet());
    Entity& im = world.create("InputManager");
    im.add<InputManager>();
    world.activate_new(im);
    auto* ui = world.spawn("UI")->get<UIManager>();
    int n = 0;
    for (auto _ : state) {
        ui->ShowMenu(n++ % 2 ? screens::HUD : screens::FarstScren);
        if (n % 64 == 0) {
            state.PauseTiming();
            world.frame(kDt);  // lets the fades run out so they do not pile up
            for (int i = 0; i < 60; ++i) world.frame(kDt);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ShowMenuOnShippedUI);

// One frame of the shop screen: seven entries, their unlock pass with five open and one bought,
// the balance label and the coin label.
void BM_ShopFrame(benchmark::State& state) {
    register_all();
    World world(quiet());
    world.store().set("Best", 15000);
    world.store().set("Selected3", 3);
    auto* ui = world.spawn("UI")->get<UIManager>();
    ui->ShowMenu(screens::Shop);
    for (int i = 0; i < 60; ++i) world.frame(kDt);
    for (auto _ : state) world.frame(kDt);
}
BENCHMARK(BM_ShopFrame);

// A whole screen change as the player sees it: the show, then every frame until the fade is
// over (0.8 s at 60 frames a second), on the shipped UI.
void BM_ScreenChangeWithFade(benchmark::State& state) {
    register_all();
    World world(quiet());
    auto* ui = world.spawn("UI")->get<UIManager>();
    int n = 0;
    for (auto _ : state) {
        ui->ShowMenu(n++ % 2 ? screens::SETTINGS : screens::FarstScren);
        for (int i = 0; i < 50; ++i) world.frame(kDt);
    }
}
BENCHMARK(BM_ScreenChangeWithFade);

// One frame of the street's first screen as a returning player sees it, consent answered, with
// network 4's banner up (range 1) or with the banner kept away (range 0, for the ratio): the
// World's frame and the UI's draw list of a 1280x720 picture.
void BM_FirstScreenFrame(benchmark::State& state) {
    const bool banner = state.range(0) == 1;
    auto world = make_game_world(quiet());
    world->store().set("GDPR", 1);
    if (!world->load_scene_now("LEVEL 1")) {
        state.SkipWithError("LEVEL 1 did not load");
        return;
    }
    for (int i = 0; i < 240; ++i) world->frame(kDt);  // the banner has loaded and shows
    AdBannerView* view = world->find_first<AdBannerView>();
    if (!view) {
        state.SkipWithError("no banner");
        return;
    }
    if (!banner) {
        if (auto* keeper = world->find_first<FirstScreenBanner>()) keeper->set_enabled(false);
        view->entity().set_active(false);
    }
    for (auto _ : state) {
        world->frame(kDt);
        UiDrawList items = build_ui_draw_list(*world, 1280, 720);
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(BM_FirstScreenFrame)->Arg(1)->Arg(0);

// One frame of the pause with its MOVES page open (range 1) or of the plain pause (range 0, for
// the ratio), in the fight of the street, by keys: the World's frame and the UI's draw list of a
// 1280x720 picture. The page rebuilds its lines only when the device or the bindings change.
void BM_PauseMovesPageFrame(benchmark::State& state) {
    const bool moves = state.range(0) == 1;
    auto world = make_game_world(quiet());
    world->store().set("GDPR", 1);
    if (!world->load_scene_now("LEVEL 1")) {
        state.SkipWithError("LEVEL 1 did not load");
        return;
    }
    world->find_first<UIManager>()->ShowMenu(screens::HUD);
    if (auto* input = world->find_first<InputManager>()) input->inputType = INPUTTYPE::KEYBOARD;
    for (int i = 0; i < 60; ++i) world->frame(kDt);
    world->find_first<PauseGame>()->OpenPause();
    for (int i = 0; i < 30; ++i) world->frame(kDt);
    if (moves) {
        for (UITouchLayoutOpener* o : world->find_all<UITouchLayoutOpener>())
            if (o->editor == "MovesPage" && o->entity().active_in_hierarchy()) o->Open();
        for (int i = 0; i < 10; ++i) world->frame(kDt);
        if (!world->find("MovesPage")) {
            state.SkipWithError("no moves page");
            return;
        }
    }
    for (auto _ : state) {
        world->frame(kDt);
        UiDrawList items = build_ui_draw_list(*world, 1280, 720);
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(BM_PauseMovesPageFrame)->Arg(1)->Arg(0);

// A switch of language from SETTINGS' LANGUAGE row, English to Spanish and back, on the street
// with its whole UI built (every screen's labels, shown or hidden): every keyed label set again
// and "LanguageChanged" sent to every live object, then the next frame and draw list, where the
// texts the code writes follow. Ratio: against that frame alone (BM_SettingsFrame).
std::unique_ptr<World> street_at_settings() {
    auto world = make_game_world(quiet());
    world->store().set("GDPR", 1);
    if (!world->load_scene_now("LEVEL 1")) return nullptr;
    for (int i = 0; i < 60; ++i) world->frame(1.0f / 60);
    if (auto* ui = world->find_first<UIManager>()) ui->ShowMenu("SETTINGS");
    for (int i = 0; i < 60; ++i) world->frame(1.0f / 60);
    return world;
}

void BM_LanguageSwitch(benchmark::State& state) {
    auto world = street_at_settings();
    UiText* text = world ? ui_text(*world) : nullptr;
    if (!text) {
        state.SkipWithError("no street or no string tables");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        text->set_language(n++ % 2 ? "en" : "es");
        world->frame(1.0f / 60);
        UiDrawList items = build_ui_draw_list(*world, 1280, 720);
        benchmark::DoNotOptimize(items);
    }
    size_t labels = 0;
    world->each_entity([&](Entity& e) {
        for (auto& c : e.components()) labels += component_cast<UiLabel>(c.get()) != nullptr;
    });
    state.counters["labels"] = static_cast<double>(labels);
}
BENCHMARK(BM_LanguageSwitch);

void BM_SettingsFrame(benchmark::State& state) {
    auto world = street_at_settings();
    if (!world) {
        state.SkipWithError("no street");
        return;
    }
    for (auto _ : state) {
        world->frame(1.0f / 60);
        UiDrawList items = build_ui_draw_list(*world, 1280, 720);
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(BM_SettingsFrame);

AudioPlayer& shipped_player(World& world) {
    world.add_service<AudioService>(world);
    return *world.spawn("AudioPlayer")->get<AudioPlayer>();
}

void BM_FlatSound(benchmark::State& state) {
    register_all();
    World world(quiet());
    AudioPlayer& p = shipped_player(world);
    int n = 0;
    for (auto _ : state) {
        p.playSFX("PunchHit");
        if (++n % 32 == 0) {
            state.PauseTiming();
            p.source->stop();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_FlatSound);

void BM_ThrottledPositionalSound(benchmark::State& state) {
    register_all();
    World world(quiet());
    AudioPlayer& p = shipped_player(world);
    world.frame(0.5f);
    p.playSFXAtPosition("PunchHit", {1, 1, 0});  // plays; every later request is in the interval
    for (auto _ : state) p.playSFXAtPosition("PunchHit", {1, 1, 0});
}
BENCHMARK(BM_ThrottledPositionalSound);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
