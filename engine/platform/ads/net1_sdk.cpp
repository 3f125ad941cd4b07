/*
 * Passes each call on to the AdNetwork and turns the outcomes back into events. init records the
 * ad units, and loading an interstitial or a banner goes ahead only if its unit is in that list. A
 * banner that cannot be shown yet is remembered in banner_wanted_, and the next successful banner
 * load displays it.
 */
#include "engine/platform/ads/net1_sdk.h"

#include <algorithm>

namespace recess {

bool Net1Sdk::uses(const char* unit) const {
    return std::find(ad_units_.begin(), ad_units_.end(), unit) != ad_units_.end();
}

void Net1Sdk::init(const std::string& appKey, const std::vector<std::string>& adUnits) {
    ad_units_ = adUnits;
    network_.initialise(appKey, nullptr);
}

void Net1Sdk::loadInterstitial() {
    if (!uses(kInterstitial)) {
        network_.later([this] {
            onInterstitialAdLoadFailedEvent.raise("the interstitial ad unit was not initialised");
        });
        return;
    }
    network_.load(kInterstitial, [this](AdOutcome o, const std::string& message) {
        if (o == AdOutcome::Fill)
            onInterstitialAdReadyEvent.raise();
        else
            onInterstitialAdLoadFailedEvent.raise(message);
    });
}

void Net1Sdk::showInterstitial() {
    AdShowCallbacks cb;
    cb.shown = [this] { onInterstitialAdOpenedEvent.raise(); };
    cb.clicked = [this] { onInterstitialAdClickedEvent.raise(); };
    cb.closed = [this] { onInterstitialAdClosedEvent.raise(); };
    // show's return value is the only sign of a refusal here, so false becomes the show-failed
    // event.
    if (!network_.show(kInterstitial, std::move(cb)))
        network_.later([this] { onInterstitialAdShowFailedEvent.raise("no interstitial ready"); });
}

void Net1Sdk::loadBanner(Net1BannerSize, AdPosition position) {
    banner_position_ = position;
    if (!uses(kBanner)) return;
    network_.load_banner(kBanner, [this](AdOutcome o, const std::string& message) {
        if (o != AdOutcome::Fill) {
            onBannerAdLoadFailedEvent.raise(message);
            return;
        }
        onBannerAdLoadedEvent.raise();
        // Read after the loaded event, so a handler that calls hideBanner during it keeps the
        // banner from appearing.
        if (banner_wanted_) displayBanner();
    });
}

void Net1Sdk::displayBanner() {
    AdBannerCallbacks cb;
    cb.clicked = [this] { onBannerAdClickedEvent.raise(); };
    // A refused show leaves the wish set for the next fill; a successful one clears it.
    banner_wanted_ = !network_.show_banner(kBanner, banner_position_, std::move(cb));
}

void Net1Sdk::hideBanner() {
    // Otherwise a load still under way would display the banner when it fills.
    banner_wanted_ = false;
    network_.hide_banner(kBanner);
}

void Net1Sdk::destroyBanner() {
    banner_wanted_ = false;
    network_.destroy_banner(kBanner);
}

}  // namespace recess
