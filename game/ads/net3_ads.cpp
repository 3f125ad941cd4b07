/*
 * Keeps an interstitial of network 3 cached for one location, driven by three SDK events.
 * on_enable() subscribes to them and on_disable() lets them go, while start() passes on consent,
 * starts the SDK if needed and makes the first request. A displayed ad leads to the next request,
 * a failed load to a delayed one, and a cached ad resets the count of failures.
 */
#include "game/ads/net3_ads.h"

#include <algorithm>

#include "engine/core/schema_codecs.h"
#include "engine/platform/ads/ad_platform.h"
#include "engine/platform/ads/net3_sdk.h"
#include "game/ads/ad_settings.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(Net3Ads)

void Net3Ads::describe(Schema<Net3Ads>& s) {
    s.field("retryAttempt", &Net3Ads::retryAttempt);
    s.op("RequestInterstitial", &Net3Ads::RequestInterstitial)
        .op("showInterstitial", &Net3Ads::showInterstitial);
}

void Net3Ads::awake() {
    // The result is kept because on_enable() needs it too: a duplicate that subscribed would
    // answer the same events and double the requests.
    stood_down_ = stand_down_if_duplicate(*this);
}

void Net3Ads::on_enable() {
    if (stood_down_) return;
    Net3Sdk& sdk = AdPlatform::get(world()).net3();
    failed_ = sdk.didFailToLoadInterstitial.subscribe(
        [this](const std::string& l, Net3LoadError e) { didFailToLoadInterstitial(l, e); });
    displayed_ = sdk.didDisplayInterstitial.subscribe(
        [this](const std::string& l) { didDisplayInterstitial(l); });
    cached_ = sdk.didCacheInterstitial.subscribe(
        [this](const std::string& l) { didCacheInterstitial(l); });
}

// Pairs with on_enable(), which subscribes afresh, so turning the component off and on leaves one
// set of handlers.
void Net3Ads::on_disable() {
    failed_.reset();
    displayed_.reset();
    cached_.reset();
}

void Net3Ads::start() {
    set_ad_instance(*this);
    world().keep_alive(entity());
    install_ad_pause(world());
    Net3Sdk& sdk = AdPlatform::get(world()).net3();
    consent_.check(world(), [&](bool c) { sdk.addDataUseConsent(c); });
    // The SDK reads its app id and signature from the build's settings before any request.
    const AdSettings& ids = ad_settings(world());
    // The SDK may already be running, and then it is not started a second time; the request below
    // is made either way.
    if (!sdk.started()) sdk.startWithAppId(ids.net3AppId, ids.net3AppSignature);
    RequestInterstitial();
}

void Net3Ads::update() {
    consent_.check(world(), [&](bool c) { AdPlatform::get(world()).net3().addDataUseConsent(c); });
}

void Net3Ads::RequestInterstitial() {
    AdPlatform::get(world()).net3().cacheInterstitial(net3_location::HomeScreen);
}

void Net3Ads::showInterstitial() {
    Net3Sdk& sdk = AdPlatform::get(world()).net3();
    if (sdk.hasInterstitial(net3_location::HomeScreen))
        sdk.showInterstitial(net3_location::HomeScreen);
    else
        sdk.cacheInterstitial(net3_location::HomeScreen);
}

void Net3Ads::didFailToLoadInterstitial(const std::string&, Net3LoadError) {
    // Waits as network 2 does (2, 4 … 64 s) instead of asking again at once.
    retryAttempt += 1;
    // showInterstitial() can also start a load, so a failure may arrive while a retry is pending.
    // It is counted but adds no second retry: after a first failure the wait is 2 seconds, a
    // second failure within it changes nothing, and a third after the retry waits 8.
    if (!is_scheduled("RequestInterstitial"))
        schedule("RequestInterstitial", static_cast<float>(1 << std::min(6, retryAttempt)));
}

// Asks for the next ad as soon as this one is on screen, without waiting for it to close.
void Net3Ads::didDisplayInterstitial(const std::string&) {
    RequestInterstitial();
}

void Net3Ads::didCacheInterstitial(const std::string&) {
    retryAttempt = 0;
}

}  // namespace recess
