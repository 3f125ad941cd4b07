/*
 * Three base classes hold the fields and the working methods; each twin is a thin subclass that
 * adds only its type name, an empty describe and an Instance lookup in a given World. The start-up
 * and interstitial bases inherit listener interfaces of the SDK and take its results as overridden
 * callbacks, while the banner base has callbacks of its own. A change to a base changes both of
 * its twins, but the twins share no object state.
 */
#pragma once
// Network 4's clients, each in two twins that behave alike and keep their own `Instance`:
// the SDK start-up (Net4Ads, Net4AdsManager), the banner (Net4AdsBanner, Net4Banner) and the
// interstitial (Net4AdsInterstitial, Net4Inter, which the rotation asks).
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/platform/ads/net4_sdk.h"
#include "game/ads/ad_instances.h"

namespace recess {

// Schema is named only by reference here, so a forward declaration is enough; a file that defines
// a describe body needs the full template.
template <class T>
class Schema;
class UiPushButton;

class Net4Startup : public Behaviour, public Net4InitializationListener {
    RECESS_BEHAVIOUR(Net4Startup, Behaviour)
  public:
    std::string _androidGameId;  // "": the settings' id
    std::string _iOSGameId;      // "": the settings' id
    // Starts true, so whoever wants it off has to set it.
    bool _testMode = true;
    std::string _gameId;  // the id in use
    static void describe(Schema<Net4Startup>& s);

    void awake() override;
    void start() override;
    void update() override;

    void InitializeAds();
    void OnInitializationComplete() override;
    void OnInitializationFailed(Net4InitializationError error, const std::string& message) override;

  protected:
    // Protected, so outside code cannot build the base by itself and has to go through a twin.
    Net4Startup() = default;

  private:
    ConsentRelay consent_;
    bool stood_down_ = false;
};

class Net4Ads : public Net4Startup {
    RECESS_BEHAVIOUR(Net4Ads, Net4Startup)
  public:
    // Hides the base's describe, which takes a Schema of another type, and adds no fields of its
    // own.
    static void describe(Schema<Net4Ads>&) {}
    // Takes the World as an argument because several Worlds can live in one process at once, as
    // they do in the balance report.
    static Net4Ads* Instance(World& world) { return ad_instance<Net4Ads>(world); }
};

class Net4AdsManager : public Net4Startup {
    RECESS_BEHAVIOUR(Net4AdsManager, Net4Startup)
  public:
    static void describe(Schema<Net4AdsManager>&) {}
    static Net4AdsManager* Instance(World& world) { return ad_instance<Net4AdsManager>(world); }
};

// Unlike the other two bases this one inherits no listener interface, so its On... methods are
// plain functions: changing a signature here gives no override error.
class Net4BannerClient : public Behaviour {
    RECESS_BEHAVIOUR(Net4BannerClient, Behaviour)
  public:
    // Refs, not raw pointers, since a button may be destroyed before the client: get() the
    // component and test it before use.
    ComponentRef<UiPushButton> _loadBannerButton;
    ComponentRef<UiPushButton> _showBannerButton;
    ComponentRef<UiPushButton> _hideBannerButton;
    Net4BannerPosition _bannerPosition = Net4BannerPosition::BOTTOM_CENTER;
    std::string _androidAdUnitId;  // "": the settings' Android banner placement
    std::string _iOSAdUnitId;      // "": the settings' iOS banner placement
    std::string _adUnitId;         // the placement in use
    static void describe(Schema<Net4BannerClient>& s);

    void awake() override;
    void start() override;
    void on_destroy() override;

    void LoadBanner();
    void OnBannerLoaded();
    void ShowBannerAd();
    void OnBannerError(const std::string& message);
    void HideBannerAd();
    // Clicks, hiding and showing need no answer. These are not virtual, so a version in a twin
    // would not be reached through the base.
    void OnBannerClicked() {}
    void OnBannerHidden() {}
    void OnBannerShown() {}

  protected:
    Net4BannerClient() = default;

  private:
    bool stood_down_ = false;
};

class Net4AdsBanner : public Net4BannerClient {
    RECESS_BEHAVIOUR(Net4AdsBanner, Net4BannerClient)
  public:
    static void describe(Schema<Net4AdsBanner>&) {}
    static Net4AdsBanner* Instance(World& world) { return ad_instance<Net4AdsBanner>(world); }
};

class Net4Banner : public Net4BannerClient {
    RECESS_BEHAVIOUR(Net4Banner, Net4BannerClient)
  public:
    static void describe(Schema<Net4Banner>&) {}
    static Net4Banner* Instance(World& world) { return ad_instance<Net4Banner>(world); }
};

// One object listens for both loading and showing, and every callback names its placement.
class Net4InterstitialClient : public Behaviour, public Net4LoadListener, public Net4ShowListener {
    RECESS_BEHAVIOUR(Net4InterstitialClient, Behaviour)
  public:
    std::string _androidAdUnitId;  // "": the settings' Android interstitial placement
    // Spelt with a small s, unlike the banner's _iOSAdUnitId, so code copied between the two
    // clients needs the name changed.
    std::string _iOsAdUnitId;      // "": the settings' iOS interstitial placement
    std::string _adUnitId;
    static void describe(Schema<Net4InterstitialClient>& s);

    void awake() override;
    void start() override;

    void LoadAd();
    void ShowAd();

    void OnAdsAdLoaded(const std::string& placementId) override;
    void OnAdsFailedToLoad(const std::string& placementId, Net4LoadError error,
                           const std::string& message) override;
    void OnAdsShowFailure(const std::string& placementId, Net4ShowError error,
                          const std::string& message) override;
    void OnAdsShowStart(const std::string& placementId) override;
    void OnAdsShowClick(const std::string& placementId) override;
    void OnAdsShowComplete(const std::string& placementId, Net4ShowCompletionState state) override;

  protected:
    Net4InterstitialClient() = default;

  private:
    bool stood_down_ = false;
};

class Net4AdsInterstitial : public Net4InterstitialClient {
    RECESS_BEHAVIOUR(Net4AdsInterstitial, Net4InterstitialClient)
  public:
    static void describe(Schema<Net4AdsInterstitial>&) {}
    static Net4AdsInterstitial* Instance(World& world) {
        return ad_instance<Net4AdsInterstitial>(world);
    }
};

class Net4Inter : public Net4InterstitialClient {
    RECESS_BEHAVIOUR(Net4Inter, Net4InterstitialClient)
  public:
    static void describe(Schema<Net4Inter>&) {}
    static Net4Inter* Instance(World& world) { return ad_instance<Net4Inter>(world); }
};

}  // namespace recess
