/*
 * Feeds events into an InputState and checks the keys, touches, pointer, named axes and last
 * device it reports. begin_frame clears what belongs to a single frame, such as presses and
 * movement, and apply then adds the events, so begin_frame has to come before a frame's events.
 * The tables of cases go through run(), while tests that look at the state between events call
 * both methods themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/input/input_state.h"

namespace recess {
namespace {

using E = InputEvent;

// Applies frames of events; frame boundaries call begin_frame as the service does.
InputState run(const std::vector<std::vector<InputEvent>>& frames) {
    // The state is returned as the last frame's events left it, with its down and up flags still
    // set. An empty inner list stands for a frame without events, which is how a key held from the
    // frame before is tested.
    InputState s;
    for (const auto& f : frames) {
        s.begin_frame();
        for (const auto& e : f) s.apply(e);
    }
    return s;
}

// The three flags are the ones expected for Key::J after the last of the frames.
struct KeyCase {
    const char* name;
    std::vector<std::vector<InputEvent>> frames;
    bool held, down, up;
};

class KeyFlags : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyFlags, HeldDownAndUpPerFrame) {
    InputState s = run(GetParam().frames);
    EXPECT_EQ(s.key(Key::J), GetParam().held);
    EXPECT_EQ(s.key_down(Key::J), GetParam().down);
    EXPECT_EQ(s.key_up(Key::J), GetParam().up);
}

// A tap within one frame sets both down and up although the key is no longer held, so code that
// looks once a frame still sees it. A second down without a release is no new press, and a release
// without a press sets nothing.
INSTANTIATE_TEST_SUITE_P(
    Input, KeyFlags,
    ::testing::Values(
        KeyCase{"PressedThisFrame", {{E::key_change(Key::J, true)}}, true, true, false},
        KeyCase{"HeldFromLastFrame", {{E::key_change(Key::J, true)}, {}}, true, false, false},
        KeyCase{"ReleasedThisFrame",
                {{E::key_change(Key::J, true)}, {E::key_change(Key::J, false)}},
                false,
                false,
                true},
        KeyCase{"TappedWithinOneFrame",
                {{E::key_change(Key::J, true), E::key_change(Key::J, false)}},
                false,
                true,
                true},
        KeyCase{"RepeatedDownIsNotANewPress",
                {{E::key_change(Key::J, true)}, {E::key_change(Key::J, true)}},
                true,
                false,
                false},
        KeyCase{
            "StrayReleaseChangesNothing", {{E::key_change(Key::J, false)}}, false, false, false}),
    [](const auto& info) { return info.param.name; });

TEST(InputState, TouchPhasesAndMovementSinceLastFrame) {
    InputState s;
    s.begin_frame();
    s.apply(E::touch_change(3, TouchPhase::Began, {100, 600}));
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Began);
    // A finger that has just begun has no earlier position to measure from, so its movement is
    // zero.
    EXPECT_EQ(s.touches[0].delta, (Vec2{0, 0}));

    s.begin_frame();
    EXPECT_EQ(s.touch(3)->phase, TouchPhase::Stationary);
    // Movement is measured from where the finger was at the start of the frame. Going from {100,
    // 600} over {110, 590} to {120, 580} gives {20, -20}, not just the last move's {10, -10}.
    s.apply(E::touch_change(3, TouchPhase::Moved, {110, 590}));
    s.apply(E::touch_change(3, TouchPhase::Moved, {120, 580}));
    EXPECT_EQ(s.touch(3)->phase, TouchPhase::Moved);
    EXPECT_EQ(s.touch(3)->delta, (Vec2{20, -20}));
    EXPECT_EQ(s.touch(3)->position, (Vec2{120, 580}));

    s.begin_frame();
    EXPECT_EQ(s.touch(3)->delta, (Vec2{0, 0}));
    // The ending event can carry movement too: 125 - 120 = 5. The touch stays listed for the rest
    // of this frame, so its end can be seen, and the next begin_frame drops it.
    s.apply(E::touch_change(3, TouchPhase::Ended, {125, 580}));
    EXPECT_EQ(s.touch(3)->phase, TouchPhase::Ended);
    EXPECT_EQ(s.touch(3)->delta, (Vec2{5, 0}));

    s.begin_frame();
    EXPECT_EQ(s.touch(3), nullptr);
    // A move of a finger that never began is dropped rather than invented.
    s.apply(E::touch_change(9, TouchPhase::Moved, {1, 1}));
    EXPECT_TRUE(s.touches.empty());
}

TEST(InputState, PrimaryPointerFollowsMouseButtonOrFirstFinger) {
    InputState s;
    s.begin_frame();
    s.apply(E::touch_change(0, TouchPhase::Began, {10, 10}));
    s.apply(E::touch_change(1, TouchPhase::Began, {50, 50}));  // a second finger is not it
    EXPECT_TRUE(s.pointer.went_down);
    EXPECT_EQ(s.pointer.position, (Vec2{10, 10}));
    s.begin_frame();
    // Finger 0 came first and still drives the pointer, so lifting finger 1 must neither release
    // nor move it.
    s.apply(E::touch_change(1, TouchPhase::Ended, {50, 50}));
    EXPECT_TRUE(s.pointer.held);
    EXPECT_FALSE(s.pointer.went_up);
    s.apply(E::touch_change(0, TouchPhase::Ended, {12, 14}));
    EXPECT_TRUE(s.pointer.went_up);
    EXPECT_FALSE(s.pointer.held);
    EXPECT_EQ(s.pointer.position, (Vec2{12, 14}));

    s.begin_frame();
    s.apply(E::mouse_move({300, 200}));
    s.apply(E::key_change(Key::MouseLeft, true));
    EXPECT_TRUE(s.pointer.went_down);
    // -1 means that no finger drives the pointer, which now follows the mouse.
    EXPECT_EQ(s.pointer.touch, -1);
    EXPECT_EQ(s.pointer.position, (Vec2{300, 200}));
    EXPECT_EQ(s.last_device, InputDevice::Pointer);
}

struct AxisCase {
    const char* name;
    std::vector<InputEvent> events;
    const char* axis;
    float expected;
};

class NamedAxes : public ::testing::TestWithParam<AxisCase> {};

TEST_P(NamedAxes, Read) {
    // The case's events form a single frame, so they count together: A and Right held at once give
    // -1 + 1 = 0.
    InputState s = run({GetParam().events});
    EXPECT_NEAR(s.axis(GetParam().axis), GetParam().expected, 1e-6f);
}

// The stick cases fit a dead zone of 0.19. Past it the value is rescaled, (0.595 - 0.19) / (1 -
// 0.19) = 0.405 / 0.81 = 0.5, and the sign is put back, so the axis starts from 0 at the edge and
// still reaches 1. A value of 0.15 lies inside and reads 0. The raw axes skip this step but are
// clamped, which turns 7 into 1, and an unknown axis name reads 0.
INSTANTIATE_TEST_SUITE_P(
    Input, NamedAxes,
    ::testing::Values(
        AxisCase{"ArrowRight", {E::key_change(Key::Right, true)}, "Horizontal", 1},
        AxisCase{"LetterA", {E::key_change(Key::A, true)}, "Horizontal", -1},
        AxisCase{"BothWaysCancel",
                 {E::key_change(Key::A, true), E::key_change(Key::Right, true)},
                 "Horizontal",
                 0},
        AxisCase{"DownIsNegative", {E::key_change(Key::S, true)}, "Vertical", -1},
        AxisCase{
            "StickInsideDeadZone", {E::pad_axis(PadAxis::LeftX, 0.15f)}, "Joypad Left-Right", 0},
        AxisCase{"StickRescaledPastDeadZone",
                 {E::pad_axis(PadAxis::LeftX, -0.595f)},
                 "Joypad Left-Right",
                 -0.5f},
        AxisCase{"StickFull", {E::pad_axis(PadAxis::LeftY, 1)}, "Joypad Up-Down", 1},
        AxisCase{"DpadWinsOverStick",
                 {E::pad_axis(PadAxis::LeftY, 0.8f), E::key_change(Key::PadDown, true)},
                 "Joypad Up-Down",
                 -1},
        AxisCase{
            "RawAxisHasNoDeadZone", {E::pad_axis(PadAxis::RightX, 0.1f)}, "Right Stick X", 0.1f},
        AxisCase{"OutOfRangeClamped", {E::pad_axis(PadAxis::LeftX, 7)}, "Left Stick X", 1},
        AxisCase{"UnknownName", {E::key_change(Key::Right, true)}, "Sideways", 0}),
    [](const auto& info) { return info.param.name; });

TEST(InputState, LastDeviceIsTheOneThatActed) {
    struct Step {
        InputEvent e;
        InputDevice expected;
    };
    InputState s;
    // The steps share one state, so an expectation depends on the steps before it. The stick at
    // 0.1 comes right after the mouse, where a wrong switch to the controller would show, and 0.9
    // then makes that switch.
    for (const Step& step : std::vector<Step>{
             {E::key_change(Key::Space, true), InputDevice::Keyboard},
             {E::touch_change(0, TouchPhase::Began, {1, 1}), InputDevice::Touch},
             {E::key_change(Key::PadA, true), InputDevice::Controller},
             {E::pad_axis(PadAxis::LeftX, 0.05f), InputDevice::Controller},  // noise: no change
             {E::mouse_move({4, 4}), InputDevice::Pointer},
             {E::pad_axis(PadAxis::LeftX, 0.1f), InputDevice::Pointer},  // still inside dead zone
             {E::pad_axis(PadAxis::LeftX, 0.9f), InputDevice::Controller},
         }) {
        // The device is checked directly after the event, with no begin_frame, so apply itself has
        // to update it.
        s.apply(step.e);
        EXPECT_EQ(s.last_device, step.expected);
    }
}

TEST(InputEvent, JsonRoundTripKeepsEveryBit) {
    for (const InputEvent& e :
         {E::key_change(Key::LeftShift, true),
          E::touch_change(4, TouchPhase::Moved, {0.1f, 1.0f / 3.0f}),
          E::mouse_move({1e-7f, 12345.678f}), E::pad_axis(PadAxis::RightTrigger, 0.70000005f)}) {
        InputEvent back;
        std::string error;
        // The event goes through JSON text and not just a JSON object, so the printing and parsing
        // of numbers is covered too. The comparison with == asks that floats such as 1/3 come back
        // exactly.
        ASSERT_TRUE(event_from_json(nlohmann::json::parse(event_to_json(e).dump()), back, error))
            << error;
        EXPECT_EQ(back, e);
    }
}

}  // namespace
}  // namespace recess
