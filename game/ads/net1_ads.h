#pragma once
// Network 1's client: starts the SDK with the app key and the game's ad units, loads an
// interstitial two seconds later and again after each one is closed, and shows it when asked.
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "game/ads/ad_instances.h"

namespace recess {

template <class T>
class Schema;

class Net1 : public Behaviour {
    RECESS_BEHAVIOUR(Net1, Behaviour)
  public:
    static void describe(Schema<Net1>& s);
    static Net1* Instance(World& world) { return ad_instance<Net1>(world); }

    void awake() override;
    void start() override;
    void update() override;

    void RequestInterstitial();
    void showInterstitial();  // no readiness test: the SDK decides
    void InterstitialAdClosedEvent();
    void RequestBanner();
    void showBanner();
    void hideBanner();
    void destroyBanner();
    void BannerAdClickedEvent();

  private:
    Subscription closed_;
    Subscription banner_clicked_;
    ConsentRelay consent_;
};

}  // namespace recess
