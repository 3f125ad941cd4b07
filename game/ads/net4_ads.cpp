/*
 * Runs network 4 through three cooperating parts: start-up, a banner client and an interstitial
 * client. Start-up picks the game id and initialises the SDK from awake(), while the two clients
 * fill in their ad unit ids in awake() and make their first load in start(). The banner shows
 * itself when its load succeeds and can then be hidden and shown again; the interstitial is shown
 * on request, and showing one asks for the next. Results come back through callbacks or listener
 * methods, and failures are logged without a retry.
 */
#include "game/ads/net4_ads.h"

#include "engine/core/schema_codecs.h"
#include "engine/platform/ads/ad_platform.h"
#include "engine/ui/ui.h"
#include "game/ads/ad_settings.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(Net4Startup)
RECESS_DEFINE_BEHAVIOUR(Net4Ads)
RECESS_DEFINE_BEHAVIOUR(Net4AdsManager)
RECESS_DEFINE_BEHAVIOUR(Net4BannerClient)
RECESS_DEFINE_BEHAVIOUR(Net4AdsBanner)
RECESS_DEFINE_BEHAVIOUR(Net4Banner)
RECESS_DEFINE_BEHAVIOUR(Net4InterstitialClient)
RECESS_DEFINE_BEHAVIOUR(Net4AdsInterstitial)
RECESS_DEFINE_BEHAVIOUR(Net4Inter)

namespace {

Net4Sdk& sdk(World& world) {
    return AdPlatform::get(world).net4();
}

}  // namespace

// ---------------------------------------------------------------- start-up

void Net4Startup::describe(Schema<Net4Startup>& s) {
    s.field("_androidGameId", &Net4Startup::_androidGameId)
        .field("_iOSGameId", &Net4Startup::_iOSGameId)
        .field("_testMode", &Net4Startup::_testMode)
        .field("_gameId", &Net4Startup::_gameId);
    s.op("InitializeAds", &Net4Startup::InitializeAds);
}

void Net4Startup::awake() {
    // The flag outlives this call so that other methods can tell a duplicate from the component in
    // charge.
    stood_down_ = stand_down_if_duplicate(*this);
    if (stood_down_) return;
    const AdSettings& ids = ad_settings(world());
    // Ids given in the scene win over the build's settings.
    if (_androidGameId.empty()) _androidGameId = ids.net4AndroidGameId;
    if (_iOSGameId.empty()) _iOSGameId = ids.net4IOSGameId;
    InitializeAds();
}

void Net4Startup::InitializeAds() {
    // Chosen anew on each call, so a _gameId set in the scene is overwritten.
    _gameId = AdPlatform::get(world()).on_ios() ? _iOSGameId : _androidGameId;
    install_ad_pause(world());
    // Consent goes to the SDK before Initialize(), so an answer already known applies from the
    // start.
    consent_.check(world(), [&](bool c) { sdk(world()).SetMetaData("gdpr.consent", c); });
    // The component passes itself as listener; the outcome arrives in OnInitializationComplete()
    // or OnInitializationFailed().
    sdk(world()).Initialize(_gameId, _testMode, this);
}

void Net4Startup::start() {
    set_ad_instance(*this);
    world().keep_alive(entity());
}

// Passes on a consent answer that comes only after initialisation.
void Net4Startup::update() {
    consent_.check(world(), [&](bool c) { sdk(world()).SetMetaData("gdpr.consent", c); });
}

void Net4Startup::OnInitializationComplete() {
    log().info("Network 4 initialization complete.");
}

void Net4Startup::OnInitializationFailed(Net4InitializationError error,
                                         const std::string& message) {
    log().error(std::string("Network 4 initialization failed: ") + error_name(error) + " - " +
                message);
}

// ---------------------------------------------------------------- banner

void Net4BannerClient::describe(Schema<Net4BannerClient>& s) {
    s.field("_loadBannerButton", &Net4BannerClient::_loadBannerButton)
        .field("_showBannerButton", &Net4BannerClient::_showBannerButton)
        .field("_hideBannerButton", &Net4BannerClient::_hideBannerButton)
        .field("_bannerPosition", &Net4BannerClient::_bannerPosition)
        .field("_androidAdUnitId", &Net4BannerClient::_androidAdUnitId)
        .field("_iOSAdUnitId", &Net4BannerClient::_iOSAdUnitId)
        .field("_adUnitId", &Net4BannerClient::_adUnitId);
    s.op("LoadBanner", &Net4BannerClient::LoadBanner)
        .op("ShowBannerAd", &Net4BannerClient::ShowBannerAd)
        .op("HideBannerAd", &Net4BannerClient::HideBannerAd);
}

// on_destroy() reads stood_down_ again, so the flag has to be set here even though a duplicate
// returns at once.
void Net4BannerClient::awake() {
    stood_down_ = stand_down_if_duplicate(*this);
    if (stood_down_) return;
    const AdSettings& ids = ad_settings(world());
    if (_androidAdUnitId.empty()) _androidAdUnitId = ids.net4AndroidBannerId;
    if (_iOSAdUnitId.empty()) _iOSAdUnitId = ids.net4IOSBannerId;
}

void Net4BannerClient::start() {
    set_ad_instance(*this);
    world().keep_alive(entity());
    _adUnitId = _androidAdUnitId;  // on every platform
    // The position is set before the load, because OnBannerLoaded() shows the banner straight
    // away.
    sdk(world()).Banner.SetPosition(_bannerPosition);
    LoadBanner();
}

void Net4BannerClient::LoadBanner() {
    // The SDK may answer after this component is gone. The callbacks therefore hold a reference
    // and not a bare this, and do nothing when get() gives null.
    ComponentRef<Net4BannerClient> self(this);
    Net4BannerLoadOptions options;
    options.loadCallback = [self] {
        if (auto* c = self.get()) c->OnBannerLoaded();
    };
    options.errorCallback = [self](const std::string& message) {
        if (auto* c = self.get()) c->OnBannerError(message);
    };
    sdk(world()).Banner.Load(_adUnitId, std::move(options));
}

// Shows the banner whatever screen is up; FirstScreenBanner hides it on a later update when the
// first screen is not.
void Net4BannerClient::OnBannerLoaded() {
    log().info("Banner loaded");
    ShowBannerAd();
}

void Net4BannerClient::ShowBannerAd() {
    // The callbacks given to Show() can run much later, on a click or a hide, so they use the same
    // checked reference as LoadBanner().
    ComponentRef<Net4BannerClient> self(this);
    Net4BannerOptions options;
    options.clickCallback = [self] {
        if (auto* c = self.get()) c->OnBannerClicked();
    };
    options.hideCallback = [self] {
        if (auto* c = self.get()) c->OnBannerHidden();
    };
    options.showCallback = [self] {
        if (auto* c = self.get()) c->OnBannerShown();
    };
    sdk(world()).Banner.Show(_adUnitId, std::move(options));
}

// Only logged: another try needs a new call to LoadBanner().
void Net4BannerClient::OnBannerError(const std::string& message) {
    log().error("Banner Error: " + message);
}

// FirstScreenBanner calls this when the first screen goes, and ShowBannerAd() when it returns and
// the SDK still reports the banner as loaded.
void Net4BannerClient::HideBannerAd() {
    sdk(world()).Banner.Hide(false);
}

void Net4BannerClient::on_destroy() {
    // A duplicate may name the same buttons as the component in charge, and clearing them here
    // would silence buttons still in use.
    if (stood_down_) return;
    // Removes every click handler on the three buttons, including those added by other code. A
    // button that is unset or already gone is skipped.
    for (auto* ref : {&_loadBannerButton, &_showBannerButton, &_hideBannerButton})
        if (UiPushButton* b = ref->get()) b->on_click.clear();
}

// ---------------------------------------------------------------- interstitial

void Net4InterstitialClient::describe(Schema<Net4InterstitialClient>& s) {
    s.field("_androidAdUnitId", &Net4InterstitialClient::_androidAdUnitId)
        .field("_iOsAdUnitId", &Net4InterstitialClient::_iOsAdUnitId)
        .field("_adUnitId", &Net4InterstitialClient::_adUnitId);
    s.op("LoadAd", &Net4InterstitialClient::LoadAd).op("ShowAd", &Net4InterstitialClient::ShowAd);
}

void Net4InterstitialClient::awake() {
    stood_down_ = stand_down_if_duplicate(*this);
    if (stood_down_) return;
    const AdSettings& ids = ad_settings(world());
    if (_androidAdUnitId.empty()) _androidAdUnitId = ids.net4AndroidInterstitialId;
    if (_iOsAdUnitId.empty()) _iOsAdUnitId = ids.net4IOSInterstitialId;
    // Settled in awake() because start() loads with it. On iOS this takes _iOsAdUnitId, elsewhere
    // the Android id, replacing any _adUnitId from the scene.
    _adUnitId = AdPlatform::get(world()).on_ios() ? _iOsAdUnitId : _androidAdUnitId;
}

void Net4InterstitialClient::start() {
    set_ad_instance(*this);
    world().keep_alive(entity());
    install_ad_pause(world());
    LoadAd();
}

void Net4InterstitialClient::LoadAd() {
    log().info("Loading Ad: " + _adUnitId);
    // The load's outcome comes back to this object, in OnAdsAdLoaded() or OnAdsFailedToLoad().
    sdk(world()).Load(_adUnitId, this);
}

// No readiness test is made here; a show that fails is reported to OnAdsShowFailure(). The next ad
// is requested right after Show(), without waiting for this one to finish, so the order of the two
// calls matters: the load is meant for the following request.
void Net4InterstitialClient::ShowAd() {
    log().info("Showing Ad: " + _adUnitId);
    sdk(world()).Show(_adUnitId, this);
    LoadAd();
}

void Net4InterstitialClient::OnAdsAdLoaded(const std::string&) {}

// Logs and schedules nothing, unlike the clients of networks 2 and 3; the next load comes with the
// next ShowAd().
void Net4InterstitialClient::OnAdsFailedToLoad(const std::string& placementId, Net4LoadError error,
                                               const std::string& message) {
    log().error("Error loading Ad Unit: " + placementId + " - " + error_name(error) + " - " +
                message);
}

// Needs no load of its own, since ShowAd() asks for the next ad whether or not the show succeeds.
void Net4InterstitialClient::OnAdsShowFailure(const std::string& placementId, Net4ShowError error,
                                              const std::string& message) {
    log().error("Error showing Ad Unit " + placementId + ": " + error_name(error) + " - " +
                message);
}

// Start, click and completion need no action, as the next load does not depend on them.
void Net4InterstitialClient::OnAdsShowStart(const std::string&) {}
void Net4InterstitialClient::OnAdsShowClick(const std::string&) {}
void Net4InterstitialClient::OnAdsShowComplete(const std::string&, Net4ShowCompletionState) {}

}  // namespace recess
