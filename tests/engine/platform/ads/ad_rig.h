#pragma once
// A World with the local ad platform over the shipped ad views, with settings of the test's.
#include <memory>

#include "engine/core/world.h"
#include "engine/input/input_service.h"
#include "engine/platform/ads/ad_platform.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_text.h"

namespace recess::test {

// Taps the middle of an object as a finger would, where the UI was drawn.
inline bool tap_ui(World& world, Entity& e) {
    UiPlacement place;
    auto* ui = world.service<UiEventService>();
    if (!ui || !ui_placement(e, ui->screen_size(), place)) return false;
    float x, y, w, h;
    place.screen_bounds(x, y, w, h);
    Vec2 at{x + w / 2, y + h / 2};
    ui->pointer_down(0, at);
    ui->pointer_up(0, at);
    return true;
}

struct AdRig {
    std::unique_ptr<World> world;
    AdPlatform* platform = nullptr;

    // Every network: `latency` real seconds to start and to load, always filled.
    static AdPlatformSettings settings(float latency = 0.1f, float countdown = 1.0f) {
        AdPlatformSettings s;
        s.close_countdown = countdown;
        for (int n = 1; n <= 4; ++n) {
            AdNetworkSettings net;
            net.name = "Network " + std::to_string(n);
            net.init_latency = net.load_latency = latency;
            s.networks.push_back(net);
        }
        HouseAd ad;
        ad.title = "TEST AD";
        ad.text = "first line\nsecond line";
        ad.glyph = "!";
        s.house_ads.push_back(ad);
        return s;
    }

    explicit AdRig(AdPlatformSettings s = settings()) {
        register_ui_types();
        register_platform_ads_types();
        world = std::make_unique<World>(WorldOptions{.log_to_stderr = false});
        world->add_service<InputService>();
        world->add_service<UiEventService>(*world);
        world->add_service<UiText>(*world);  // the shipped texts: the countdown, the privacy line
        platform = &AdPlatform::install(*world, std::move(s));
    }

    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) world->frame(dt);
    }
    void seconds(float t, float dt = 0.02f) { frames(static_cast<int>(t / dt + 0.5f), dt); }

    bool tap(Entity& e) { return tap_ui(*world, e); }
    Entity* close_button() {
        Entity* view = platform->interstitial_view();
        return view ? view->find_descendant("Close") : nullptr;
    }
};

}  // namespace recess::test
