/*
 * Checks how the clock turns the remaining time into keys: the light, whose turn it is to be shot,
 * and a mailbox for each signal and runner. An update takes the frame off StartTime and derives
 * the phase from what is left, so run_to can jump to a moment, even back to an earlier one,
 * without playing the race. A mailbox holds 0 until it opens, then its own number, then kDone once
 * the flag of its piece is up. These worlds hold no runners, signals or fighter, so the tests
 * raise such flags themselves.
 */
#include <gtest/gtest.h>

#include "course_rig.h"
#include "engine/ui/ui_graphics.h"
#include "game/course/course_flags.h"
#include "game/frame/progress_keys.h"
#include "game/input/input_manager.h"
#include "game/player/player_combat.h"

namespace recess::test {
namespace {

TEST(Timer, StartResetsEveryKeyOfAFinishedRace) {
    CourseRig rig;
    ProgressStore& store = rig.w->store();
    for (const std::string k :
         {"redgreen", "redgreen3", "Death", "Death3", "Player", "PlayerDeath"})
        store.set(k, k == "redgreen3" ? 3 : keys::kDone);
    for (int n = 1; n <= 12; ++n) store.set(keys::redgreenLight(n), keys::kDone);
    // Created only now, because it is the start of the clock that clears the old keys.
    Timer& t = rig.clock();
    EXPECT_FLOAT_EQ(t.StartTime, 120.0f);
    EXPECT_EQ(rig.key(keys::redgreen), 0);
    EXPECT_EQ(rig.key(keys::redgreen2), 1);
    EXPECT_EQ(rig.key(keys::redgreen3), 1);
    EXPECT_EQ(rig.key(keys::Death), 0);
    EXPECT_EQ(rig.key(keys::DeathN(3)), 0);
    EXPECT_EQ(rig.key(keys::Player), 0);
    EXPECT_EQ(rig.key(keys::PlayerDeath), 0);
    // Signal 1, the opening green, is due from the start; the others wait at 0.
    EXPECT_EQ(rig.key(keys::redgreenLight(1)), 1);
    for (int n = 2; n <= 12; ++n) EXPECT_EQ(rig.key(keys::redgreenLight(n)), 0) << n;
    EXPECT_TRUE(rig.w->global<CourseClock>().running);
}

struct ScheduleCase {
    const char* label;
    float remaining;
    bool runner1_shot;  // its flag set before the frame
    int redgreen, redgreen2, redgreen3, death, death1, player;
    int light;  // the newest signal's mailbox and the value it reads
    // Equal to `light` in each case, since nothing here answers a signal.
    int light_value;
    const char* display;
};
void PrintTo(const ScheduleCase& c, std::ostream* os) {
    *os << c.label;
}

class Schedule : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(Schedule, TheRemainingTimeAloneDecidesThePhaseAndTheTurn) {
    const ScheduleCase& c = GetParam();
    CourseRig rig;
    Entity& label = rig.w->create("Countdown");
    auto& text = label.add<UiLabel>();
    rig.w->activate_new(label);
    rig.clock(&text);
    // Flags count from 0 and mailboxes from 1, so this is runner 1. Raised before the frame, it
    // makes that same update write kDone.
    course_runner_flags(*rig.w).playAudio[0] = c.runner1_shot;
    // For TimeOut this puts the clock at +1/2048 s and the frame ends at -1/2048, so zero is
    // crossed within the frame.
    rig.run_to(c.remaining);
    EXPECT_EQ(rig.key(keys::redgreen), c.redgreen);
    EXPECT_EQ(rig.key(keys::redgreen2), c.redgreen2);
    EXPECT_EQ(rig.key(keys::redgreen3), c.redgreen3);
    EXPECT_EQ(rig.key(keys::Death), c.death);
    EXPECT_EQ(rig.key(keys::DeathN(1)), c.death1);
    EXPECT_EQ(rig.key(keys::Player), c.player);
    EXPECT_EQ(rig.key(keys::redgreenLight(c.light)), c.light_value);
    // Seconds are cut, not rounded: 114.9 shows 01:54. Below zero the text stays at 00:00.
    EXPECT_EQ(text.text, c.display);
    const bool red = c.redgreen3 == 3;
    EXPECT_EQ(text.color.r, red ? 1.0f : 0.0f);
    // The opening green does not count: 116 s gives false, 97 s gives true, and a red gives false
    // at 70 s.
    EXPECT_EQ(rig.timer->Finnished, !red && c.remaining < 100);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Moments, Schedule,
    ::testing::Values(
        //            label                remaining shot1  rg rg2 rg3 Death D1   Player light value display
        ScheduleCase{"GreenLookAtTheStart", 116,     false, 0, 1,  1,  0,    0,   0,     1,    1,    "01:56"},
        ScheduleCase{"FirstRed",            114.9f,  false, 2, 4,  3,  1,    1,   0,     2,    2,    "01:54"},
        ScheduleCase{"GreenAfterRunner1",   97,      true,  1, 1,  1,  1,    500, 0,     3,    3,    "01:37"},
        ScheduleCase{"ThirdRedShootsNobody", 70,     true,  2, 4,  3,  2,    500, 0,     6,    6,    "01:10"},
        ScheduleCase{"TimeOut",             -1.0f / 2048, true, 2, 4,  3,  3,    500, 3,     12,   12,   "00:00"}),
    [](const auto& info) { return std::string(info.param.label); });
// clang-format on

TEST(Timer, TheCrossingOfZeroShowsZeroAndTheFinalRedHolds) {
    CourseRig rig;
    Entity& label = rig.w->create("Countdown");
    auto& text = label.add<UiLabel>();
    rig.w->activate_new(label);
    rig.clock(&text);
    // 0.01 - 0.05 leaves the clock at -0.04 s after one frame.
    rig.timer->StartTime = 0.01f;
    rig.step(0.05f);
    EXPECT_EQ(text.text, "00:00");
    const float below = rig.timer->StartTime;
    EXPECT_LT(below, 0);
    for (int i = 0; i < 30; ++i) rig.step(0.05f);
    EXPECT_FLOAT_EQ(rig.timer->StartTime, below) << "nothing is subtracted once below zero";
    EXPECT_EQ(rig.key(keys::redgreen3), 3);
    EXPECT_EQ(rig.key(keys::Death), 3);
}

TEST(Timer, TheFinishBeforeTimeOutSparesThePlayerAndRunner3) {
    CourseRig rig;
    rig.clock();
    rig.run_to(20);
    // Must be up before zero is passed: the final red then writes "Death" 5 instead of 3 and
    // leaves "Player" at 0.
    PlayerCombat::flags(*rig.w).fin = true;
    rig.run_to(-0.5f);
    EXPECT_EQ(rig.key(keys::Death), 5);
    EXPECT_EQ(rig.key(keys::Player), 0);
    // The mailbox of runner 3 opens all the same, so an open mailbox alone does not mean that it
    // will be shot.
    EXPECT_EQ(rig.key(keys::DeathN(3)), 3);
    EXPECT_EQ(rig.key(keys::redgreen3), 3);
}

TEST(Timer, AFighterShotAtTheFinalRedReads500FromTheNextUpdate) {
    CourseRig rig;
    rig.clock();
    // This sets the clock below zero already, where no time is taken off, yet the update still
    // writes the keys of the final red.
    rig.run_to(-0.5f);
    EXPECT_EQ(rig.key(keys::Player), 3);
    // Stands for the shot of a fighter, which this world lacks.
    PlayerCombat::flags(*rig.w).playAudio = true;
    rig.step();
    EXPECT_EQ(rig.key(keys::Player), keys::kDone);
    EXPECT_EQ(rig.key(keys::Death), keys::kDone);
}

TEST(Timer, AFrameJumpingPastAPhaseSkipsItsTurn) {
    CourseRig rig;
    rig.clock();
    rig.run_to(116);
    rig.timer->StartTime = 116;
    rig.step(22);  // 116 s to 94 s in one frame
    // "Death" holds only the newest turn, while the mailboxes passed on the way are opened too: 1
    // and 2 for the runners, 2 to 4 for the signals.
    EXPECT_EQ(rig.key(keys::Death), 2);
    EXPECT_EQ(rig.key(keys::DeathN(1)), 1);
    EXPECT_EQ(rig.key(keys::DeathN(2)), 2);
    EXPECT_EQ(rig.key(keys::redgreen), 2);
    for (int n : {2, 3, 4}) EXPECT_EQ(rig.key(keys::redgreenLight(n)), n);
}

// The warnings read the schedule ahead of the clock: what they say the light will do is what
// the clock then writes, all through the race.
TEST(Timer, TheScheduleAheadAgreesWithTheClock) {
    CourseRig rig;
    rig.clock();
    // Before the first red nothing is written, so the clock is only probed below it.
    EXPECT_FLOAT_EQ(seconds_to_red(119.5f), 4.5f);
    // -1 says that no red has begun yet.
    EXPECT_FLOAT_EQ(seconds_since_red(119.5f), -1);
    // Quarter seconds are exact in binary, so the steps add up no error over the race.
    for (float t = 114.75f; t > -2; t -= 0.25f) {
        rig.run_to(t);
        const bool red = rig.key(keys::redgreen3) == 3;
        const float to_red = seconds_to_red(t), since_red = seconds_since_red(t);
        // Just one of the two is non-negative at a time; a negative value means that the question
        // does not apply in this phase.
        ASSERT_EQ(since_red >= 0, red) << t;
        ASSERT_EQ(to_red >= 0, !red) << t;
        if (red) {
            // At 114.75 s the red is 0.25 s old, so 114.99 s must still be red. The green side at
            // 115.01 s is left out, as it lies before the first red.
            rig.run_to(t + since_red - 0.01f);
            EXPECT_EQ(rig.key(keys::redgreen3), 3) << t << ": red began " << since_red << " s ago";
            if (t + since_red + 0.01f < kRedStarts[0]) {
                rig.run_to(t + since_red + 0.01f);
                EXPECT_EQ(rig.key(keys::redgreen3), 1) << t << ": green just before";
            }
        } else {
            // Remaining time falls, so a red that is to_red seconds off begins at t - to_red; it
            // is probed 0.01 s to either side.
            rig.run_to(t - to_red + 0.01f);
            EXPECT_EQ(rig.key(keys::redgreen3), 1) << t << ": still green just before";
            rig.run_to(t - to_red - 0.01f);
            EXPECT_EQ(rig.key(keys::redgreen3), 3) << t << ": red in " << to_red << " s";
        }
    }
}

TEST(Timer, DisablingTheClockEndsTheRedLightRule) {
    CourseRig rig;
    rig.clock();
    EXPECT_TRUE(rig.w->global<CourseClock>().running);
    // No frame is stepped afterwards, so the flag has to drop within this call.
    rig.timer->entity().set_active(false);
    EXPECT_FALSE(rig.w->global<CourseClock>().running);
}

}  // namespace
}  // namespace recess::test
