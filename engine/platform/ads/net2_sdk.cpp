/*
 * Maps calls made per ad-unit id onto the AdNetwork and reports interstitial outcomes as events
 * carrying that id. Each banner's position is kept in banners_ from CreateBanner on, so ShowBanner
 * works only after it. Ids whose show was refused wait in banners_wanted_ until their load fills
 * or HideBanner withdraws them.
 */
#include "engine/platform/ads/net2_sdk.h"

#include <algorithm>

#include "engine/platform/ads/ad_platform.h"

namespace recess {

Net2AdInfo Net2Sdk::info(const std::string& adUnitId) const {
    return {adUnitId, network_.settings().name};
}

void Net2Sdk::InitializeSdk() {
    // Only success is passed on; a failed start raises no event here.
    network_.initialise(sdk_key_, [this](bool ok, const std::string&) {
        if (ok) OnSdkInitializedEvent.raise();
    });
}

void Net2Sdk::LoadInterstitial(const std::string& adUnitId) {
    if (adUnitId.empty()) {
        network_.later([this] { OnInterstitialLoadFailedEvent.raise("", {-1, "no ad-unit id"}); });
        return;
    }
    // The id is captured by value because the callback may run after the caller's string is gone.
    network_.load(adUnitId, [this, adUnitId](AdOutcome o, const std::string& message) {
        if (o == AdOutcome::Fill)
            OnInterstitialLoadedEvent.raise(adUnitId, info(adUnitId));
        else
            OnInterstitialLoadFailedEvent.raise(adUnitId,
                                                {o == AdOutcome::NoFill ? 204 : -1, message});
    });
}

// The placement and custom data are accepted but ignored; the ad-unit id alone selects the ad.
void Net2Sdk::ShowInterstitial(const std::string& adUnitId, const std::string&,
                               const std::string&) {
    AdShowCallbacks cb;
    cb.shown = [this, adUnitId] { OnInterstitialDisplayedEvent.raise(adUnitId, info(adUnitId)); };
    cb.clicked = [this, adUnitId] { OnInterstitialClickedEvent.raise(adUnitId, info(adUnitId)); };
    cb.closed = [this, adUnitId] { OnInterstitialHiddenEvent.raise(adUnitId, info(adUnitId)); };
    if (!network_.show(adUnitId, std::move(cb)))
        network_.later([this, adUnitId] {
            OnInterstitialAdFailedToDisplayEvent.raise(adUnitId, {-5601, "not ready to display"},
                                                       info(adUnitId));
        });
}

void Net2Sdk::CreateBanner(const std::string& adUnitId, AdPosition position) {
    // Keeps one entry per id, so creating a banner again replaces its position instead of leaving
    // the old one to be found first.
    std::erase_if(banners_, [&](const auto& b) { return b.first == adUnitId; });
    banners_.push_back({adUnitId, position});
    network_.load_banner(adUnitId, [this, adUnitId](AdOutcome o, const std::string&) {
        if (o == AdOutcome::Fill && std::find(banners_wanted_.begin(), banners_wanted_.end(),
                                              adUnitId) != banners_wanted_.end())
            ShowBanner(adUnitId);
    });
}

void Net2Sdk::ShowBanner(const std::string& adUnitId) {
    auto it = std::find_if(banners_.begin(), banners_.end(),
                           [&](const auto& b) { return b.first == adUnitId; });
    if (it == banners_.end()) return;  // no banner created for that ad unit
    // Removed before the attempt and added back only on refusal, so repeated calls never queue an
    // id twice.
    std::erase(banners_wanted_, adUnitId);
    if (!network_.show_banner(adUnitId, it->second, {})) banners_wanted_.push_back(adUnitId);
}

void Net2Sdk::HideBanner(const std::string& adUnitId) {
    // Drops a pending show too, or a later fill would bring the banner up after it was hidden.
    std::erase(banners_wanted_, adUnitId);
    network_.hide_banner(adUnitId);
}

}  // namespace recess
