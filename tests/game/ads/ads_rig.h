#pragma once
// The shipped ad services (rotation and clients) over the local ad platform with fast, test-set
// networks; the shipped views and build settings.
#include <memory>

#include "engine/core/world.h"
#include "engine/input/input_service.h"
#include "engine/platform/ads/ad_platform.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "game/ads/ad_dispatch.h"
#include "game/ads/ads.h"
#include "game/frame/progress_keys.h"
#include "game/input/input.h"
#include "tests/engine/platform/ads/ad_rig.h"

namespace recess::test {

struct AdsRig {
    std::unique_ptr<World> world;
    AdPlatform* platform = nullptr;

    static AdPlatformSettings fast(float latency = 0.1f) { return AdRig::settings(latency, 0.5f); }

    explicit AdsRig(AdPlatformSettings s = fast(), WorldOptions options = {.log_to_stderr = false},
                    bool first_launch = true) {
        register_ui_types();
        register_game_input_types();
        register_ads_types();
        world = std::make_unique<World>(std::move(options));
        world->add_service<InputService>();
        world->add_service<UiEventService>(*world);
        if (!first_launch) world->store().set(kAdsLaunchedKey, 1);
        platform = &AdPlatform::install(*world, std::move(s));
    }

    // The rotation components and the clients, as the level scene brings them.
    Entity* services() { return world->spawn("Ads/AdServices", Vec3{}, Quat::identity()); }

    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) world->frame(dt);
    }
    void seconds(float t, float dt = 0.02f) { frames(static_cast<int>(t / dt + 0.5f), dt); }
    // Starts the services and waits until every network has an ad loaded.
    void start_all() {
        services();
        seconds(3.0f);
    }

    int ads() const { return world->store().get(keys::ADS); }
    int shows(int network) { return platform->network(network).stats().shows; }
    std::vector<int> all_shows() { return {shows(1), shows(2), shows(3), shows(4)}; }
    // Waits for the close button as a player does and taps it.
    void close_ad() {
        for (int i = 0; i < 200 && platform->covered(); ++i) {
            frames(1);
            Entity* view = platform->interstitial_view();
            Entity* close = view ? view->find_descendant("Close") : nullptr;
            if (close && close->active_in_hierarchy()) {
                frames(1);  // the UI lays out what was just switched on
                tap_ui(*world, *close);
            }
        }
    }
};

}  // namespace recess::test
