/*
 * Tests the on-screen stick: how the knob follows a finger, which directions it raises, how it
 * returns to the centre, and the rule that shoots a player who pushes during a red light. Touches
 * are given as offsets from the pad's centre, and the directions recorded after a step are those
 * of that frame alone. The stick finds the input manager in its first frame, so the held-stick
 * helper steps once before it presses. The red-light tests set the light in the progress store and
 * the course clock, then either play frames until the shot falls due or call Death() directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/audio/audio_source.h"
#include "engine/store/progress_store.h"
#include "game/frame/progress_keys.h"
#include "game/player/player_combat.h"
#include "touch_rig.h"

namespace recess::test {
namespace {

constexpr float kTol = 1e-4f;

// A failure is reported at these lines and not at the caller's, so the text passed in has to say
// which check it was.
void expect_vec(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, kTol) << what;
    EXPECT_NEAR(got.y, want.y, kTol) << what;
}

// A stick of radius 100, pressed and held at a point; the manager found by the first frame.
struct HeldStick : TouchRig {
    // With a press given, finger 1 is still down when the constructor returns and dirs holds what
    // the press raised. A later move or lift has to use the same finger number.
    explicit HeldStick(std::optional<Vec2> press = std::nullopt, float radius = 100) {
        joystick(radius);
        step();
        if (press) {
            touch(1, TouchPhase::Began, kPad + *press);
            step();
        }
    }
};

// No frame is run before the checks, so what they see was set up while the stick was being
// enabled.
TEST(UIJoystick, EnablingPutsTheKnobInThePadAndTakesThePadAsItsArea) {
    TouchRig rig;
    UIJoystick& stick = rig.joystick();
    EXPECT_EQ(rig.knob->entity().parent(), &stick.entity());
    EXPECT_EQ(stick.parentRect.get(), stick.entity().get<UiRect>());
    EXPECT_TRUE(stick.returnToStartPos);
    EXPECT_TRUE(rig.cap->errors.empty());
}

// The direction and Coordinates() differ in scale. With a radius of 100, a drag to (30, 40) is 50
// long: the direction is the unit vector (0.6, 0.8), while Coordinates() is the knob's offset over
// the radius, (0.3, 0.4).
struct DragCase {
    const char* label;
    Vec2 press;  // from the pad's centre, canvas units
    Vec2 drag;
    Vec2 knob;         // the knob's offset after the drag
    Vec2 direction;    // what the manager raised for the drag
    Vec2 coordinates;  // Coordinates() after the drag
};
void PrintTo(const DragCase& c, std::ostream* os) {
    *os << c.label;
}

class JoystickDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(JoystickDrag, KnobFollowsInsideTheRingAndEveryPushIsFullStrength) {
    const DragCase& c = GetParam();
    HeldStick rig(c.press);
    float len = c.press.length();
    ASSERT_EQ(rig.dirs.size(), 1u) << "the press sends its offset";
    // The guard on len keeps a press at the exact centre from dividing by zero; such a press is
    // expected to send a zero direction.
    expect_vec(rig.dirs[0], len > 0 ? c.press * (1 / len) : Vec2{}, "press direction");

    rig.touch(1, TouchPhase::Moved, TouchRig::kPad + c.drag);
    rig.step();
    expect_vec(rig.knob->anchored_position, c.knob, "knob");
    ASSERT_EQ(rig.dirs.size(), 1u);
    expect_vec(rig.dirs[0], c.direction, "direction");
    expect_vec(rig.stick->Coordinates(), c.coordinates, "coordinates");
}

// Beyond the ring the offset is scaled back to the radius: (300, 400) is 500 long, so it becomes
// (60, 80). A push of only 0.5 units still sends (1, 0), though Coordinates() reads 0.005. Each
// drag ends somewhere other than its press, so the move is a real change.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoystickDrag,
    ::testing::Values(
        DragCase{"InsideTheRing", {10, 0}, {30, 40}, {30, 40}, {0.6f, 0.8f}, {0.3f, 0.4f}},
        DragCase{"OnTheRing", {10, 0}, {100, 0}, {100, 0}, {1, 0}, {1, 0}},
        DragCase{"BeyondTheRingClamps", {10, 0}, {300, 400}, {60, 80}, {0.6f, 0.8f}, {0.6f, 0.8f}},
        DragCase{"OffThePadStillDrives", {0, -10}, {0, -500}, {0, -100}, {0, -1}, {0, -1}},
        DragCase{"TinyPushIsFullStrength", {0, 10}, {0.5f, 0}, {0.5f, 0}, {1, 0}, {0.005f, 0}},
        DragCase{"BackToTheCentreSendsZero", {40, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.label); });

// A press exactly one radius out still counts as on the stick, and the knob reaches the ring
// without being pulled back.
TEST(UIJoystick, PressAtTheRimSendsUnitLength) {
    HeldStick rig(Vec2{100, 0});
    expect_vec(rig.knob->anchored_position, {100, 0}, "knob");
    ASSERT_EQ(rig.dirs.size(), 1u);
    EXPECT_NEAR(rig.dirs[0].length(), 1.0f, kTol);
}

TEST(UIJoystick, TheMouseDrivesItLikeAFinger) {
    HeldStick rig;
    rig.mouse_move(TouchRig::kPad + Vec2{20, 0});
    rig.mouse_button(true);
    rig.step();
    // The button is still down from the frame before, so a plain mouse move counts as a drag.
    rig.mouse_move(TouchRig::kPad + Vec2{0, 70});
    rig.step();
    expect_vec(rig.knob->anchored_position, {0, 70}, "knob");
    ASSERT_EQ(rig.dirs.size(), 1u);
    expect_vec(rig.dirs[0], {0, 1}, "direction");
    rig.mouse_button(false);
    rig.step();
    expect_vec(rig.knob->anchored_position, {}, "knob after release");
}

struct ReturnCase {
    const char* label;
    float autoReturnSpeed;
    float first_step;  // the knob's x one frame after release, from 50
};
void PrintTo(const ReturnCase& c, std::ostream* os) {
    *os << c.label;
}

class JoystickRelease : public ::testing::TestWithParam<ReturnCase> {};

// Zero directions every frame until the knob is centred, so the fighter stops at once; never
// past the centre.
TEST_P(JoystickRelease, RecentresSendingZeroEachFrame) {
    const ReturnCase& c = GetParam();
    HeldStick rig(Vec2{50, 0});
    // Set while the finger is still down, so the very first frame of the return already uses it.
    rig.stick->autoReturnSpeed = c.autoReturnSpeed;
    rig.touch(1, TouchPhase::Ended, TouchRig::kPad + Vec2{50, 0});
    rig.step();
    EXPECT_NEAR(rig.knob->anchored_position.x, c.first_step, kTol);
    ASSERT_EQ(rig.dirs.size(), 1u);
    expect_vec(rig.dirs[0], {}, "release frame");

    float last = rig.knob->anchored_position.x;
    // The limit of 1000 frames ends the loop if the knob never settles; the check after the loop
    // then reports it.
    int frames = 0;
    for (; frames < 1000 && rig.stick->returnToStartPos; ++frames) {
        rig.step();
        float x = rig.knob->anchored_position.x;
        EXPECT_GE(x, 0.0f);
        EXPECT_LE(x, last);
        last = x;
        for (Vec2 d : rig.dirs) expect_vec(d, {}, "returning");
    }
    EXPECT_FALSE(rig.stick->returnToStartPos) << "never settled";
    // Compared exactly and not within kTol: once settled, the knob has to sit on the centre with
    // nothing left over.
    EXPECT_EQ(rig.knob->anchored_position, Vec2{});
    rig.step();
    EXPECT_TRUE(rig.dirs.empty()) << "at rest the stick is silent";
}

// From 50, a speed of 800 covers the whole way in the first frame, while 30 covers half of it and
// leaves the knob at 25.
INSTANTIATE_TEST_SUITE_P(Speeds, JoystickRelease,
                         ::testing::Values(ReturnCase{"BuiltInSpeedSnapsToTheCentre", 800, 0},
                                           ReturnCase{"HalfEachFrame", 30, 25}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(UIJoystick, AfterTheFinishTheKnobFollowsButTheFighterGetsZero) {
    HeldStick rig(Vec2{50, 0});
    rig.step();
    EXPECT_TRUE(rig.dirs.empty()) << "a held stick sends only when it moves";

    // The finger has not moved, yet this flag makes the held stick send a zero, unlike the silent
    // frame just above.
    PlayerCombat::flags(*rig.w).finStop = true;
    rig.step();
    ASSERT_EQ(rig.dirs.size(), 1u);
    expect_vec(rig.dirs[0], {}, "held after the finish");
    rig.touch(1, TouchPhase::Moved, TouchRig::kPad + Vec2{0, 60});
    rig.step();
    expect_vec(rig.knob->anchored_position, {0, 60}, "knob");
    ASSERT_FALSE(rig.dirs.empty());
    // The move may raise more than one direction in this frame, so only the last is checked: that
    // is the one the fighter is left with.
    expect_vec(rig.dirs.back(), {}, "last word of the frame");
}

// Hiding acts inside set_active, so the zero direction and the centred knob are checked with no
// frame in between. Shown again, the stick must not take up the old touch when the finger finally
// lifts.
TEST(UIJoystick, HiddenWhileHeldStopsTheFighter) {
    HeldStick rig(Vec2{50, 0});
    rig.dirs.clear();
    rig.stick->entity().set_active(false);
    ASSERT_EQ(rig.dirs.size(), 1u);
    expect_vec(rig.dirs[0], {}, "on hiding");
    expect_vec(rig.knob->anchored_position, {}, "knob");
    rig.stick->entity().set_active(true);
    rig.touch(1, TouchPhase::Ended, TouchRig::kPad + Vec2{50, 0});
    rig.step();
    rig.step();
    EXPECT_TRUE(rig.dirs.empty());
}

TEST(UIJoystick, WithoutAKnobItSaysSoOnceAndIgnoresTouches) {
    TouchRig rig;
    UIJoystick& stick = rig.joystick();
    // The rig has already enabled the stick with its knob, so the knob is taken away and the stick
    // switched off and on to go through enabling again. The second round shows that the error is
    // logged once and not at each enabling.
    stick.handle = {};
    stick.entity().set_active(false);
    stick.entity().set_active(true);
    stick.entity().set_active(false);
    stick.entity().set_active(true);
    rig.touch(1, TouchPhase::Began, TouchRig::kPad + Vec2{50, 0});
    rig.step();
    rig.touch(1, TouchPhase::Moved, TouchRig::kPad + Vec2{60, 0});
    rig.step();
    EXPECT_TRUE(rig.dirs.empty());
    ASSERT_EQ(rig.cap->errors.size(), 1u);
    EXPECT_NE(rig.cap->errors[0].find("'Joystick' UIJoystick: field 'handle'"), std::string::npos);
    // With no knob to measure, the result is zero.
    EXPECT_EQ(stick.Coordinates(), Vec2{});
}

// ---------------------------------------------------------------- the red-light rule

// Red from 1 s; times in game seconds, a frame of 0.02 s. The countdown is not built; the rig
// folds the joystick's flag into "PlayerDeath" between frames, as the countdown would.
struct RedLightCase {
    const char* label;
    // The light is red from kRedFrom up to, but not including, this time.
    double red_until;
    double press_at;
    double lift_at;  // < 0: held to the end
    // With keys::kDone here the player counts as shot before the case begins, so no further death
    // is expected.
    int player_death_before = 0;
    std::optional<double> shot_at;  // when the course death comes, if it does
    bool course_running = true;     // false: "redgreen3" left at red by the last race
};
void PrintTo(const RedLightCase& c, std::ostream* os) {
    *os << c.label;
}

class RedLight : public ::testing::TestWithParam<RedLightCase> {};

constexpr double kRedFrom = 1.0;
// Each case plays eight seconds of the course by touch, at a coarser step than the game's to keep
// them short; the shot is looked for within a step and a half.
constexpr float kCoarseStep = 0.02f;

// A finger held from 0.5 s, with red from 1.0 s, is shot at 3.1 s. Lifting at 3.0 s or a green
// light at 2.5 s comes before that and saves the player. A first push at 4.0 s, with the grace
// long over, is shot at once, while a push at 3.5 s after green at 3.0 s is not.
TEST_P(RedLight, PushingOnRedForTheGraceIsShotOnce) {
    const RedLightCase& c = GetParam();
    TouchRig rig;
    rig.joystick();
    Entity& player = rig.w->create("Fighter");
    player.set_tag("Player");
    auto& combat = player.add<FakeCombat>();
    // The fake needs the stick's own source to note, at the moment of each death, whether the shot
    // was already sounding.
    combat.shot_source = rig.stick->entity().get<AudioSource>();
    // Activated only after its tag and component are in place.
    rig.w->activate_new(player);
    ProgressStore& store = rig.w->store();
    store.set(keys::PlayerDeath, c.player_death_before);
    rig.w->global<CourseClock>().running = c.course_running;

    bool pressed = false, lifted = false;
    while (rig.w->time() < 8.0) {
        double now = rig.w->time() + kCoarseStep;  // the time of the frame about to run
        bool red = now >= kRedFrom && now < c.red_until;
        // The two keys part ways when the course is not running: redgreen3 still says red with 3
        // while redgreen stays at 1. That is the stale state a fighting level can start with.
        store.set(keys::redgreen3, red ? 3 : 1);
        store.set(keys::redgreen, red && c.course_running ? 2 : 1);
        // The press and the lift are each sent once, in the first frame whose time reaches the one
        // asked for.
        if (!pressed && now >= c.press_at) {
            rig.touch(1, TouchPhase::Began, TouchRig::kPad + Vec2{0, 60});
            pressed = true;
        }
        if (c.lift_at >= 0 && !lifted && now >= c.lift_at) {
            rig.touch(1, TouchPhase::Ended, TouchRig::kPad + Vec2{0, 60});
            lifted = true;
        }
        rig.step(kCoarseStep);
        // Runs after the frame, so the stick's own check sees the old value first. The test for 0
        // makes the write happen once and leaves alone a value the case started with.
        if (UIJoystick::flags(*rig.w).playAudio && store.get(keys::PlayerDeath) == 0)
            store.set(keys::PlayerDeath, keys::kDone);
    }

    if (c.shot_at) {
        ASSERT_EQ(combat.deaths.size(), 1u);
        // The small allowance below absorbs rounding in the summed frame times. The upper limit is
        // 0.03 s, so a shot due at 3.1 s has to come before 3.13 s.
        EXPECT_GE(combat.deaths[0], *c.shot_at - 1e-6);
        EXPECT_LT(combat.deaths[0], *c.shot_at + 1.5 * kCoarseStep);
        EXPECT_TRUE(combat.shot_sounding[0]) << "the shot plays before the death";
        EXPECT_TRUE(UIJoystick::flags(*rig.w).playAudio);
    } else {
        // No shot also means no trace of one: the flag stays down and the source silent, even in
        // the case that begins with the player already shot.
        EXPECT_TRUE(combat.deaths.empty());
        EXPECT_FALSE(UIJoystick::flags(*rig.w).playAudio);
        EXPECT_FALSE(combat.shot_source->is_playing());
    }
    EXPECT_TRUE(rig.cap->errors.empty()) << rig.cap->errors.front();
}

// Columns: red until, finger down at, lifted at, "PlayerDeath" before, the shot's time.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Timing, RedLight,
    ::testing::Values(
        RedLightCase{"HeldThroughTheGrace",                         6.0,            0.5,      -1,              0,           kRedFrom + 2.1},
        RedLightCase{"PushedJustAtRedIsShotAtTheGrace",             6.0,            kRedFrom, -1,              0,           kRedFrom + 2.1},
        RedLightCase{"LiftedWithinTheGraceIsSafe",                  6.0,            0.5,      kRedFrom + 2.0},
        RedLightCase{"GreenBeforeTheGraceEndsIsSafe",               kRedFrom + 1.5, 0.5,      -1},
        RedLightCase{"PushedLateInALongRedIsShotAtOnce",            6.0,            4.0,      -1,              0,           4.0},
        RedLightCase{"PushedAfterGreenWhileChecksArePendingIsSafe", 3.0,            3.5,      -1},
        RedLightCase{"AlreadyShotTheCheckOnlyRecentres",            6.0,            0.5,      -1,              keys::kDone},
        RedLightCase{"StaleRedInAFightingLevelIsIgnored",           6.0,            0.5,      -1,              0,           std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.label); });
// clang-format on

TEST(RedLight, AfterTheShotLaterChecksOnlyRecentreTheKnob) {
    HeldStick rig(Vec2{0, 60});
    rig.w->global<CourseClock>().running = true;
    rig.w->store().set(keys::redgreen3, 3);
    rig.w->store().set(keys::redgreen, 2);
    // The clock and both light keys are set as for a shot; this value alone turns the check into a
    // mere recentring.
    rig.w->store().set(keys::PlayerDeath, keys::kDone);
    // Death() raises its direction inside the call, so the direction of the press has to be
    // cleared away by hand first.
    rig.dirs.clear();
    rig.stick->Death();
    expect_vec(rig.knob->anchored_position, {}, "knob");
    ASSERT_EQ(rig.dirs.size(), 1u);
    expect_vec(rig.dirs[0], {}, "direction");
    EXPECT_FALSE(UIJoystick::flags(*rig.w).playAudio);
}

// The rig has no object tagged "Player", so nothing can take the death. The flag must still be
// set, because the rest of the game learns of the shot through it, and the log has to name the
// missing receiver.
TEST(RedLight, WithNoPlayerTheShotIsStillNotedAndSaidSo) {
    HeldStick rig(Vec2{0, 60});
    rig.w->global<CourseClock>().running = true;
    rig.w->store().set(keys::redgreen3, 3);
    rig.w->store().set(keys::redgreen, 2);
    rig.stick->Death();
    EXPECT_TRUE(UIJoystick::flags(*rig.w).playAudio);
    ASSERT_EQ(rig.cap->errors.size(), 1u);
    EXPECT_NE(rig.cap->errors[0].find("no object tagged 'Player' answers 'DeathPlayer'"),
              std::string::npos);
}

TEST(RedLight, WithoutASourceOfItsOwnTheShotStillSoundsWithTheEffects) {
    TouchRig rig;
    rig.joystick(100, false);
    rig.step();
    rig.touch(1, TouchPhase::Began, TouchRig::kPad + Vec2{0, 60});
    rig.step();
    rig.w->global<CourseClock>().running = true;
    rig.w->store().set(keys::redgreen3, 3);
    rig.w->store().set(keys::redgreen, 2);
    rig.stick->Death();
    // Looked up only after Death(), since the stick was built without a source and has to have one
    // by now, in the "SFX" group so that the effects volume applies to it.
    auto* source = rig.stick->entity().get<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->is_playing());
    EXPECT_EQ(source->group, "SFX");
}

// The flag is kept per world and not in the stick, so it can be set before any stick exists. The
// stick's first frame has to clear it, or a shot from an earlier race would count in the next one.
TEST(RedLight, StartingClearsTheFlag) {
    TouchRig rig;
    UIJoystick::flags(*rig.w).playAudio = true;
    rig.joystick();
    rig.step();
    EXPECT_FALSE(UIJoystick::flags(*rig.w).playAudio);
}

}  // namespace
}  // namespace recess::test
