// The rotation's one-second lock and network 2's longest wait, each on both sides of its edge.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ads/ads_rotation.h"
#include "game/ads/net2_ads.h"
#include "tests/game/ads/ads_rig.h"

namespace recess::test {

namespace {

// Game time since `from`, stepping 0.02 s frames until it reaches `t`.
void until(AdsRig& rig, double from, double t) {
    while (rig.world->time() - from < t - 1e-4) rig.frames(1);
}

TEST(AdTiming, TheTurnStaysLockedForOneSecondAfterARequest) {
    AdsRig rig;
    rig.start_all();
    dispatch_ad(*rig.world);
    ASSERT_EQ(rig.all_shows(), (std::vector<int>{1, 0, 0, 0}));
    rig.close_ad();
    const double asked = rig.world->time();  // game time stood still under the ad
    const auto shows = rig.all_shows();
    until(rig, asked, 0.8);
    dispatch_ad(*rig.world);
    EXPECT_EQ(rig.all_shows(), shows) << "a request inside the lock asks nothing";
    EXPECT_EQ(rig.ads(), kAdsCoolingDown);
    until(rig, asked, 0.9);
    EXPECT_EQ(rig.ads(), kAdsCoolingDown);
    until(rig, asked, 1.1);
    EXPECT_EQ(rig.ads(), 2);
}

// Network 2's waits double up to 64 s and stay there: the sixth and seventh failures in a row
// both wait 64 s.
TEST(AdTiming, Network2BackOffReachesItsCapAndHoldsIt) {
    auto s = AdsRig::fast(0);
    s.networks[1].outcomes = std::vector<std::string>(9, "no fill");
    AdsRig rig(s);
    rig.services();
    std::vector<double> at;
    int seen = rig.platform->network(2).stats().loads;
    while (rig.world->time() < 200) {
        rig.frames(1);
        for (int now = rig.platform->network(2).stats().loads; seen < now; ++seen)
            at.push_back(rig.world->time());
    }
    std::vector<double> waits;
    for (size_t i = 1; i < at.size(); ++i) waits.push_back(std::round(at[i] - at[i - 1]));
    EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
}

}  // namespace
}  // namespace recess::test
