/*
 * Checks what the pieces around the track make of the light: the lamps and the long green's sound,
 * the doll's turn, and the indicator's spin and colour. The signals take their cues from the rig's
 * clock, which opens a mailbox for each and marks it kDone on an update after the signal was
 * given. The doll and indicator tests start no clock and write the one key their piece reads, so
 * nothing else changes it between steps.
 */
#include <gtest/gtest.h>

#include "course_rig.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_components.h"
#include "game/course/course_flags.h"
#include "game/course/doll_rotate.h"
#include "game/course/red_light_green_light.h"
#include "game/course/rotate.h"
#include "game/frame/progress_keys.h"

namespace recess::test {
namespace {

// The pointers are borrowed from the rig's world, so a Lights must not be used after its rig is
// gone.
struct Lights {
    explicit Lights(CourseRig& rig) {
        red = &rig.w->create("Red Light");
        green = &rig.w->create("Green Light");
        rig.w->activate_new(*red);
        rig.w->activate_new(*green);
        Entity& e = rig.w->create("Signals");
        signals = &e.add<RedLightGreenLight>();
        signals->RedLight = red->ref();
        signals->GreenLight = green->ref();
        signals->Red = {"RedLight"};
        signals->Green = {"GreenLight"};
        Entity& long_green = rig.w->create("Long Green", &e);
        large = &long_green.add<AudioSource>();
        large->clip = {"GreenLong"};
        // Silent at first, so that a playing source later proves the signals started it.
        large->play_on_awake = false;
        signals->GreenLarge = ComponentRef<AudioSource>(large);
        rig.w->activate_new(e);
    }
    Entity* red = nullptr;
    Entity* green = nullptr;
    RedLightGreenLight* signals = nullptr;
    AudioSource* large = nullptr;
};

TEST(RedLightGreenLight, StartShowsGreenAndClearsTheFlagsOfTheLastRace) {
    CourseRig rig;
    // Raised before the signals exist, so that their start has something to clear.
    course_signal_flags(*rig.w).playAudio.fill(true);
    Lights l(rig);
    rig.step();
    EXPECT_FALSE(l.red->active_self());
    EXPECT_TRUE(l.green->active_self());
    for (bool f : course_signal_flags(*rig.w).playAudio) EXPECT_FALSE(f);
}

TEST(RedLightGreenLight, AJumpPastTwoPhasesGivesTheirSignalsInOrderInOneUpdate) {
    CourseRig rig;
    rig.clock();
    Lights l(rig);
    rig.run_to(116);
    // Drops what was logged on the way to 116 s; the first line left is then the first signal of
    // the jump.
    rig.log->lines.clear();
    rig.step(22);  // to 94 s remaining
    ASSERT_GE(rig.log->lines.size(), 3u);
    EXPECT_EQ(rig.log->lines[0], "course: signal 2 red");
    EXPECT_EQ(rig.log->lines[1], "course: signal 3 green");
    EXPECT_EQ(rig.log->lines[2], "course: signal 4 red");
    // The lamps show the last of the three signals, a red.
    EXPECT_TRUE(l.red->active_self());
    EXPECT_FALSE(l.green->active_self());
    rig.step();
    for (int n : {2, 3, 4}) EXPECT_EQ(rig.key(keys::redgreenLight(n)), keys::kDone) << n;
}

TEST(RedLightGreenLight, TheLongGreenRunsFromTheFinalGreenToTheFinalRed) {
    CourseRig rig;
    rig.clock();
    Lights l(rig);
    // 14 s lies in the final green, which signal 11 opens.
    rig.run_to(14);
    rig.step();
    EXPECT_TRUE(l.large->is_playing());
    EXPECT_TRUE(l.green->active_self());
    rig.run_to(-1);
    rig.step();
    EXPECT_FALSE(l.large->is_playing());
    EXPECT_TRUE(l.red->active_self());
    EXPECT_EQ(rig.lines("course: signal 11 long green"), 1);
    EXPECT_EQ(rig.lines("course: signal 12 red"), 1);
}

TEST(DollRotate, TurnsToFaceTheFieldOnRedAndAwayOnGreenAtItsSpeed) {
    CourseRig rig;
    DollRotate& doll = rig.make<DollRotate>("Doll");
    doll.entity().set_rotation(yaw_rotation(-90));
    rig.w->store().set(keys::redgreen3, 3);
    rig.step(0.5f);  // 200 degrees a second: 100 degrees on
    EXPECT_NEAR(doll.yaw(), 10, 0.01f);
    // Another 100 degrees from 10 would give 110; the turn ends at 90.
    rig.step(0.5f);
    EXPECT_NEAR(doll.yaw(), 90, 0.01f) << "never past the red pose";
    EXPECT_NEAR(doll.entity().forward().x, 1, 1e-4f) << "yaw +90 faces +x";
    rig.w->store().set(keys::redgreen3, 0);
    rig.step(0.5f);
    EXPECT_NEAR(doll.yaw(), 90, 0.01f) << "any other value leaves it still";
    rig.w->store().set(keys::redgreen3, 1);
    // The rate of the turn back: 90 degrees a second for one second takes the yaw from 90 to 0,
    // still short of the green pose.
    doll.speed2 = 90;
    rig.step(1.0f);
    EXPECT_NEAR(doll.yaw(), 0, 0.01f);
}

TEST(Rotate, SpinsAtAHundredDegreesASecondAndTakesTheLightsColour) {
    CourseRig rig;
    Entity& mesh = rig.w->create("Figure");
    auto& shape = mesh.add<ShapeRenderer>();
    rig.w->activate_new(mesh);
    Entity& e = rig.w->create("Indicator");
    auto& r = e.add<Rotate>();
    r.humanRenderMesh = mesh.ref();
    rig.w->activate_new(e);
    // A frame of no length sets the first colour without turning, so the angle below is measured
    // from zero.
    rig.step(0.0f);
    EXPECT_EQ(shape.color.g, 1.0f);
    rig.w->store().set(keys::redgreen2, 4);
    rig.step(0.5f);
    EXPECT_EQ(shape.color.r, 1.0f);
    EXPECT_EQ(shape.color.g, 0.0f);
    const Vec3 f = e.forward();
    // Yaw runs from +z towards +x, hence atan2(x, z); half a second at 100 degrees a second gives
    // 50.
    EXPECT_NEAR(std::atan2(f.x, f.z) * 180 / 3.14159265f, 50, 0.05f);
    rig.w->store().set(keys::redgreen2, 1);
    rig.step();
    EXPECT_EQ(shape.color.g, 1.0f);
    EXPECT_TRUE(rig.log->errors.empty());
}

}  // namespace
}  // namespace recess::test
