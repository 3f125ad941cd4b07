/*
 * Drives network 1's SDK for one surviving component. start() passes on the consent answer,
 * initialises the SDK and schedules the first load; from then on each closed interstitial requests
 * the next. The show and banner methods forward to the SDK, and a click on the banner destroys it.
 */
#include "game/ads/net1_ads.h"

#include "engine/core/schema_codecs.h"
#include "engine/platform/ads/ad_platform.h"
#include "engine/platform/ads/net1_sdk.h"
#include "game/ads/ad_settings.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(Net1)

void Net1::describe(Schema<Net1>& s) {
    s.op("RequestInterstitial", &Net1::RequestInterstitial)
        .op("showInterstitial", &Net1::showInterstitial)
        .op("InterstitialAdClosedEvent", &Net1::InterstitialAdClosedEvent)
        .op("RequestBanner", &Net1::RequestBanner)
        .op("showBanner", &Net1::showBanner)
        .op("hideBanner", &Net1::hideBanner)
        .op("destroyBanner", &Net1::destroyBanner)
        .op("BannerAdClickedEvent", &Net1::BannerAdClickedEvent);
}

void Net1::awake() {
    stand_down_if_duplicate(*this);
}

void Net1::start() {
    world().keep_alive(entity());
    set_ad_instance(*this);
    install_ad_pause(world());
    Net1Sdk& sdk = AdPlatform::get(world()).net1();
    // SDKs want the consent answer before they start.
    consent_.check(world(), [&](bool c) { sdk.setConsent(c); });
    sdk.init(ad_settings(world()).net1AppKey,
             {"rewardedvideo", "interstitial", "offerwall", "banner"});
    // The string is the op name given in describe(), so the two must be renamed together.
    schedule("RequestInterstitial", 2.0f);
    closed_ = sdk.onInterstitialAdClosedEvent.subscribe([this] { InterstitialAdClosedEvent(); });
}

void Net1::update() {
    // The relay starts at -1, so start() passes the first answer whatever it is. If that was 0 and
    // the player then agrees, one call here passes true, and later frames pass nothing until the
    // answer changes again.
    consent_.check(world(), [&](bool c) { AdPlatform::get(world()).net1().setConsent(c); });
}

void Net1::RequestInterstitial() {
    AdPlatform::get(world()).net1().loadInterstitial();
}

void Net1::showInterstitial() {
    AdPlatform::get(world()).net1().showInterstitial();
}

void Net1::InterstitialAdClosedEvent() {
    RequestInterstitial();
}

void Net1::RequestBanner() {
    Net1Sdk& sdk = AdPlatform::get(world()).net1();
    // Subscribed before the load is asked for, so the handler is in place by the time a banner can
    // be clicked.
    banner_clicked_ = sdk.onBannerAdClickedEvent.subscribe([this] { BannerAdClickedEvent(); });
    sdk.loadBanner(Net1BannerSize::ADAPTIVE, AdPosition::TopCenter);
}

void Net1::showBanner() {
    AdPlatform::get(world()).net1().displayBanner();
}

void Net1::hideBanner() {
    AdPlatform::get(world()).net1().hideBanner();
}

void Net1::destroyBanner() {
    AdPlatform::get(world()).net1().destroyBanner();
}

void Net1::BannerAdClickedEvent() {
    destroyBanner();
}

}  // namespace recess
