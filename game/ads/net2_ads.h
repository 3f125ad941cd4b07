#pragma once
// Network 2's client: starts the SDK with its key, keeps an interstitial loaded once the SDK is
// up, retries failed loads after 2, 4, 8 … 64 seconds, and shows the ad when one is ready.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "game/ads/ad_instances.h"

namespace recess {

template <class T>
class Schema;
struct Net2AdInfo;
struct Net2ErrorInfo;

class Net2Ads : public Behaviour {
    RECESS_BEHAVIOUR(Net2Ads, Behaviour)
  public:
    std::string bannerAdUnitId;  // "": the settings' banner ad unit
    std::string adUnitId;        // "": the settings' interstitial ad unit
    int retryAttempt = 0;        // consecutive failed loads
    static void describe(Schema<Net2Ads>& s);
    static Net2Ads* Instance(World& world) { return ad_instance<Net2Ads>(world); }

    void awake() override;
    void start() override;
    void update() override;

    void InitializeInterstitialAds();
    void LoadInterstitial();
    void showInterstitial();
    void InitializeBannerAds();
    void hideBanner();

    void OnInterstitialLoadedEvent(const std::string& adUnitId, const Net2AdInfo& info);
    void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const Net2ErrorInfo& error);
    void OnInterstitialDisplayedEvent(const std::string& adUnitId, const Net2AdInfo& info);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId,
                                              const Net2ErrorInfo& error, const Net2AdInfo& info);
    void OnInterstitialClickedEvent(const std::string& adUnitId, const Net2AdInfo& info);
    void OnInterstitialHiddenEvent(const std::string& adUnitId, const Net2AdInfo& info);

  private:
    Subscription initialised_;
    Subscription loaded_, load_failed_, displayed_, display_failed_, clicked_, hidden_;
    ConsentRelay consent_;
};

}  // namespace recess
