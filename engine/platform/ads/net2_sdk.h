#pragma once
// Network 2's SDK: an SDK key and a user id, an initialised event, interstitials and banners
// per ad-unit id, and events that carry the ad-unit id with the ad's or the error's details.
#include <string>

#include "engine/core/event.h"
#include "engine/platform/ads/ad_network.h"

namespace recess {

struct Net2AdInfo {
    std::string AdUnitIdentifier;
    std::string NetworkName;
};

struct Net2ErrorInfo {
    int Code = 0;  // 204 no fill, -1 internal error, -5601 not ready to display
    std::string Message;
};

class Net2Sdk {
  public:
    explicit Net2Sdk(AdNetwork& network) : network_(network) {}

    void SetSdkKey(const std::string& sdkKey) { sdk_key_ = sdkKey; }
    void SetUserId(const std::string& userId) { user_id_ = userId; }
    void SetHasUserConsent(bool consent) { network_.set_consent(consent); }
    void InitializeSdk();  // OnSdkInitializedEvent once it is up
    bool IsInitialized() const { return network_.initialised(); }

    void LoadInterstitial(const std::string& adUnitId);
    bool IsInterstitialReady(const std::string& adUnitId) const { return network_.ready(adUnitId); }
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "",
                          const std::string& customData = "");

    void CreateBanner(const std::string& adUnitId, AdPosition position);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);

    Event<> OnSdkInitializedEvent;
    Event<const std::string&, const Net2AdInfo&> OnInterstitialLoadedEvent;
    Event<const std::string&, const Net2ErrorInfo&> OnInterstitialLoadFailedEvent;
    Event<const std::string&, const Net2AdInfo&> OnInterstitialDisplayedEvent;
    Event<const std::string&, const Net2ErrorInfo&, const Net2AdInfo&>
        OnInterstitialAdFailedToDisplayEvent;
    Event<const std::string&, const Net2AdInfo&> OnInterstitialClickedEvent;
    Event<const std::string&, const Net2AdInfo&> OnInterstitialHiddenEvent;

    const std::string& userId() const { return user_id_; }
    AdNetwork& network() { return network_; }

  private:
    Net2AdInfo info(const std::string& adUnitId) const;
    AdNetwork& network_;
    std::string sdk_key_;
    std::string user_id_;
    std::vector<std::pair<std::string, AdPosition>> banners_;
    std::vector<std::string> banners_wanted_;  // ShowBanner before the banner loaded
};

}  // namespace recess
