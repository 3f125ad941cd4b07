/*
 * Drives the four network clients through a scripted ad platform and checks when they load, show,
 * retry and pass on consent. Most tests build an AdsRig, bring the ad services into its world,
 * step frames, and then compare the platform's per-network counters with what the clients should
 * have asked for. The store links the parts: the number under keys::ADS picks the network that
 * dispatch_ad() turns to, and "GDPR" holds the consent answer. Outcome lists and other platform
 * settings have to be filled in before the rig is built from them. The last test reads malformed
 * ad settings instead of running clients.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_service.h"
#include "engine/platform/ads/net1_sdk.h"
#include "engine/platform/ads/net4_sdk.h"
#include "game/ads/ad_settings.h"
#include "game/ads/ads_rotation.h"
#include "game/ads/net1_ads.h"
#include "game/ads/net2_ads.h"
#include "game/ads/net3_ads.h"
#include "game/ads/net4_ads.h"
#include "game/input/input_manager.h"
#include "tests/game/ads/ads_rig.h"

namespace recess::test {

namespace {

// Adds up the components on each entity, so two of one class on the same entity count as two; a
// search for the first match would hide the duplicate.
template <class T>
int count_components(World& world) {
    int n = 0;
    world.each_entity([&](Entity& e) { n += static_cast<int>(e.get_all<T>().size()); });
    return n;
}

// Game times at which `network` was asked for a load, over `seconds`.
std::vector<double> load_times(AdsRig& rig, int network, float seconds) {
    // Counting starts from the loads already made, so a load before the call is left out. Times
    // are game time and stand still while an ad covers the game.
    std::vector<double> at;
    int seen = rig.platform->network(network).stats().loads;
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
        rig.frames(1);
        int now = rig.platform->network(network).stats().loads;
        // One entry per load, even when several fall in one frame; a burst then shows up in gaps()
        // as a wait of 0 instead of being lost.
        for (; seen < now; ++seen) at.push_back(rig.world->time());
    }
    return at;
}

// Rounding to whole seconds absorbs the 0.02 s frame steps. N times give N - 1 gaps, and none or
// one gives an empty list.
std::vector<double> gaps(const std::vector<double>& times) {
    std::vector<double> out;
    for (size_t i = 1; i < times.size(); ++i) out.push_back(std::round(times[i] - times[i - 1]));
    return out;
}

// Network 2 backs off as designed; network 3, which asked again at once after every failure,
// now backs off the same way.
TEST(AdClients, FailedLoadsWaitTwoFourEightSixteenThirtyTwoAndASuccessResets) {
    // Networks are numbered from 1 but the settings vector from 0, hence network - 1. The outcomes
    // are used up one per load: five failures, the fill that ends the back-off, then a failure for
    // the load that follows the close.
    for (int network : {2, 3}) {
        SCOPED_TRACE("network " + std::to_string(network));
        auto s = AdsRig::fast(0);
        s.networks[static_cast<size_t>(network - 1)].outcomes = {
            "no fill", "no fill", "no fill", "no fill", "no fill", "fill", "no fill"};
        AdsRig rig(s);
        rig.services();
        // The five waits add up to 2 + 4 + 8 + 16 + 32 = 62 s, so 65 s holds the first load and
        // its five retries, six in all. The sixth fills, so nothing more is asked for until the ad
        // has been shown.
        auto times = load_times(rig, network, 65);
        ASSERT_EQ(times.size(), 6u);
        EXPECT_EQ(gaps(times), (std::vector<double>{2, 4, 8, 16, 32}));
        EXPECT_TRUE(rig.platform->network(network).ready(
            network == 2 ? ad_settings(*rig.world).net2AdUnitId : "Home Screen"));

        // The ad is shown and closed; the load after it fails, and its retry comes 2 s (of
        // game time, which stood still under the ad) after the close.
        rig.world->store().set(keys::ADS, network);
        dispatch_ad(*rig.world);
        rig.close_ad();
        double closed = rig.world->time();
        // Six loads before the ad plus the one started by the close. Because load_times() below
        // begins at seven, it sees only the retry. Had the fill not reset the back-off, the next
        // wait would be far longer than the 3 s watched and the list would be empty.
        EXPECT_EQ(rig.platform->network(network).stats().loads, 7);
        auto after = load_times(rig, network, 3);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(std::round(after[0] - closed), 2);
    }
}

// The extra load must come from showInterstitial() itself: at 0.5 s the retry is still more than a
// second away, and no frame runs between the two readings of the counter.
TEST(AdClients, Network2ShowWithoutAReadyAdStartsALoadAndShowsNothing) {
    auto s = AdsRig::fast(0.1f);
    s.networks[1].outcomes = {"no fill"};
    AdsRig rig(s);
    rig.services();
    rig.seconds(0.5f);  // the first load has failed; its retry waits 2 s
    int loads = rig.platform->network(2).stats().loads;
    ad_instance<Net2Ads>(*rig.world)->showInterstitial();
    EXPECT_EQ(rig.platform->network(2).stats().loads, loads + 1);
    EXPECT_FALSE(rig.platform->covered());
}

// The 0.05 s tolerance leaves room for a frame or two of 0.02 s around the two-second mark.
TEST(AdClients, Network1LoadsTwoSecondsAfterStartAndAgainAfterEachClose) {
    AdsRig rig;
    rig.services();
    auto first = load_times(rig, 1, 2.5f);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(first[0], 2.0, 0.05);
    rig.world->store().set(keys::ADS, 1);
    dispatch_ad(*rig.world);
    EXPECT_EQ(rig.platform->network(1).stats().loads, 1) << "no reload until the ad is closed";
    rig.close_ad();
    EXPECT_EQ(rig.platform->network(1).stats().loads, 2);
}

// The first instance has to survive, not the newest, so the pointers taken before the reloads are
// compared as well as the counts. The single subscriber on the closed event shows that copies
// which stood down left no handler behind; a second one would react to the same close again.
TEST(AdClients, AReloadedSceneKeepsOneInstanceOfEveryClass) {
    AdsRig rig;
    Entity* first = rig.services();
    rig.seconds(3);
    Net1* net1 = ad_instance<Net1>(*rig.world);
    Net4Inter* inter = ad_instance<Net4Inter>(*rig.world);
    size_t entities = rig.world->entity_count();
    for (int reload = 0; reload < 3; ++reload) {
        rig.services();  // what each load of the level brings
        rig.seconds(0.5f);
    }
    EXPECT_EQ(rig.world->entity_count(), entities) << "no surviving objects pile up";
    EXPECT_NE(rig.world->get(first->id()), nullptr);
    EXPECT_EQ(count_components<Net1>(*rig.world), 1);
    EXPECT_EQ(count_components<AdsDuration>(*rig.world), 1);
    EXPECT_EQ(count_components<Net4Inter>(*rig.world), 1);
    EXPECT_EQ(ad_instance<Net1>(*rig.world), net1);
    EXPECT_EQ(ad_instance<Net4Inter>(*rig.world), inter);
    EXPECT_EQ(rig.platform->net1().onInterstitialAdClosedEvent.subscriber_count(), 1u);
    EXPECT_EQ(rig.ads(), 1);
    // A copy that stands down still starts the turn over at network 1, as every new scene does.
    rig.world->store().set(keys::ADS, 3);
    rig.services();
    rig.seconds(0.1f);
    EXPECT_EQ(rig.ads(), 1);
}

// "GDPR" is set before the services exist, which tests the answer given at start; the later writes
// test the change being noticed within one frame, in both directions. In the list -1 means an SDK
// was never told, which differs from 0, a refusal.
TEST(AdClients, TheConsentAnswerReachesEverySdkAtStartAndWheneverItChanges) {
    AdsRig rig;
    rig.world->store().set("GDPR", 1);
    rig.services();
    rig.frames(1);
    auto consents = [&] {
        std::vector<int> out;
        for (int n = 1; n <= 4; ++n) {
            auto c = rig.platform->network(n).consent();
            out.push_back(c.has_value() ? (*c ? 1 : 0) : -1);
        }
        return out;
    };
    EXPECT_EQ(consents(), (std::vector<int>{1, 1, 1, 1}));
    rig.world->store().set("GDPR", 0);
    rig.frames(1);
    EXPECT_EQ(consents(), (std::vector<int>{0, 0, 0, 0}));
    rig.world->store().set("GDPR", 1);
    rig.frames(1);
    EXPECT_EQ(consents(), (std::vector<int>{1, 1, 1, 1}));
}

// The operating system is part of the platform settings, so each pass needs a rig of its own.
TEST(AdClients, Network4PlacementsPerPlatformAndTestModeByDefault) {
    for (const char* os : {"Android", "iOS"}) {
        SCOPED_TRACE(os);
        auto s = AdsRig::fast();
        s.os = os;
        AdsRig rig(s);
        rig.services();
        rig.seconds(0.5f);
        const AdSettings& ids = ad_settings(*rig.world);
        bool ios = std::string(os) == "iOS";
        EXPECT_EQ(ad_instance<Net4Inter>(*rig.world)->_adUnitId,
                  ios ? ids.net4IOSInterstitialId : ids.net4AndroidInterstitialId);
        EXPECT_EQ(ad_instance<Net4Banner>(*rig.world)->_adUnitId, ids.net4AndroidBannerId)
            << "the banner uses the Android placement everywhere";
        EXPECT_EQ(ad_instance<Net4Ads>(*rig.world)->_gameId,
                  ios ? ids.net4IOSGameId : ids.net4AndroidGameId);
        EXPECT_TRUE(rig.platform->net4().testMode());
    }
}

// Scale 0.4 and volume 0.8 are deliberately not the usual 1: a resume that wrote fixed defaults
// instead of the values it found would fail here. The two seconds under the ad step frames at
// scale 0, so game time must match exactly, not nearly.
TEST(AdClients, TheGameStandsStillUnderAnAdAndResumesExactly) {
    AdsRig rig;
    auto& audio = rig.world->add_service<AudioService>(*rig.world);
    audio.set_group_volume("", 0.8f);
    Entity& input = rig.world->create("InputManager");
    auto& manager = input.add<InputManager>();
    Entity& button = rig.world->create("Some Button");
    rig.world->activate_new(input);
    rig.world->activate_new(button);
    rig.start_all();
    rig.world->set_time_scale(0.4f);  // slow motion was running
    ui_set_selected(*rig.world, &button);
    double time = rig.world->time();
    dispatch_ad(*rig.world);
    ASSERT_TRUE(rig.platform->covered());
    EXPECT_EQ(rig.world->time_scale(), 0);
    EXPECT_EQ(audio.group_volume(""), 0);
    EXPECT_FALSE(manager.enabled()) << "keys and pads go to the ad";
    EXPECT_EQ(ui_selected(*rig.world), nullptr);
    rig.seconds(2);
    rig.close_ad();
    EXPECT_FLOAT_EQ(rig.world->time_scale(), 0.4f);
    EXPECT_FLOAT_EQ(audio.group_volume(""), 0.8f);
    EXPECT_TRUE(manager.enabled());
    EXPECT_EQ(ui_selected(*rig.world), &button);
    EXPECT_DOUBLE_EQ(rig.world->time(), time) << "no game time passed under the ad";
}

// Failing outcomes on each network bring out the error messages, where an id would most easily
// slip in. The capture begins before start_all() so that start-up lines are searched too. The
// eight requests are 1.2 s apart, longer than the turn's one-second lock.
TEST(AdClients, TheLogHoldsNoKeyOrIdBeyondThePlacementNames) {
    auto s = AdsRig::fast();
    for (auto& n : s.networks) n.outcomes = {"error", "no fill"};
    AdsRig rig(s);
    LogCapture log(rig.world->log());
    rig.start_all();
    for (int i = 0; i < 8; ++i) {
        dispatch_ad(*rig.world);
        rig.close_ad();
        rig.seconds(1.2f);
    }
    const AdSettings& ids = ad_settings(*rig.world);
    ASSERT_FALSE(ids.net1AppKey.empty());
    for (const std::string& secret :
         {ids.net1AppKey, ids.net2SdkKey, ids.net2AdUnitId, ids.net3AppId, ids.net3AppSignature,
          ids.net4AndroidGameId, ids.net4IOSGameId})
        for (const std::string& line : log.lines)
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    // The placement name may be logged, and finding it also proves that the capture was receiving
    // the client's lines.
    EXPECT_TRUE(log.contains("Loading Ad: " + ids.net4AndroidInterstitialId));
    EXPECT_TRUE(log.contains("Error loading Ad Unit: " + ids.net4AndroidInterstitialId));
}

// Three malformed fields give three errors, each naming the field and the expected form but not
// the value. A rejected field stays empty while its well-formed neighbours still load, and the
// missing banner id adds no error, which is why the count is exactly 3.
TEST(AdSettings, ValuesOfTheWrongFormAreReportedByFieldAndLeftEmpty) {
    AdsRig rig(AdsRig::fast(), {.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
    LogCapture log(rig.world->log());
    const AdSettings& ids = ad_settings(*rig.world);
    EXPECT_EQ(log.errors.size(), 3u);
    EXPECT_TRUE(log.contains("field 'net1AppKey': expected 9 lowercase hexadecimal characters"));
    EXPECT_TRUE(log.contains("field 'net2SdkKey': expected 86 letters and digits"));
    EXPECT_TRUE(log.contains("field 'net4AndroidGameId': expected 7 digits"));
    EXPECT_FALSE(log.contains("XYZ-not-hex")) << "a bad key is still a key";
    EXPECT_FALSE(log.contains("12345x7"));
    EXPECT_TRUE(ids.net1AppKey.empty());
    EXPECT_EQ(ids.net2AdUnitId, "0123456789abcdef");
    EXPECT_TRUE(ids.net2BannerAdUnitId.empty()) << "no banner on network 2 is allowed";
}

}  // namespace

}  // namespace recess::test
