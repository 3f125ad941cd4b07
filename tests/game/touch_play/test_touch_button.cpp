/*
 * Checks how an on-screen button turns a press and its release into named actions raised by the
 * input manager. One table of cases runs through a shared body that presses inside the button,
 * slides off it and lifts, by finger or by mouse. Two more tests cover a manager that is inactive
 * at first and a button hidden while it is held. Input given to the rig is handled by the next
 * step, and the actions recorded after a step are those of that frame alone.
 */
#include <gtest/gtest.h>

#include "touch_rig.h"

namespace recess::test {
namespace {

using Actions = std::vector<std::pair<std::string, BUTTONSTATE>>;
constexpr Vec2 kAt{1000, 200};

struct ButtonCase {
    const char* label;
    const char* down;
    const char* up;
    bool mouse;
    Actions on_press, on_release;
    bool defend_pressed, defend_released;  // the manager's defend flag after each
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ButtonCase; a failing case is then shown by its label.
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.label;
}

class TouchButton : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(TouchButton, RaisesItsActionsOnTouchAndRelease) {
    const ButtonCase& c = GetParam();
    TouchRig rig;
    rig.button(kAt, c.down, c.up);
    rig.step();  // finds the manager
    if (c.mouse) {
        rig.mouse_move(kAt + Vec2{30, 30});
        rig.mouse_button(true);
    } else {
        rig.touch(3, TouchPhase::Began, kAt + Vec2{30, 30});
    }
    rig.step();
    EXPECT_EQ(rig.actions, c.on_press);
    EXPECT_EQ(InputManager::defendKeyDown(*rig.w), c.defend_pressed);

    // The finger slides off before lifting: the release is the button's all the same.
    if (c.mouse) {
        rig.mouse_move({640, 600});
        rig.mouse_button(false);
    } else {
        // The slide and the lift are handled in the same frame, and the list of actions has to
        // match exactly, so a second release would fail the case.
        rig.touch(3, TouchPhase::Moved, {640, 600});
        rig.touch(3, TouchPhase::Ended, {640, 600});
    }
    rig.step();
    EXPECT_EQ(rig.actions, c.on_release);
    EXPECT_EQ(InputManager::defendKeyDown(*rig.w), c.defend_released);
}

// clang-format off
const ButtonCase kButtonCases[] = {
    {"SameActionBothWays", "Punch", "Punch", false,
     {{"Punch", BUTTONSTATE::PRESS}}, {{"Punch", BUTTONSTATE::RELEASE}}, false, false},
    {"DefendHoldsTheFlag", "Defend", "Defend", false,
     {{"Defend", BUTTONSTATE::PRESS}}, {{"Defend", BUTTONSTATE::RELEASE}}, true, false},
    {"EmptyUpRaisesNothingOnRelease", "Jump", "", false,
     {{"Jump", BUTTONSTATE::PRESS}}, {}, false, false},
    {"ReleaseOnly", "", "Kick", false,
     {}, {{"Kick", BUTTONSTATE::RELEASE}}, false, false},
    {"DifferentActions", "Run", "Punch", false,
     {{"Run", BUTTONSTATE::PRESS}}, {{"Punch", BUTTONSTATE::RELEASE}}, false, false},
    {"TheMouseCountsToo", "Defend", "Defend", true,
     {{"Defend", BUTTONSTATE::PRESS}}, {{"Defend", BUTTONSTATE::RELEASE}}, true, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, TouchButton, ::testing::ValuesIn(kButtonCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The manager is switched off before the button exists, so the first press and lift have nowhere
// to go and the button's reference stays unset. After the manager is back, one frame is enough for
// the button to find it, and the next press raises its action.
TEST(TouchButton, TouchesBeforeAnyManagerAreDroppedThenItIsFound) {
    TouchRig rig;
    rig.manager->entity().set_active(false);
    UIButton& b = rig.button(kAt, "Punch", "Punch");
    rig.touch(1, TouchPhase::Began, kAt);
    rig.step();
    rig.touch(1, TouchPhase::Ended, kAt);
    rig.step();
    EXPECT_TRUE(rig.actions.empty());
    EXPECT_FALSE(b.inputmanager);

    rig.manager->entity().set_active(true);
    rig.step();
    EXPECT_EQ(b.inputmanager.get(), rig.manager);
    rig.touch(1, TouchPhase::Began, kAt);
    rig.step();
    EXPECT_EQ(rig.actions, (Actions{{"Punch", BUTTONSTATE::PRESS}}));
}

// The screen closes under a finger holding the guard: the lift never reaches the button.
TEST(TouchButton, HiddenWhileHeldReleasesOnceAndIgnoresTheLateLift) {
    TouchRig rig;
    Entity& screen = rig.box("TouchScreenControls", {640, 360}, {1280, 720});
    Entity& e = rig.box("Defend", kAt, {128, 128}, &screen);
    e.add<UiPicture>();
    auto& b = e.add<UIButton>();
    b.actionDown = b.actionUp = "Defend";
    rig.step();
    rig.touch(1, TouchPhase::Began, kAt);
    rig.step();
    ASSERT_TRUE(InputManager::defendKeyDown(*rig.w));

    // The press is still in the record, and no step comes before the next check to empty it.
    rig.actions.clear();
    // The release is raised inside this call, not in a later frame, so the guard is already down
    // when the next lines look.
    screen.set_active(false);
    EXPECT_EQ(rig.actions, (Actions{{"Defend", BUTTONSTATE::RELEASE}}));
    EXPECT_FALSE(InputManager::defendKeyDown(*rig.w));

    // Shown again before the lift, so the late Ended arrives while the button is active and still
    // must not raise a second release.
    screen.set_active(true);
    rig.touch(1, TouchPhase::Ended, kAt);
    rig.step();
    EXPECT_TRUE(rig.actions.empty());
}

}  // namespace
}  // namespace recess::test
