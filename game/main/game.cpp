/*
 * Ties the game to the engine: one function registers the game's types, another gathers the game's
 * callbacks into a GameHooks, and a third builds a ready world from both. The types are registered
 * first, then the world is constructed, then the engine's services go in, and the game's own
 * install step comes last.
 */
#include "game/game.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/platform/ads/ad_platform.h"
#include "game/ads/ads.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/balance.h"
#include "game/camera/camera.h"
#include "game/camera/watch_camera.h"
#include "game/course/course.h"
#include "game/economy/economy.h"
#include "game/enemies/enemies.h"
#include "game/frame/frame.h"
#include "game/input/bindings.h"
#include "game/input/input.h"
#include "game/menus/house_ad_links.h"
#include "game/menus/menus_types.h"
#include "game/player/player.h"
#include "game/props/props.h"
#include "game/scenery/scenery.h"
#include "game/screens/screens.h"
#include "game/screens/watch_replay.h"

namespace recess {

void register_game_types() {
    register_frame_types();
    register_game_input_types();
    register_screens_types();
    register_economy_types();
    register_menus_types();
    register_props_types();
    register_ads_types();
    register_camera_types();
    register_enemies_types();
    register_player_types();
    register_course_types();
    register_scenery_types();
    register_autoplay_types();
}

// Declared by hand here, so a changed parameter list must be changed in both places or the link
// finds no definition.
void describe_content_names(ContentNames& n);  // content_names.cpp

GameHooks game_hooks() {
    GameHooks hooks;
    hooks.boot_scene = "boot";
    hooks.register_types = register_game_types;
    hooks.start_autoplay = start_autoplay;
    hooks.content_names = describe_content_names;
    hooks.balance = run_balance;
    // The menu bot's lines for each level won or lost and each purchase.
    hooks.is_progress_line = [](std::string_view line) {
        // A level line needs both the prefix and a result: "autoplay: level 3 won; ..." counts,
        // "autoplay: level 3 started" does not. A purchase counts on its prefix alone.
        constexpr std::string_view level = "autoplay: level ", bought = "autoplay: bought ";
        return (line.starts_with(level) && (line.find(" won;") != std::string_view::npos ||
                                            line.find(" lost;") != std::string_view::npos)) ||
               line.starts_with(bought);
    };
    hooks.recording_header = [](World& world) { return recording_controls(world); };
    // The replay of a defeat: the camera comes in on the fighter, the banner says what plays.
    hooks.watch_shown = [](World& world, double speed, InputDevice device) {
        put_watch_camera(world);
        if (auto* banner = world.find_first<WatchBanner>()) banner->Show(speed, device);
    };
    hooks.install = [](World& world, const AppOptions&) {
        AdPlatform::get(world);
        install_house_ad_links(world);
    };
    return hooks;
}

std::unique_ptr<World> make_game_world(const WorldOptions& options, const AppOptions& app) {
    register_engine_types();
    register_game_types();
    auto world = std::make_unique<World>(options);
    // The hooks live in this function, so the pointer handed to the services is valid only until
    // it returns. The install hook is called from here, once the services are in.
    const GameHooks hooks = game_hooks();
    install_engine_services(*world, app, false, nullptr, &hooks);
    if (hooks.install) hooks.install(*world, app);
    return world;
}

}  // namespace recess
