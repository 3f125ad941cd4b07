/*
 * Works out each frame whether network 4's banner should be up, and calls the banner client when
 * that differs from what the SDK reports as showing. The first screen is found by name and then
 * held as a reference, so most of the work is a few cheap tests.
 */
#include "game/ads/first_screen_banner.h"

#include "engine/core/schema_codecs.h"
#include "engine/platform/ads/ad_platform.h"
#include "game/ads/ad_instances.h"
#include "game/ads/net4_ads.h"
#include "game/screens/screen_names.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(FirstScreenBanner)

void FirstScreenBanner::describe(Schema<FirstScreenBanner>& s) {
    s.field("panels", &FirstScreenBanner::panels);
}

void FirstScreenBanner::awake() {
    stand_down_if_duplicate(*this);
}

void FirstScreenBanner::start() {
    set_ad_instance(*this);
    world().keep_alive(entity());
}

void FirstScreenBanner::update() {
    Entity* screen = screen_.get();
    if (!screen && world().real_time() >= next_look_) {
        // Each scene brings its own screens; look again after a load, not every frame.
        next_look_ = world().real_time() + 0.25;
        screen = world().find(screens::FarstScren);
        screen_ = screen ? screen->ref() : EntityRef();
    }
    bool wanted = screen && screen->active_in_hierarchy() && !AdPlatform::get(world()).covered();
    // One active panel is enough to clear `wanted`; from then on the conditional gives null and
    // the remaining names cost no lookup.
    for (const std::string& name : panels)
        if (Entity* panel = wanted ? screen->find_child(name) : nullptr;
            panel && panel->active_self())
            wanted = false;
    Net4BannerClient* banner = ad_instance<Net4Banner>(world());
    if (!banner) banner = ad_instance<Net4AdsBanner>(world());
    if (!banner) return;
    Net4Sdk& sdk = AdPlatform::get(world()).net4();
    if (wanted == sdk.Banner.isShowing()) return;
    if (wanted) {
        // While no banner is loaded nothing is called, and the mismatch remains, so a later frame
        // shows it once loading is done.
        if (sdk.Banner.isLoaded()) banner->ShowBannerAd();
    } else {
        banner->HideBannerAd();
    }
}

}  // namespace recess
