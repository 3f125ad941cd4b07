#pragma once
// Network 3's client: caches an interstitial for the SDK's home-screen location at start-up and
// after every ad shown, and shows it when one is cached. Failed loads are retried after the
// same growing waits as network 2's, so a network that keeps failing is not asked in a loop.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "game/ads/ad_instances.h"

namespace recess {

template <class T>
class Schema;
enum class Net3LoadError;

class Net3Ads : public Behaviour {
    RECESS_BEHAVIOUR(Net3Ads, Behaviour)
  public:
    int retryAttempt = 0;  // consecutive failed loads
    static void describe(Schema<Net3Ads>& s);
    static Net3Ads* Instance(World& world) { return ad_instance<Net3Ads>(world); }

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void start() override;
    void update() override;

    void RequestInterstitial();
    void showInterstitial();
    void didFailToLoadInterstitial(const std::string& location, Net3LoadError error);
    void didDisplayInterstitial(const std::string& location);
    void didCacheInterstitial(const std::string& location);

  private:
    Subscription failed_, displayed_, cached_;
    ConsentRelay consent_;
    bool stood_down_ = false;
};

}  // namespace recess
