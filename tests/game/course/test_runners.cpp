/*
 * Drives course runners through the countdown frame by frame and checks when they walk, stand and
 * are shot. Test and runner meet in the store: "redgreen" tells a runner to walk or stand, and its
 * DeathN key is a mailbox, 1 while open and kDone once answered. The rig's clock counts down, so
 * the times given to run_to fall from call to call, and -0.1 means just past time-out. Shots are
 * seen twice over, as the animator's "Death" flag and as lines in the log.
 */
#include <gtest/gtest.h>

#include "course_rig.h"
#include "engine/anim/animator.h"
#include "game/body/unit_model.h"
#include "game/course/course_flags.h"
#include "game/course/player_move.h"
#include "game/course/red_light_green_light.h"
#include "game/frame/progress_keys.h"
#include "game/player/player_combat.h"

namespace recess::test {
namespace {

// Builds a runner of type T with its own target entity. The target is activated first, and the
// "Model" child gets its Animator before the runner is activated, so the runner wakes with its
// target, speed and model in place.
template <class T>
T& runner(CourseRig& rig, const std::string& name, Vec3 at, Vec3 goal, float speed = 1) {
    Entity& goal_point = rig.w->create(name + " Target");
    goal_point.set_position(goal);
    rig.w->activate_new(goal_point);
    Entity& e = rig.w->create(name);
    e.set_position(at);
    auto& r = e.add<T>();
    r.target = goal_point.ref();
    r.speed = speed;
    Entity& model = rig.w->create("Model", &e);
    model.add<Animator>().controller = {"Runner"};
    rig.w->activate_new(e);
    return r;
}

// Calls on_contact directly instead of walking the runner there, so a test can finish a runner at
// any moment and wherever it stands.
void touch_finish(CourseRig& rig, CourseRunner& r) {
    Entity& fin = rig.w->create("Finish");
    fin.set_tag(tags::Fin);
    rig.w->activate_new(fin);
    r.on_contact(fin);
}

// Reads the death from the animator; a runner with no animator counts as not fallen.
bool fell(const CourseRunner& r) {
    return r.animator && r.animator->get_bool("Death");
}

TEST(Runners, HoldStillUntilTheKeySaysGoThenWalkInGreenAndStandInRed) {
    CourseRig rig;
    auto& r = runner<PlayerMove2>(rig, "Runner 2", {0, 0, 0}, {-10, 0, 0}, 2);
    rig.step(0.5f);
    EXPECT_FLOAT_EQ(r.entity().position().x, 0) << "\"redgreen\" 0 holds every runner";
    // At speed 2, half a second of green covers one unit, so x goes from 0 to -1; the same half
    // second in red must leave it at -1.
    rig.w->store().set(keys::redgreen, 1);
    rig.step(0.5f);
    EXPECT_NEAR(r.entity().position().x, -1, 1e-4f);
    EXPECT_TRUE(r.ismove);
    EXPECT_TRUE(r.Playerismove);
    EXPECT_TRUE(r.animator->get_bool("IsWalking"));
    rig.w->store().set(keys::redgreen, 2);
    rig.step(0.5f);
    EXPECT_NEAR(r.entity().position().x, -1, 1e-4f);
    EXPECT_FALSE(r.Playerismove);
    EXPECT_FALSE(r.animator->get_bool("IsWalking"));
    EXPECT_TRUE(rig.log->errors.empty());
}

TEST(Runners, ARunnerOnItsTargetStaysThereAndIsStillShotAtItsMoment) {
    CourseRig rig;
    rig.clock();
    auto& r = runner<PlayerMove>(rig, "Runner 1", {0, 0, 0}, {-1, 0, 0}, 5);
    rig.w->store().set(keys::redgreen, 1);
    // Twenty steps of 0.05 s at speed 5 would cover 5 units, but the target is only 1 away, so the
    // exact comparison below holds only if the last move stops on the target.
    for (int i = 0; i < 20; ++i) rig.step(0.05f);
    EXPECT_EQ(r.entity().position(), (Vec3{-1, 0, 0})) << "never past the target";
    rig.run_to(114.99f);
    EXPECT_TRUE(fell(r));
    EXPECT_TRUE(r.stop);
    EXPECT_TRUE(r.playAudio());
    // The shot shows on the runner at once; the mailbox is read only after one more step.
    rig.step();
    EXPECT_EQ(rig.key(keys::DeathN(1)), keys::kDone);
    EXPECT_EQ(rig.lines("course: runner 1 'Runner 1' shot"), 1);
}

// The finish spares runner 3 alone: the others are shot where they stand.
TEST(Runners, AFinishedRunner3IsSparedAtTimeOutButAFinishedRunner4IsNot) {
    CourseRig rig;
    rig.clock();
    auto& r3 = runner<PlayerMove3>(rig, "Runner 3", {0, 0, 0}, {-10, 0, 0});
    auto& r4 = runner<PlayerMove4>(rig, "Runner 4", {0, 0, 2}, {-10, 0, 2});
    // The control for runner 3: same type and same clock, but it never touches the finish, so it
    // must fall at time-out.
    auto& late3 = runner<PlayerMove3>(rig, "Late 3", {0, 0, 4}, {-10, 0, 4});
    rig.step();
    touch_finish(rig, r3);
    touch_finish(rig, r4);
    EXPECT_TRUE(r3.animator->get_bool("Fin"));
    rig.run_to(54.9f);
    EXPECT_TRUE(fell(r4)) << "runner 4 is shot at 55 s though it finished";
    rig.run_to(-0.1f);
    rig.step();
    EXPECT_FALSE(fell(r3));
    EXPECT_TRUE(fell(late3));
    EXPECT_EQ(rig.lines("course: runner 3 'Late 3' shot"), 1);
}

TEST(Runners, WhenThePlayerHasFinishedRunner3SurvivesEvenShortOfTheFinish) {
    CourseRig rig;
    rig.clock();
    auto& r3 = runner<PlayerMove3>(rig, "Runner 3", {0, 0, 0}, {-10, 0, 0});
    // The player's flag is set while the runner itself never touches a finish, so the flag alone
    // has to spare it.
    PlayerCombat::flags(*rig.w).fin = true;
    rig.run_to(-0.1f);
    rig.step();
    EXPECT_FALSE(fell(r3));
}

TEST(Runners, OnceItsShotIsReportedTheRunnerIsNotShotAgain) {
    CourseRig rig;
    rig.clock();
    auto& r = runner<PlayerMove>(rig, "Runner 1", {0, 0, 0}, {-10, 0, 0});
    rig.run_to(114.9f);
    // Three more seconds, down to about 112, give a second shot every chance to appear in the log.
    for (int i = 0; i < 30; ++i) rig.step(0.1f);
    EXPECT_TRUE(fell(r));
    EXPECT_EQ(rig.key(keys::DeathN(1)), keys::kDone);
    EXPECT_EQ(rig.lines("course: runner 1 "), 1);
}

TEST(Runners, AFrameJumpingFrom116To94SkipsRunner1ForGood) {
    CourseRig rig;
    rig.clock();
    auto& r1 = runner<PlayerMove>(rig, "Runner 1", {0, 0, 0}, {-10, 0, 0});
    auto& r2 = runner<PlayerMove2>(rig, "Runner 2", {0, 0, 2}, {-10, 0, 2});
    rig.run_to(116);
    // Pins the clock to exactly 116, so that the 22-second step lands on 94 and leaps over the
    // whole stretch in which runner 1 would be shot.
    rig.timer->StartTime = 116;
    rig.step(22);
    for (int i = 0; i < 60; ++i) rig.step(0.1f);  // on to 88 s
    EXPECT_FALSE(fell(r1)) << "its turn never came: \"Death\" went from 0 to 2";
    EXPECT_TRUE(fell(r2));
    EXPECT_EQ(rig.key(keys::DeathN(1)), 1) << "its mailbox stays open";
}

// The clock first or the pieces first: each signal and each shot happens once per race.
class WholeRace : public ::testing::TestWithParam<bool> {};

TEST_P(WholeRace, EveryMailboxIsAnsweredOnceWhicheverRunsFirst) {
    CourseRig rig;
    const bool clock_first = GetParam();
    // Creating the clock before or after the pieces is all that differs between the two runs.
    if (clock_first) rig.clock();
    Entity& lights = rig.w->create("Signals");
    lights.add<RedLightGreenLight>();
    rig.w->activate_new(lights);
    runner<PlayerMove>(rig, "R1", {0, 0, 0}, {-100, 0, 0});
    runner<PlayerMove2>(rig, "R2", {0, 0, 1}, {-100, 0, 1});
    runner<PlayerMove3>(rig, "R3", {0, 0, 2}, {-100, 0, 2});
    runner<PlayerMove4>(rig, "R4", {0, 0, 3}, {-100, 0, 3});
    runner<PlayerMove5>(rig, "R5", {0, 0, 4}, {-100, 0, 4});
    if (!clock_first) rig.clock();
    while (rig.w->time() < 124) rig.step(1.0f / 30);  // the race and some of the final red
    // The space after the number keeps signal 1 from also counting the lines of signals 10, 11 and
    // 12.
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(rig.lines("course: signal " + std::to_string(n) + " "), 1) << "signal " << n;
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(rig.lines("course: runner " + std::to_string(n) + " "), 1) << "runner " << n;
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(rig.key(keys::redgreenLight(n)), keys::kDone) << n;
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(rig.key(keys::DeathN(n)), keys::kDone) << n;
}

INSTANTIATE_TEST_SUITE_P(Orders, WholeRace, ::testing::Values(true, false), [](const auto& info) {
    return info.param ? "ClockFirst" : "PiecesFirst";
});

}  // namespace
}  // namespace recess::test
