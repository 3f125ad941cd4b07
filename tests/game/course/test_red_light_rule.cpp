// The red-light rule for the keys and the pad: the on-screen stick's rule, so that no device
// is a way round it.
#include <gtest/gtest.h>

#include <optional>

#include "course_rig.h"
#include "engine/audio/audio_source.h"
#include "engine/core/schema_codecs.h"
#include "game/frame/progress_keys.h"
#include "game/input/input_manager.h"
#include "game/input/touch_joystick.h"
#include "game/player/player_combat.h"

namespace recess::test {
namespace {

// Notes each course death.
class CourseDeaths : public Behaviour {
    RECESS_BEHAVIOUR(CourseDeaths, Behaviour)
  public:
    // World time of each call, so that a second shot would show as a second entry.
    std::vector<double> at;
    static void describe(Schema<CourseDeaths>& s) {
        // The class is local to this file and the test never calls the method itself, so a death
        // can only arrive through this registered name.
        s.op("DeathPlayer", &CourseDeaths::DeathPlayer);
    }
    void DeathPlayer() { at.push_back(world().time()); }
};
RECESS_DEFINE_BEHAVIOUR(CourseDeaths)

enum class Device { Keys, Pad };

struct RuleCase {
    const char* label;
    Device device;
    // Start inclusive, end exclusive; the run stops at 8 s, so 9 means held to the end.
    double push_from, push_until;  // game seconds; red from 1 s to 6 s
    // Empty when no shot is expected.
    std::optional<double> shot_at;
    bool clock_running = true;  // false: the store's light was left red by an earlier race
    bool finished = false;
};
// gtest finds this through the namespace of RuleCase; without it a failing case would be printed
// as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.label;
}

class KeysAndPad : public ::testing::TestWithParam<RuleCase> {};

constexpr double kRedFrom = 1.0, kRedUntil = 6.0;
// Each case plays eight seconds of the course, at a coarser step than the game's to keep them
// short; the shot is looked for within a step and a half.
constexpr float kCoarseStep = 0.02f;

TEST_P(KeysAndPad, MovingOnRedPastTheGraceIsShotOnce) {
    const RuleCase& c = GetParam();
    register_type<CourseDeaths>();
    CourseRig rig;
    Entity& m = rig.w->create("InputManager");
    auto& manager = m.add<InputManager>();
    manager.keyBoardControls = {{"Right", INPUTTYPE::KEYBOARD, Key::Right}};
    manager.Shot = {"Shot1"};
    rig.w->activate_new(m);
    Entity& player = rig.w->create("Fighter");
    player.set_tag("Player");
    auto& deaths = player.add<CourseDeaths>();
    rig.w->activate_new(player);
    // The fighter listens to actions; with nobody listening the keyboard poll stops.
    Subscription listen =
        InputManager::onInputEvent(*rig.w).subscribe([](const std::string&, BUTTONSTATE) {});
    rig.w->global<CourseClock>().running = c.clock_running;
    PlayerCombat::flags(*rig.w).finStop = c.finished;

    ProgressStore& store = rig.w->store();
    bool pushing = false;
    while (rig.w->time() < 8.0) {
        const double now = rig.w->time() + kCoarseStep;
        const bool red = now >= kRedFrom && now < kRedUntil;
        store.set(keys::redgreen3, red ? 3 : 1);
        store.set(keys::redgreen, red ? 2 : 1);
        const bool push = now >= c.push_from && now < c.push_until;
        if (push != pushing) {
            if (c.device == Device::Keys)
                rig.queue->push(InputEvent::key_change(Key::Right, push));
            else
                rig.queue->push(InputEvent::pad_axis(PadAxis::LeftX, push ? 1.0f : 0.0f));
            pushing = push;
        }
        rig.step(kCoarseStep);
        if (UIJoystick::flags(*rig.w).playAudio) store.set(keys::PlayerDeath, keys::kDone);
    }
    if (c.shot_at) {
        ASSERT_EQ(deaths.at.size(), 1u);
        EXPECT_NEAR(deaths.at[0], *c.shot_at, 1.5 * kCoarseStep);
        EXPECT_TRUE(UIJoystick::flags(*rig.w).playAudio) << "the clock folds it as \"PlayerDeath\"";
        EXPECT_NE(m.get<AudioSource>(), nullptr) << "a source made for the shot";
    } else {
        EXPECT_TRUE(deaths.at.empty());
    }
    EXPECT_TRUE(rig.log->errors.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Devices, KeysAndPad,
    ::testing::Values(
        RuleCase{"KeyHeldThroughTheGrace",      Device::Keys, 0.5, 9,   kRedFrom + 2.1},
        RuleCase{"PadHeldThroughTheGrace",      Device::Pad,  0.5, 9,   kRedFrom + 2.1},
        RuleCase{"KeyLetGoWithinTheGrace",      Device::Keys, 0.5, 3.0},
        RuleCase{"PadPushedLateInTheRed",       Device::Pad,  4.0, 9,   4.0},
        RuleCase{"KeyOnlyInGreen",              Device::Keys, 6.5, 9},
        RuleCase{"StaleRedWithoutAClock",       Device::Keys, 0.5, 9,   std::nullopt, false},
        RuleCase{"AfterTheFinish",              Device::Keys, 0.5, 9,   std::nullopt, true, true}),
    [](const auto& info) { return std::string(info.param.label); });
// clang-format on

}  // namespace
}  // namespace recess::test
