#pragma once
// Network 3's SDK: started with an app id and a signature, interstitials cached and shown per
// named location, and delegate events for each thing that happens to them.
#include <string>

#include "engine/core/event.h"
#include "engine/platform/ads/ad_network.h"

namespace recess {

enum class Net3LoadError { Internal, NoAdFound, NetworkFailure, SessionNotStarted };

// The SDK's predefined locations.
namespace net3_location {
inline constexpr const char* HomeScreen = "Home Screen";
inline constexpr const char* MainMenu = "Main Menu";
inline constexpr const char* LevelComplete = "Level Complete";
}  // namespace net3_location

class Net3Sdk {
  public:
    explicit Net3Sdk(AdNetwork& network) : network_(network) {}

    void startWithAppId(const std::string& appId, const std::string& appSignature);
    void addDataUseConsent(bool consent) { network_.set_consent(consent); }

    void cacheInterstitial(const std::string& location);
    bool hasInterstitial(const std::string& location) const { return network_.ready(location); }
    void showInterstitial(const std::string& location);  // nothing cached: nothing happens

    Event<const std::string&> didCacheInterstitial;
    Event<const std::string&, Net3LoadError> didFailToLoadInterstitial;
    Event<const std::string&> didDisplayInterstitial;
    Event<const std::string&> didClickInterstitial;
    Event<const std::string&> didDismissInterstitial;

    bool started() const { return network_.initialised() || network_.initialising(); }
    AdNetwork& network() { return network_; }

  private:
    AdNetwork& network_;
};

}  // namespace recess
