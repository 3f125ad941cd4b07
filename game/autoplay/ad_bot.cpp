/*
 * Handles one ad at a time, with ad_ as the state: while it refers to a live, active ad the update
 * only waits for the close button and taps its centre through the UI event service. A new ad is
 * logged and sends the entity's other parts to rest; its end wakes them before the next one is
 * looked for.
 */
#include "game/autoplay/ad_bot.h"

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_event_service.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(AdBot)

namespace {

// The root of the full-screen ad the local networks draw.
constexpr const char* kAdView = "AdInterstitial";
// The tag reads "Ad · <network>".
constexpr const char* kTagPrefix = "Ad \xC2\xB7 ";

}  // namespace

void AdBot::describe(Schema<AdBot>& s) {
    s.field("reaction", &AdBot::reaction).field("ads_seen", &AdBot::ads_seen);
}

// Only parts that were enabled are noted, so one that was already off stays off afterwards. A part
// destroyed meanwhile yields null and is skipped.
void AdBot::rest_other_parts(bool rest) {
    if (rest) {
        for (auto& c : entity().components())
            if (c.get() != this && c->enabled()) {
                resting_.emplace_back(c.get());
                c->set_enabled(false);
            }
        return;
    }
    for (auto& ref : resting_)
        if (Behaviour* b = ref.get()) b->set_enabled(true);
    resting_.clear();
}

void AdBot::update() {
    Entity* ad = ad_.get();
    if (ad && !ad->active_in_hierarchy()) ad = nullptr;
    if (!ad) {
        // The id stays valid after the entity is gone, which tells an ad that ended from none at
        // all.
        if (ad_.id().valid()) {
            ad_ = EntityRef();
            rest_other_parts(false);
        }
        ad = world().find(kAdView);
        if (!ad) return;
        ad_ = ad;
        close_seen_at_ = -1;
        ++ads_seen;
        std::string network = "an unnamed network";
        if (Entity* tag = ad->find_descendant("Tag"))
            if (auto* label = tag->get<UiLabel>(); label && label->text.starts_with(kTagPrefix))
                network = label->text.substr(std::string(kTagPrefix).size());
        networks_.push_back(network);
        log().info("autoplay: ad " + std::to_string(ads_seen) + " shown by " + network);
        rest_other_parts(true);
    }
    Entity* close = ad->find_descendant("Close");
    if (!close || !close->active_in_hierarchy()) return;
    // Real time: the game behind the ad stands still.
    const double now = world().real_time();
    // With a reaction of 0.4, a button first seen at 10.0 is tapped from about 10.4.
    if (close_seen_at_ < 0) close_seen_at_ = now;
    if (now - close_seen_at_ < reaction) return;
    UiEventService* events = ui_events(world());
    UiPlacement place;
    if (!events || !ui_placement(*close, events->screen_size(), place)) return;
    const Vec2 at = place.to_screen(place.local.center());
    events->pointer_down(0, at);
    events->pointer_up(0, at);
    close_seen_at_ = now;  // if the tap was lost, try again after another pause
}

}  // namespace recess
