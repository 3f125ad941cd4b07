/*
 * Exercises four ad SDK front ends over the local ad networks, checking that each reports
 * start-up, loads, shows and closes in its own manner: events, numbered codes, named locations or
 * listener objects. The longer tests gather the reports in one list and compare it whole, so a
 * missing, extra or misplaced entry fails. Frames have to run between a request and its report.
 * The default rig takes 0.1 s to start and 0.1 s to load, so waits of 0.3 or 0.5 s cover both, and
 * the tests let the 1 s countdown run out before closing an interstitial.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/ads/net1_sdk.h"
#include "engine/platform/ads/net2_sdk.h"
#include "engine/platform/ads/net3_sdk.h"
#include "engine/platform/ads/net4_sdk.h"
#include "tests/engine/platform/ads/ad_rig.h"

namespace recess::test {

namespace {

TEST(Net1Sdk, InitLoadShowCloseThroughItsEvents) {
    AdRig rig;
    Net1Sdk& sdk = rig.platform->net1();
    std::vector<std::string> heard;
    auto a = sdk.onInterstitialAdReadyEvent.subscribe([&] { heard.push_back("ready"); });
    auto b = sdk.onInterstitialAdShowFailedEvent.subscribe(
        [&](const std::string&) { heard.push_back("show failed"); });
    auto c = sdk.onInterstitialAdOpenedEvent.subscribe([&] { heard.push_back("opened"); });
    auto d = sdk.onInterstitialAdClosedEvent.subscribe([&] { heard.push_back("closed"); });
    sdk.init("key", {"rewardedvideo", "interstitial", "offerwall", "banner"});
    // Nothing is loaded yet, so this show is answered by the show-failed event; it does not spoil
    // the load and show that follow.
    sdk.showInterstitial();
    rig.frames(2);
    // Only two frames, 0.04 s, have passed since init, so the start-up is still running. The load
    // waits for it and is ready at about 0.2 s, inside the 0.5 s given.
    sdk.loadInterstitial();
    rig.seconds(0.5f);
    EXPECT_TRUE(sdk.isInterstitialReady());
    sdk.showInterstitial();
    rig.frames(2);
    rig.seconds(1.1f);
    // The closed event has to arrive within this call, as no frame runs before the list is
    // compared.
    rig.platform->close_interstitial();
    EXPECT_EQ(heard, (std::vector<std::string>{"show failed", "ready", "opened", "closed"}));
}

// The rig's settings script no failure, so the single failure event comes from the interstitial
// unit being absent from the list given to init.
TEST(Net1Sdk, AnInterstitialUnitNotGivenAtInitNeverLoads) {
    AdRig rig;
    Net1Sdk& sdk = rig.platform->net1();
    int failed = 0;
    auto s = sdk.onInterstitialAdLoadFailedEvent.subscribe([&](const std::string&) { ++failed; });
    sdk.init("key", {"banner"});
    sdk.loadInterstitial();
    rig.seconds(0.5f);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(sdk.isInterstitialReady());
}

// The script at index 1 belongs to the second network and fails both loads: "no fill" arrives as
// 204 and "error" as -1. The show then finds nothing loaded and adds -5601 through the separate
// display event, so one list holds the three codes in order.
TEST(Net2Sdk, InitialisedEventOnlyWithAKeyAndFailuresCarryTheirCodes) {
    auto settings = AdRig::settings();
    settings.networks[1].outcomes = {"no fill", "error"};
    AdRig rig(settings);
    Net2Sdk& sdk = rig.platform->net2();
    int up = 0;
    std::vector<int> codes;
    auto a = sdk.OnSdkInitializedEvent.subscribe([&] { ++up; });
    auto b = sdk.OnInterstitialLoadFailedEvent.subscribe(
        [&](const std::string&, const Net2ErrorInfo& e) { codes.push_back(e.Code); });
    auto c = sdk.OnInterstitialAdFailedToDisplayEvent.subscribe(
        [&](const std::string&, const Net2ErrorInfo& e, const Net2AdInfo&) {
            codes.push_back(e.Code);
        });
    // Without a key this call stays silent even after 0.3 s, three times the start-up latency. The
    // same call works once the key is set.
    sdk.InitializeSdk();
    rig.seconds(0.3f);
    EXPECT_EQ(up, 0) << "no key, no start";
    sdk.SetSdkKey("key");
    sdk.InitializeSdk();
    rig.seconds(0.3f);
    EXPECT_EQ(up, 1);
    for (int i = 0; i < 2; ++i) {
        sdk.LoadInterstitial("unit");
        // Waiting out each load makes the second one a fresh request for the same unit, which
        // takes the next script entry.
        rig.seconds(0.3f);
    }
    sdk.ShowInterstitial("unit");
    rig.frames(2);
    EXPECT_EQ(codes, (std::vector<int>{204, -1, -5601}));
}

TEST(Net3Sdk, CachesPerLocationAndShowsOnlyWhatIsCached) {
    AdRig rig;
    Net3Sdk& sdk = rig.platform->net3();
    std::vector<std::string> heard;
    auto a = sdk.didFailToLoadInterstitial.subscribe([&](const std::string& l, Net3LoadError e) {
        heard.push_back(l + (e == Net3LoadError::SessionNotStarted ? ": not started" : ": failed"));
    });
    auto b = sdk.didCacheInterstitial.subscribe(
        [&](const std::string& l) { heard.push_back(l + ": cached"); });
    auto c = sdk.didDisplayInterstitial.subscribe(
        [&](const std::string& l) { heard.push_back(l + ": shown"); });
    sdk.cacheInterstitial(net3_location::HomeScreen);
    rig.frames(2);
    sdk.startWithAppId("app", "");
    EXPECT_FALSE(sdk.started()) << "an app id without its signature does not start a session";
    sdk.startWithAppId("app", "signature");
    // Nothing is cached yet, so this show leaves no trace in the list; the single "shown" entry
    // belongs to the later show.
    sdk.showInterstitial(net3_location::HomeScreen);
    sdk.cacheInterstitial(net3_location::HomeScreen);
    rig.seconds(0.5f);
    // The cache is kept per location: HomeScreen is filled by now, while MainMenu was never asked
    // for.
    EXPECT_FALSE(sdk.hasInterstitial(net3_location::MainMenu));
    sdk.showInterstitial(net3_location::HomeScreen);
    rig.frames(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"Home Screen: not started", "Home Screen: cached",
                                               "Home Screen: shown"}));
}

// Records the callbacks of three listener interfaces in one list, so that their order can be
// compared across start-up, loads and shows. The same object can be passed wherever one of the
// interfaces is wanted. The completion state is not recorded, so the list cannot tell how a show
// ended.
struct Net4Listener : Net4InitializationListener, Net4LoadListener, Net4ShowListener {
    std::vector<std::string> heard;
    void OnInitializationComplete() override { heard.push_back("init"); }
    void OnInitializationFailed(Net4InitializationError e, const std::string&) override {
        heard.push_back(std::string("init failed ") + error_name(e));
    }
    void OnAdsAdLoaded(const std::string& id) override { heard.push_back("loaded " + id); }
    void OnAdsFailedToLoad(const std::string& id, Net4LoadError e, const std::string&) override {
        heard.push_back("load failed " + id + " " + error_name(e));
    }
    void OnAdsShowFailure(const std::string& id, Net4ShowError e, const std::string&) override {
        heard.push_back("show failed " + id + " " + error_name(e));
    }
    void OnAdsShowStart(const std::string& id) override { heard.push_back("start " + id); }
    void OnAdsShowClick(const std::string& id) override { heard.push_back("click " + id); }
    void OnAdsShowComplete(const std::string& id, Net4ShowCompletionState) override {
        heard.push_back("complete " + id);
    }
};

TEST(Net4Sdk, ListenersHearStartUpLoadsAndShows) {
    auto settings = AdRig::settings();
    settings.networks[3].outcomes = {"no fill"};
    AdRig rig(settings);
    Net4Sdk& sdk = rig.platform->net4();
    Net4Listener l;
    // A load ahead of Initialize fails without using up the script: its one "no fill" is still
    // there for the first load after the start-up.
    sdk.Load("inter", &l);
    sdk.Initialize("", true, &l);
    rig.seconds(0.3f);
    sdk.Initialize("1234567", false, &l);
    // The start-up has only just been asked for, so the show fails as not initialised and is
    // reported before "init", which needs its 0.1 s.
    sdk.Show("inter", &l);
    rig.seconds(0.3f);
    sdk.Load("inter", &l);
    rig.seconds(0.3f);
    sdk.Show("inter", &l);
    // The show just above fails as not ready, while this load, past the end of the script, is
    // filled.
    sdk.Load("inter", &l);
    rig.seconds(0.3f);
    sdk.Show("inter", &l);
    rig.frames(2);
    rig.seconds(1.1f);
    rig.platform->close_interstitial();
    EXPECT_EQ(l.heard,
              (std::vector<std::string>{
                  "load failed inter INITIALIZE_FAILED", "init failed INVALID_ARGUMENT",
                  "show failed inter NOT_INITIALIZED", "init", "load failed inter NO_FILL",
                  "show failed inter NOT_READY", "loaded inter", "start inter", "complete inter"}));
    // The value is that of the second Initialize, which passed false and succeeded; the first
    // passed true and failed.
    EXPECT_FALSE(sdk.testMode());
}

TEST(Net4Sdk, AListenerGoneBeforeItsCallbackIsSkipped) {
    AdRig rig;
    Net4Sdk& sdk = rig.platform->net4();
    auto l = std::make_unique<Net4Listener>();
    sdk.Initialize("1234567", true, l.get());
    sdk.Load("inter", l.get());
    // The SDK holds bare pointers while the test owns the listener, which is destroyed here before
    // a frame has run, with start-up and load both pending. The work itself goes on and the unit
    // still becomes ready.
    l.reset();
    rig.seconds(0.5f);  // would call into freed memory; the sanitizer run checks that
    EXPECT_TRUE(sdk.network().ready("inter"));
}

TEST(Net4Sdk, BannerDefaultsToBottomCentreAndReportsItsState) {
    AdRig rig;
    Net4Sdk& sdk = rig.platform->net4();
    EXPECT_EQ(sdk.Banner.position(), Net4BannerPosition::BOTTOM_CENTER);
    sdk.Initialize("1234567", true, nullptr);
    int loaded = 0, shown = 0;
    // The banner is requested while the SDK is still starting; 0.5 s covers both stages.
    sdk.Banner.Load("banner", {[&] { ++loaded; }, {}});
    rig.seconds(0.5f);
    EXPECT_EQ(loaded, 1);
    // Callbacks go by position: the third is called when the banner appears, and the first two are
    // left empty.
    sdk.Banner.Show("banner", {{}, {}, [&] { ++shown; }});
    rig.frames(2);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(sdk.Banner.isShowing());
    sdk.Banner.Hide();
    // Hiding takes effect within the call, as no frame runs before this check.
    EXPECT_FALSE(sdk.Banner.isShowing());
    EXPECT_TRUE(sdk.Banner.isLoaded()) << "hiding keeps the banner";
}

}  // namespace

}  // namespace recess::test
