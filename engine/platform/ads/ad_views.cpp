#include "engine/platform/ads/ad_views.h"

#include <cmath>

#include "engine/core/schema_codecs.h"
#include "engine/input/input.h"
#include "engine/platform/ads/ad_platform.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_text.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(AdInterstitialView)
RECESS_DEFINE_BEHAVIOUR(AdBannerView)

void AdInterstitialView::describe(Schema<AdInterstitialView>& s) {
    s.field("countdown", &AdInterstitialView::countdown)
        .field("title", &AdInterstitialView::title)
        .field("text", &AdInterstitialView::text)
        .field("action", &AdInterstitialView::action)
        .field("tag", &AdInterstitialView::tag)
        .field("privacy", &AdInterstitialView::privacy)
        .field("timer", &AdInterstitialView::timer)
        .field("panel", &AdInterstitialView::panel)
        .field("picture", &AdInterstitialView::picture)
        .field("glyph", &AdInterstitialView::glyph)
        .field("band", &AdInterstitialView::band)
        .field("close_button", &AdInterstitialView::close_button)
        .field("action_button", &AdInterstitialView::action_button);
    s.op("Close", &AdInterstitialView::Close).op("Click", &AdInterstitialView::Click);
}

void AdInterstitialView::start() {
    if (!begun_) begin();
}

void AdInterstitialView::begin() {
    begun_ = true;
    remaining_ = countdown;
    if (Entity* close = close_button.get()) close->set_active(remaining_ <= 0);
    refresh_timer();
}

void AdInterstitialView::update() {
    if (!begun_ || remaining_ <= 0) return;
    // Real time: the game behind the ad is paused.
    remaining_ -= world().clock().real_delta_time;
    if (remaining_ <= 0) {
        if (Entity* close = close_button.get()) {
            close->set_active(true);
            // Return or the pad's A closes the ad as a tap on the button does.
            ui_set_selected(world(), close);
        }
    }
    refresh_timer();
}

// After the frame's updates, so the key that closes the ad is not also taken by a screen behind
// it that looks again once the ad is gone.
void AdInterstitialView::late_update() {
    if (!closable()) return;
    // The back key (Escape, the pad's B) closes the ad once it may be closed, as a phone's back
    // button does.
    const Input in(world());
    if (in.key_down(Key::Escape) || in.key_down(Key::PadB)) Close();
}

void AdInterstitialView::refresh_timer() {
    UiLabel* t = timer.get();
    if (!t) return;
    int left = static_cast<int>(std::ceil(remaining_));
    t->text = left > 0 ? tr(world(), "close_in_n", {{"n", std::to_string(left)}}) : "";
}

void AdInterstitialView::Close() {
    // A tap that somehow reaches a hidden button must not end the ad early.
    if (!begun_ || !closable()) return;
    AdPlatform& platform = AdPlatform::get(world());
    if (platform.interstitial_view() == &entity()) platform.close_interstitial();
}

void AdInterstitialView::Click() {
    AdPlatform& platform = AdPlatform::get(world());
    if (platform.interstitial_view() == &entity()) platform.click_interstitial();
}

void AdBannerView::describe(Schema<AdBannerView>& s) {
    s.field("title", &AdBannerView::title)
        .field("text", &AdBannerView::text)
        .field("tag", &AdBannerView::tag)
        .field("strip", &AdBannerView::strip)
        .field("band", &AdBannerView::band);
    s.op("Click", &AdBannerView::Click);
}

void AdBannerView::Click() {
    AdPlatform::get(world()).click_banner(entity());
}

}  // namespace recess
