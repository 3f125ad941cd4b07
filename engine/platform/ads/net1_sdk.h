#pragma once
// Network 1's SDK: one app key and a list of ad units at start-up, a single interstitial and a
// single banner, and events for each thing that happens to them.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/platform/ads/ad_network.h"

namespace recess {

enum class Net1BannerSize { ADAPTIVE, BANNER, LARGE };

class Net1Sdk {
  public:
    explicit Net1Sdk(AdNetwork& network) : network_(network) {}

    // The ad units the app uses: "rewardedvideo", "interstitial", "offerwall", "banner".
    void init(const std::string& appKey, const std::vector<std::string>& adUnits);
    void setConsent(bool consent) { network_.set_consent(consent); }

    void loadInterstitial();
    bool isInterstitialReady() const { return network_.ready(kInterstitial); }
    void showInterstitial();  // nothing ready: the show-failed event

    void loadBanner(Net1BannerSize size, AdPosition position);
    void displayBanner();
    void hideBanner();
    void destroyBanner();

    Event<> onInterstitialAdReadyEvent;
    Event<const std::string&> onInterstitialAdLoadFailedEvent;
    Event<> onInterstitialAdOpenedEvent;
    Event<const std::string&> onInterstitialAdShowFailedEvent;
    Event<> onInterstitialAdClickedEvent;
    Event<> onInterstitialAdClosedEvent;
    Event<> onBannerAdLoadedEvent;
    Event<const std::string&> onBannerAdLoadFailedEvent;
    Event<> onBannerAdClickedEvent;

    bool initialised() const { return network_.initialised(); }
    const std::vector<std::string>& adUnits() const { return ad_units_; }
    AdNetwork& network() { return network_; }

    static constexpr const char* kInterstitial = "interstitial";
    static constexpr const char* kBanner = "banner";

  private:
    bool uses(const char* unit) const;
    AdNetwork& network_;
    std::vector<std::string> ad_units_;
    AdPosition banner_position_ = AdPosition::TopCenter;
    bool banner_wanted_ = false;  // displayBanner before the banner loaded
};

}  // namespace recess
