// The publisher's frequency caps on the local platform under the game's own rotation: a request
// the caps hold back shows nothing, as a no-fill, and the turn goes on exactly as before.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/ads/ads_rotation.h"
#include "tests/game/ads/ads_rig.h"

namespace recess::test {

namespace {

constexpr float kGap = 60;    // one interstitial per minute at most
constexpr float kQuiet = 90;  // none in the first minute and a half of a first launch

AdPlatformSettings capped(float gap = kGap, float quiet = kQuiet) {
    AdPlatformSettings s = AdsRig::fast();
    s.interstitial_gap = gap;
    s.first_launch_quiet = quiet;
    return s;
}

void run_until(AdsRig& rig, double real_time, float dt = 0.02f) {
    while (rig.world->real_time() < real_time - 1e-9) rig.frames(1, dt);
}

struct Request {
    double at;  // real seconds since launch
    int turn;   // "ADS" when the screen asked
    bool shown;
};

// Asks for an ad as a screen does and closes it as a player would.
Request ask(AdsRig& rig) {
    Request r{rig.world->real_time(), rig.ads(), false};
    dispatch_ad(*rig.world);
    r.shown = rig.platform->covered();
    rig.close_ad();
    return r;
}

// An hour of the street as the screens ask for ads: PLAY, the win screen, its NEXT, and the
// reload that brings the ad services again. Levels of different lengths.
std::vector<Request> play_an_hour(AdsRig& rig) {
    const float level_seconds[] = {38, 95, 61, 120, 47, 83, 150, 59, 72};
    std::vector<Request> out;
    rig.services();
    for (int level = 0; rig.world->real_time() < 3600; ++level) {
        rig.seconds(4, 0.05f);  // the first screen
        out.push_back(ask(rig));
        rig.seconds(level_seconds[level % 9], 0.05f);
        out.push_back(ask(rig));
        rig.seconds(3, 0.05f);
        out.push_back(ask(rig));
        rig.seconds(1, 0.05f);
        rig.services();
    }
    return out;
}

TEST(AdCaps, AnHourOfPlayKeepsBothCapsAndTheRotationsOrder) {
    AdsRig free_rig;
    AdsRig rig(capped());
    const std::vector<Request> free_run = play_an_hour(free_rig);
    const std::vector<Request> run = play_an_hour(rig);

    // Without caps every request shows; the caps change nothing of the turn.
    ASSERT_GT(run.size(), 60u);
    EXPECT_TRUE(std::all_of(free_run.begin(), free_run.end(), [](auto& r) { return r.shown; }));
    ASSERT_EQ(run.size(), free_run.size());
    for (size_t i = 0; i < run.size(); ++i)
        EXPECT_EQ(run[i].turn, free_run[i].turn) << "request " << i;
    for (size_t i = 0; i < run.size(); ++i)
        EXPECT_EQ(run[i].turn, static_cast<int>(i % 3) + 1) << "each reload starts at network 1";

    // Shown only after the first launch's quiet and a gap apart; held back only by them.
    double last = -1;
    int shown = 0;
    for (const Request& r : run) {
        const bool allowed = r.at >= kQuiet && (last < 0 || r.at - last >= kGap);
        EXPECT_EQ(r.shown, allowed) << "at " << r.at << " s, last shown at " << last << " s";
        if (r.shown) last = r.at, ++shown;
    }
    EXPECT_GT(shown, 20) << "the caps space the ads out, they do not stop them";
    int held = 0;
    for (int n = 1; n <= 4; ++n) held += rig.platform->network(n).stats().capped;
    EXPECT_EQ(held, static_cast<int>(run.size()) - shown);
}

TEST(AdCaps, EachCapHoldsUpToItsEdgeAndNoFurther) {
    struct Case {
        const char* what;
        bool first_launch;
        double shown_first_at;  // < 0: no ad shown before the request under test
        double request_at;
        bool shown;
    };
    const Case cases[] = {
        {"first launch, just inside the quiet", true, -1, kQuiet - 0.2, false},
        {"first launch, just after the quiet", true, -1, kQuiet + 0.2, true},
        {"a later launch is not quiet", false, -1, 5, true},
        {"just inside the gap", false, 5, 5 + kGap - 0.2, false},
        {"just after the gap", false, 5, 5 + kGap + 0.2, true},
        {"the gap also follows the quiet", true, kQuiet + 1, kQuiet + 1 + kGap - 0.2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdsRig rig(capped(), {.log_to_stderr = false}, c.first_launch);
        rig.services();
        if (c.shown_first_at >= 0) {
            run_until(rig, c.shown_first_at);
            ASSERT_TRUE(ask(rig).shown);
            rig.seconds(1.2f);  // past the turn's lock
        }
        run_until(rig, c.request_at);
        const int turn = rig.ads();
        const Request r = ask(rig);
        EXPECT_EQ(r.shown, c.shown);
        // Shown or held back, the turn moves on as with a network that had nothing to show.
        EXPECT_EQ(rig.ads(), kAdsCoolingDown);
        rig.seconds(1.05f);
        EXPECT_EQ(rig.ads(), turn % 4 + 1);
    }
}

}  // namespace

}  // namespace recess::test
