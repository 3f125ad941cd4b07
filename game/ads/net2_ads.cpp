/*
 * Keeps an interstitial of network 2 loaded through a cycle of SDK events. start() initialises the
 * SDK, whose initialized event leads to InitializeInterstitialAds(), which subscribes the handlers
 * and makes the first load. A hidden ad or a failed display loads the next one at once, while a
 * failed load schedules another try after a growing wait. The banner stands outside this cycle and
 * is created only by InitializeBannerAds().
 */
#include "game/ads/net2_ads.h"

#include <algorithm>

#include "engine/core/schema_codecs.h"
#include "engine/platform/ads/ad_platform.h"
#include "engine/platform/ads/net2_sdk.h"
#include "game/ads/ad_settings.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(Net2Ads)

void Net2Ads::describe(Schema<Net2Ads>& s) {
    s.field("bannerAdUnitId", &Net2Ads::bannerAdUnitId)
        .field("adUnitId", &Net2Ads::adUnitId)
        .field("retryAttempt", &Net2Ads::retryAttempt);
    s.op("InitializeInterstitialAds", &Net2Ads::InitializeInterstitialAds)
        .op("LoadInterstitial", &Net2Ads::LoadInterstitial)
        .op("showInterstitial", &Net2Ads::showInterstitial)
        .op("InitializeBannerAds", &Net2Ads::InitializeBannerAds)
        .op("hideBanner", &Net2Ads::hideBanner);
}

void Net2Ads::awake() {
    // A duplicate leaves before its ad units are filled in.
    if (stand_down_if_duplicate(*this)) return;
    // The ad units are settings of the build unless the scene names others.
    const AdSettings& ids = ad_settings(world());
    // An id set in the scene wins. The settings' id can itself be empty, when the asset is absent
    // or the value has the wrong form.
    if (adUnitId.empty()) adUnitId = ids.net2AdUnitId;
    if (bannerAdUnitId.empty()) bannerAdUnitId = ids.net2BannerAdUnitId;
}

void Net2Ads::start() {
    world().keep_alive(entity());
    set_ad_instance(*this);
    install_ad_pause(world());
    Net2Sdk& sdk = AdPlatform::get(world()).net2();
    // Subscribed ahead of InitializeSdk(), so the event is caught even if the SDK raises it during
    // that call. Consent and the key are handed over first for the same reason: initialisation may
    // already need them.
    initialised_ = sdk.OnSdkInitializedEvent.subscribe([this] { InitializeInterstitialAds(); });
    consent_.check(world(), [&](bool c) { sdk.SetHasUserConsent(c); });
    sdk.SetSdkKey(ad_settings(world()).net2SdkKey);
    sdk.SetUserId("");
    sdk.InitializeSdk();
}

void Net2Ads::update() {
    consent_.check(world(), [&](bool c) { AdPlatform::get(world()).net2().SetHasUserConsent(c); });
}

void Net2Ads::InitializeInterstitialAds() {
    Net2Sdk& sdk = AdPlatform::get(world()).net2();
    using Info = const Net2AdInfo&;
    using Error = const Net2ErrorInfo&;
    using Id = const std::string&;
    // The handlers are in place before the first load at the end of this method, so its result
    // cannot slip past them.
    loaded_ = sdk.OnInterstitialLoadedEvent.subscribe(
        [this](Id id, Info i) { OnInterstitialLoadedEvent(id, i); });
    load_failed_ = sdk.OnInterstitialLoadFailedEvent.subscribe(
        [this](Id id, Error e) { OnInterstitialLoadFailedEvent(id, e); });
    displayed_ = sdk.OnInterstitialDisplayedEvent.subscribe(
        [this](Id id, Info i) { OnInterstitialDisplayedEvent(id, i); });
    display_failed_ = sdk.OnInterstitialAdFailedToDisplayEvent.subscribe(
        [this](Id id, Error e, Info i) { OnInterstitialAdFailedToDisplayEvent(id, e, i); });
    clicked_ = sdk.OnInterstitialClickedEvent.subscribe(
        [this](Id id, Info i) { OnInterstitialClickedEvent(id, i); });
    hidden_ = sdk.OnInterstitialHiddenEvent.subscribe(
        [this](Id id, Info i) { OnInterstitialHiddenEvent(id, i); });
    LoadInterstitial();
}

void Net2Ads::LoadInterstitial() {
    AdPlatform::get(world()).net2().LoadInterstitial(adUnitId);
}

// With no ad ready this shows nothing and starts a load; the loaded ad then waits for a later
// request, since OnInterstitialLoadedEvent() does not show it.
void Net2Ads::showInterstitial() {
    Net2Sdk& sdk = AdPlatform::get(world()).net2();
    if (sdk.IsInterstitialReady(adUnitId))
        sdk.ShowInterstitial(adUnitId);
    else
        LoadInterstitial();
}

void Net2Ads::InitializeBannerAds() {
    Net2Sdk& sdk = AdPlatform::get(world()).net2();
    sdk.CreateBanner(bannerAdUnitId, AdPosition::TopCenter);
    sdk.ShowBanner(bannerAdUnitId);
}

void Net2Ads::hideBanner() {
    AdPlatform::get(world()).net2().HideBanner(bannerAdUnitId);
}

// A success ends the run of failures, so the next failure waits 2 seconds again.
void Net2Ads::OnInterstitialLoadedEvent(const std::string&, const Net2AdInfo&) {
    retryAttempt = 0;
}

void Net2Ads::OnInterstitialLoadFailedEvent(const std::string&, const Net2ErrorInfo&) {
    // Back off: 2, 4, 8, 16, 32, then 64 seconds for every further failure.
    retryAttempt += 1;
    // The cap is on the shift and not on the count: at the ninth failure in a row retryAttempt is
    // 9, but min gives 6 and 1 << 6 is 64. It also keeps a long run of failures from shifting past
    // the width of an int.
    float delay = static_cast<float>(1 << std::min(6, retryAttempt));
    schedule("LoadInterstitial", delay);
}

void Net2Ads::OnInterstitialDisplayedEvent(const std::string&, const Net2AdInfo&) {}

// Replaces the ad at once, without a wait; if that load fails too, the growing waits take over.
void Net2Ads::OnInterstitialAdFailedToDisplayEvent(const std::string&, const Net2ErrorInfo&,
                                                   const Net2AdInfo&) {
    LoadInterstitial();
}

void Net2Ads::OnInterstitialClickedEvent(const std::string&, const Net2AdInfo&) {}

void Net2Ads::OnInterstitialHiddenEvent(const std::string&, const Net2AdInfo&) {
    LoadInterstitial();
}

}  // namespace recess
