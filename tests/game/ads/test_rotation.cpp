/*
 * Checks whose turn it is to show an ad and when that turn moves on. The turn is a number from 1
 * to 4 in the store under keys::ADS: a dispatch replaces it with kAdsCoolingDown, and a scheduled
 * call named after the network writes the next number after one second of game time. Tests that
 * need a certain turn write it into the store, but only after the rotation's first run, which sets
 * it to 1.
 */
#include <gtest/gtest.h>

#include "game/ads/ads_rotation.h"
#include "game/ads/net1_ads.h"
#include "game/ads/net2_ads.h"
#include "tests/game/ads/ads_rig.h"

namespace recess::test {

namespace {

using Shows = std::vector<int>;

TEST(AdsRotation, FirstRunStartsTheTurnAtNetworkOne) {
    AdsRig rig;
    rig.world->store().set(keys::ADS, 3);  // from an earlier launch
    rig.services();
    EXPECT_EQ(rig.ads(), 3) << "written when it first runs, not when it is created";
    rig.frames(1);
    EXPECT_EQ(rig.ads(), 1);
}

// The third dispatch comes 0.5 s into the lock and must neither show an ad nor restart the second.
// At 0.5 + 0.6 = 1.1 s the turn is already 2; a restarted lock would have run for only 0.6 s.
TEST(AdsRotation, TwoDispatchesWithinASecondMakeOneRequest) {
    AdsRig rig;
    rig.start_all();
    dispatch_ad(*rig.world);
    dispatch_ad(*rig.world);
    EXPECT_EQ(rig.ads(), kAdsCoolingDown);
    rig.close_ad();
    rig.seconds(0.5f);
    dispatch_ad(*rig.world);
    EXPECT_EQ(rig.all_shows(), (Shows{1, 0, 0, 0}));
    rig.seconds(0.6f);
    EXPECT_EQ(rig.ads(), 2);
}

// Each row is the running total of shows per network, so the fifth dispatch, back at network 1,
// gives {2, 1, 1, 1}.
TEST(AdsRotation, PlayThenWinThenNextShowNetworksOneTwoThreeAndTheTurnComesRound) {
    AdsRig rig;
    rig.start_all();
    const Shows expected[] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {2, 1, 1, 1}};
    for (const Shows& after : expected) {
        dispatch_ad(*rig.world);
        rig.close_ad();
        EXPECT_EQ(rig.all_shows(), after);
        rig.seconds(1.2f);  // more than the second's lock; the clients have loaded again
    }
    EXPECT_EQ(rig.ads(), 2);
}

// No frame may run in this test, since the first one would set the turn to 1. A turn of 0 belongs
// to no network, so nothing is scheduled that could change it later.
TEST(AdsRotation, NothingHappensBeforeAnyRotationHasRun) {
    AdsRig rig;
    dispatch_ad(*rig.world);  // no rotation at all
    Entity* services = rig.services();
    ASSERT_NE(services, nullptr);
    dispatch_ad(*rig.world);  // created, but its first run is still to come: "ADS" reads 0
    dispatch_menu_ad(*rig.world);
    EXPECT_EQ(rig.ads(), 0);
    EXPECT_FALSE(services->get<AdsDuration>()->is_scheduled("ADS1"));
    EXPECT_FALSE(services->get<AdsManagerDuree>()->is_scheduled("ADS1"));
}

TEST(AdsRotation, TheMenuDispatchMovesTheTurnOnWithoutAnAd) {
    AdsRig rig;
    rig.start_all();
    for (auto [from, to] : {std::pair{1, 2}, {2, 3}, {3, 4}, {4, 1}}) {
        rig.world->store().set(keys::ADS, from);
        dispatch_menu_ad(*rig.world);
        EXPECT_EQ(rig.ads(), kAdsCoolingDown) << "from " << from;
        EXPECT_FALSE(rig.platform->covered());
        rig.seconds(1.05f);
        EXPECT_EQ(rig.ads(), to) << "from " << from;
    }
    EXPECT_EQ(rig.all_shows(), (Shows{0, 0, 0, 0}));
}

TEST(AdsRotation, AMissingClientLeavesTheTurnForTheNextDispatch) {
    AdsRig rig;
    Entity& e = rig.world->create("Rotation");
    auto& rotation = e.add<AdsDuration>();
    rig.world->activate_new(e);
    // Lets the rotation make its first run before the turn is set to 2; the other way round, that
    // run would overwrite it with 1.
    rig.seconds(0.1f);
    rig.world->store().set(keys::ADS, 2);
    dispatch_ad(*rig.world);
    EXPECT_EQ(rig.ads(), 2);
    EXPECT_FALSE(rotation.is_scheduled("ADS2"));

    Entity& client = rig.world->create("Network 2");
    client.add<Net2Ads>();
    rig.world->activate_new(client);
    rig.seconds(0.5f);
    dispatch_ad(*rig.world);
    EXPECT_EQ(rig.ads(), kAdsCoolingDown) << "the same network is tried again";
    EXPECT_TRUE(rotation.is_scheduled("ADS2"));
}

// The menu dispatch shows no ad, so only the time scale stops the clock here. Five real seconds at
// scale 0 add nothing to the lock.
TEST(AdsRotation, TheTurnStaysLockedWhileTheGameIsPaused) {
    AdsRig rig;
    rig.start_all();
    rig.world->store().set(keys::ADS, 3);
    dispatch_menu_ad(*rig.world);
    rig.world->set_time_scale(0);
    rig.seconds(5.0f);
    EXPECT_EQ(rig.ads(), kAdsCoolingDown);
    rig.world->set_time_scale(1);
    rig.seconds(1.05f);
    EXPECT_EQ(rig.ads(), 4);
}

// Three seconds under the ad would outlast the lock if it ran on real time; it starts to count
// down only after the close.
TEST(AdsRotation, AnAdOnScreenHoldsTheTurnUntilItIsClosed) {
    AdsRig rig;
    rig.start_all();
    dispatch_ad(*rig.world);
    ASSERT_TRUE(rig.platform->covered());
    rig.seconds(3.0f);  // the player looks at the ad; the game behind it stands still
    EXPECT_EQ(rig.ads(), kAdsCoolingDown);
    rig.close_ad();
    rig.seconds(1.05f);
    EXPECT_EQ(rig.ads(), 2);
}

}  // namespace

}  // namespace recess::test
