/*
 * Runs an InputManager inside a real World on scripted device events and checks what it raises. A
 * test queues events, step() runs one frame, and the listeners collect that frame's actions and
 * directions in heard for the test to read. The touch handlers are called directly and raise their
 * events at once, without a frame. Tests that poll a device run one empty frame first, so the
 * manager has started before the first press arrives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_service.h"
#include "engine/store/progress_store.h"
#include "game/input/bindings.h"
#include "game/input/input.h"
#include "game/input/input_manager.h"
#include "tests/frame_step.h"

namespace recess::test {
namespace {

// What the listeners received, in the order it was raised. The bool beside a direction is its
// double-tap flag.
struct Heard {
    std::vector<std::pair<std::string, BUTTONSTATE>> actions;
    std::vector<std::pair<Vec2, bool>> directions;
};

// A World with scripted devices, an input manager with the rows given, and listeners.
struct Rig {
    // Declared first and so destroyed last: the subscriptions and the bare pointers below go away
    // while the World still exists.
    World w{WorldOptions{.log_to_stderr = false}};
    QueueSource* queue = nullptr;
    InputManager* manager = nullptr;
    Heard heard;
    Subscription on_action, on_direction;

    // The listeners capture this, so a Rig has to stay where it was built and must not be copied
    // or moved.
    explicit Rig(std::vector<InputControl> keys = {}, std::vector<InputControl> pads = {},
                 bool listen_to_actions = true) {
        auto& input = w.add_service<InputService>();
        // The service takes ownership of the source, and queue is only a borrowed pointer to it
        // for pushing events.
        queue = &input.set_source(std::make_unique<QueueSource>());
        Entity& e = w.create("InputManager");
        manager = &e.add<InputManager>();
        manager->inputType = INPUTTYPE::KEYBOARD;  // what the scene holds; start resets it
        // The rows are filled in before activation, so the manager has them when it starts.
        manager->keyBoardControls = std::move(keys);
        manager->joypadControls = std::move(pads);
        w.activate_new(e);
        // When this is skipped on_action stays empty, which gives a manager that has a direction
        // listener but no action listener.
        if (listen_to_actions)
            on_action = InputManager::onInputEvent(w).subscribe(
                [this](const std::string& a, BUTTONSTATE s) {
                    heard.actions.push_back({a, s});
                });
        on_direction = InputManager::onDirectionInputEvent(w).subscribe([this](Vec2 d, bool tap) {
            heard.directions.push_back({d, tap});
        });
    }
    // Only queues the change; the manager sees it in the next step().
    void key(Key k, bool down) { queue->push(InputEvent::key_change(k, down)); }
    void step(float dt = 0.05f) {
        // Cleared before the frame, so heard holds this frame's events alone. The default of 0.05
        // s is what the double-tap timings below are counted in.
        heard = {};
        w.frame(dt);
    }
    // Presses and releases `k` over two frames; returns the double-tap flag of the press frame.
    bool tap(Key k) {
        key(k, true);
        step();
        // Read before the release frame, because the next step() empties heard. The empty check
        // covers a frame that raised no direction.
        bool flag = !heard.directions.empty() && heard.directions.back().second;
        key(k, false);
        step();
        return flag;
    }
};

// Row order matters to the tests: Left comes before Right, so Right wins when both are held, and
// Left comes before Up, so its press is reported first.
std::vector<InputControl> fighter_keys() {
    return {{"Left", INPUTTYPE::KEYBOARD, Key::Left}, {"Right", INPUTTYPE::KEYBOARD, Key::Right},
            {"Up", INPUTTYPE::KEYBOARD, Key::Up},     {"Down", INPUTTYPE::KEYBOARD, Key::Down},
            {"Punch", INPUTTYPE::KEYBOARD, Key::J},   {"Kick", INPUTTYPE::KEYBOARD, Key::K},
            {"Defend", INPUTTYPE::KEYBOARD, Key::L}};
}

struct TapCase {
    const char* label;
    // Presses in order: the key, then how many idle 0.05 s frames follow its release.
    std::vector<std::pair<Key, int>> presses;
    // Needs one entry for each press, since the two lists are compared whole.
    std::vector<bool> flags;  // the double-tap flag on each press frame
};

class DoubleTap : public ::testing::TestWithParam<TapCase> {};

// Brackets the window from both sides. In Quarter the second press comes 0.1 + 3 × 0.05 = 0.25 s
// after the first and counts; in TooSlow it comes after 0.1 + 5 × 0.05 = 0.35 s and does not.
TEST_P(DoubleTap, SamePressWithinTheWindow) {
    Rig rig(fighter_keys());
    rig.step();  // start
    std::vector<bool> flags;
    for (auto [k, idle] : GetParam().presses) {
        flags.push_back(rig.tap(k));
        for (int i = 0; i < idle; ++i) rig.step();
    }
    // In AnotherActionResets the second J comes 0.2 s after the first, well inside the window, yet
    // fails because K came between. In ThreeQuickPresses the third press counts as well, so a
    // double tap does not use up the press that completed it.
    EXPECT_EQ(flags, GetParam().flags);
}

// A press and its release take 0.1 s; each idle frame adds 0.05 s.
INSTANTIATE_TEST_SUITE_P(
    InputManager, DoubleTap,
    ::testing::Values(
        TapCase{"Quarter", {{Key::J, 3}, {Key::J, 0}}, {false, true}},
        TapCase{"TooSlow", {{Key::J, 5}, {Key::J, 0}}, {false, false}},
        TapCase{
            "AnotherActionResets", {{Key::J, 0}, {Key::K, 0}, {Key::J, 0}}, {false, false, false}},
        TapCase{"TheOtherActionCanDoubleTapToo",
                {{Key::J, 0}, {Key::K, 0}, {Key::K, 0}},
                {false, false, true}},
        TapCase{"ThreeQuickPresses", {{Key::J, 0}, {Key::J, 0}, {Key::J, 0}}, {false, true, true}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(InputManager, KeyboardRowsRaisePressReleaseAndTheHeldDirection) {
    Rig rig(fighter_keys());
    rig.step();
    rig.key(Key::Left, true);
    rig.key(Key::Up, true);
    rig.step();
    EXPECT_EQ(rig.manager->inputType, INPUTTYPE::KEYBOARD);
    // Both presses fall in one frame and are reported in row order.
    EXPECT_EQ(rig.heard.actions, (std::vector<std::pair<std::string, BUTTONSTATE>>{
                                     {"Left", BUTTONSTATE::PRESS}, {"Up", BUTTONSTATE::PRESS}}));
    ASSERT_EQ(rig.heard.directions.size(), 1u);
    EXPECT_EQ(rig.heard.directions[0].first, (Vec2{-1, 1}));  // a diagonal is not normalised
    rig.key(Key::Right, true);                                // both held: the later row wins
    rig.step();
    EXPECT_EQ(rig.heard.directions[0].first, (Vec2{1, 1}));
    rig.key(Key::Left, false);
    rig.key(Key::Right, false);
    rig.key(Key::Up, false);
    rig.step();
    // One release for each of the three keys and nothing else in this frame.
    EXPECT_EQ(rig.heard.actions.size(), 3u);
    EXPECT_EQ(rig.heard.actions[0],
              (std::pair<std::string, BUTTONSTATE>{"Left", BUTTONSTATE::RELEASE}));
    rig.step();
    ASSERT_EQ(rig.heard.directions.size(), 1u);  // raised every frame, also at rest
    EXPECT_EQ(rig.heard.directions[0].first, (Vec2{0, 0}));
}

TEST(InputManager, DefendFlagFollowsTheKeyAndTheTouchButton) {
    Rig rig(fighter_keys());
    rig.step();
    // Held by reference, so each later check reads the live flag and not a copy taken here.
    bool& defend = InputManager::defendKeyDown(rig.w);
    rig.key(Key::L, true);
    rig.step();
    EXPECT_TRUE(defend);
    rig.step();
    EXPECT_TRUE(defend);  // held
    rig.key(Key::L, false);
    rig.step();
    EXPECT_FALSE(defend);

    // Only PRESS sets the flag. The second PRESS is there so that HOLD has a raised flag to clear;
    // without it the last row would pass even if HOLD did nothing.
    struct {
        BUTTONSTATE state;
        bool down;
    } touches[] = {{BUTTONSTATE::PRESS, true},
                   {BUTTONSTATE::RELEASE, false},
                   {BUTTONSTATE::PRESS, true},
                   {BUTTONSTATE::HOLD, false}};
    for (auto t : touches) {
        // The handler raises its event without a frame, so heard is emptied by hand here instead
        // of by step().
        rig.heard = {};
        rig.manager->OnTouchScreenInputEvent("Defend", t.state);
        EXPECT_EQ(defend, t.down);
        EXPECT_EQ(rig.heard.actions,
                  (std::vector<std::pair<std::string, BUTTONSTATE>>{{"Defend", t.state}}));
    }
    // Another action's press passes through without raising the defend flag.
    rig.manager->OnTouchScreenInputEvent("Punch", BUTTONSTATE::PRESS);
    EXPECT_FALSE(defend);
}

TEST(InputManager, JoystickDirectionsAreRaisedAtUnitLength) {
    Rig rig;
    struct {
        Vec2 in, out;
    } cases[] = {{{0.5f, 0}, {1, 0}}, {{-0.3f, 0.4f}, {-0.6f, 0.8f}}, {{0, 0}, {0, 0}}};
    // (-0.3, 0.4) has length 0.5, so dividing by it gives (-0.6, 0.8). A centred stick has length
    // 0 and must stay (0, 0) instead of being divided by it. The flag is false each time: the
    // joystick gives no double tap here.
    for (auto c : cases) {
        rig.heard = {};
        rig.manager->OnTouchScreenJoystickEvent(c.in);
        ASSERT_EQ(rig.heard.directions.size(), 1u);
        EXPECT_NEAR(rig.heard.directions[0].first.x, c.out.x, 1e-6f);
        EXPECT_NEAR(rig.heard.directions[0].first.y, c.out.y, 1e-6f);
        EXPECT_FALSE(rig.heard.directions[0].second);
    }
}

// A direction listener is subscribed here, yet it hears nothing either: the keyboard poll needs an
// action listener before it raises even directions.
TEST(InputManager, WithoutActionListenersTheKeyboardPollRaisesNothing) {
    Rig rig(fighter_keys(), {}, /*listen_to_actions=*/false);
    rig.step();
    rig.key(Key::Left, true);
    rig.step();
    EXPECT_TRUE(rig.heard.directions.empty());
}

TEST(InputManager, SourceFollowsTheDeviceLastUsed) {
    std::vector<InputControl> pads = {{"Jump", INPUTTYPE::JOYPAD, Key::PadA},
                                      {"Defend", INPUTTYPE::JOYPAD, Key::PadB}};
    // The rig sets KEYBOARD on the manager, so TOUCHSCREEN after the first frame shows that start
    // overwrote it.
    Rig rig(fighter_keys(), pads);
    rig.step();
    EXPECT_EQ(rig.manager->inputType, INPUTTYPE::TOUCHSCREEN);  // whatever the scene held
    EXPECT_TRUE(rig.heard.directions.empty());                  // touch mode polls nothing

    // The axis and both buttons are queued for the same frame, and that frame both switches the
    // source to the pad and reports the presses.
    rig.queue->push(InputEvent::pad_axis(PadAxis::LeftX, -0.5f));
    rig.queue->push(InputEvent::key_change(Key::PadA, true));
    rig.queue->push(InputEvent::key_change(Key::PadB, true));
    rig.step();
    EXPECT_EQ(rig.manager->inputType, INPUTTYPE::JOYPAD);
    EXPECT_EQ(rig.heard.actions,
              (std::vector<std::pair<std::string, BUTTONSTATE>>{{"Jump", BUTTONSTATE::PRESS},
                                                                {"Defend", BUTTONSTATE::PRESS}}));
    EXPECT_TRUE(InputManager::defendKeyDown(rig.w));
    ASSERT_EQ(rig.heard.directions.size(), 1u);
    // The stick is only half way over at -0.5, but the direction comes out at full length.
    EXPECT_NEAR(rig.heard.directions[0].first.x, -1, 1e-6f);  // normalised
    EXPECT_NEAR(rig.heard.directions[0].first.y, 0, 1e-6f);
    rig.key(Key::PadA, false);
    rig.key(Key::PadB, false);
    rig.step();
    EXPECT_TRUE(rig.heard.actions.empty());  // no releases from the joypad
    // The defend flag drops although no release was raised, so pad code has to watch the flag and
    // not wait for a RELEASE.
    EXPECT_FALSE(InputManager::defendKeyDown(rig.w));

    // The switch back needs nothing more than one key press, with the stick still pushed over.
    rig.key(Key::J, true);
    rig.step();
    EXPECT_EQ(rig.manager->inputType, INPUTTYPE::KEYBOARD);
    rig.queue->push(InputEvent::touch_change(1, TouchPhase::Began, {100, 600}));
    rig.step();
    EXPECT_EQ(rig.manager->inputType, INPUTTYPE::TOUCHSCREEN);
}

// A new scene's input manager (a restarted level) starts on the device the player last used
// in the run; before any use it starts on the touch screen.
TEST(InputManager, ANewManagerStartsOnTheDeviceLastUsed) {
    // Each row makes its own input through use; the last field is the source a second manager must
    // then start on.
    const struct {
        const char* what;
        std::function<void(Rig&)> use;
        INPUTTYPE starts;
    } cases[] = {
        {"nothing used yet", [](Rig&) {}, INPUTTYPE::TOUCHSCREEN},
        {"a key", [](Rig& r) { r.tap(Key::J); }, INPUTTYPE::KEYBOARD},
        {"the pad", [](Rig& r) { r.tap(Key::PadA); }, INPUTTYPE::JOYPAD},
        {"a touch",
         [](Rig& r) {
             r.queue->push(InputEvent::touch_change(1, TouchPhase::Began, {100, 600}));
             r.step();
         },
         INPUTTYPE::TOUCHSCREEN},
    };
    for (const auto& c : cases) {
        // This rig has no pad rows, so the PadA case also shows that a button bound to nothing
        // still counts as using the pad.
        Rig rig(fighter_keys());
        rig.step();
        c.use(rig);
        // The second manager joins the same World with no rows of its own, so the device it starts
        // on has to come from outside the first manager.
        Entity& e = rig.w.create("InputManager 2");
        auto& next = e.add<InputManager>();
        rig.w.activate_new(e);
        // The new manager starts in this frame; its inputType means nothing before that.
        rig.step();
        EXPECT_EQ(next.inputType, c.starts) << c.what;
    }
}

TEST(InputManager, TheShippedTemplateBindsArrowsWasdAndTheFighterKeys) {
    // The types have to be registered before spawn can build the template's components by name.
    register_game_input_types();
    World w(WorldOptions{.log_to_stderr = false});
    // Attached before the spawn, so errors logged while the template loads are caught.
    LogCapture cap(w.log());
    Entity* e = w.spawn("InputManager");
    ASSERT_TRUE(e);
    // The streamed message is evaluated only when the check fails, so errors[0] is not read from
    // an empty list.
    EXPECT_TRUE(cap.errors.empty()) << cap.errors[0];
    auto* m = e->get<InputManager>();
    ASSERT_TRUE(m);
    // Looks for one exact pair, so an action may have several rows, and extra rows do no harm.
    auto bound = [](const std::vector<InputControl>& rows, const char* action, Key k) {
        for (auto& r : rows)
            if (r.Action == action && r.key == k) return true;
        return false;
    };
    struct {
        const char* action;
        Key key;
    } keys[] = {{"Left", Key::Left},    {"Left", Key::A}, {"Right", Key::Right}, {"Right", Key::D},
                {"Up", Key::Up},        {"Up", Key::W},   {"Down", Key::Down},   {"Down", Key::S},
                {"Punch", Key::J},      {"Kick", Key::K}, {"Jump", Key::Space},  {"Defend", Key::L},
                {"Run", Key::LeftShift}};
    for (auto k : keys) EXPECT_TRUE(bound(m->keyBoardControls, k.action, k.key)) << k.action;
    // For the pad it is enough that each action has some pad button; which one is left open.
    for (const char* a : {"Punch", "Kick", "Jump", "Defend", "Run"}) {
        bool any = false;
        for (auto& r : m->joypadControls) any |= r.Action == a && is_pad_key(r.key);
        EXPECT_TRUE(any) << a;
    }
}

}  // namespace
}  // namespace recess::test

namespace recess::test {
namespace {

// Holding punch with the hold-to-repeat assist presses it again every holdRepeatInterval, from
// the keys, the pad and the touch button alike; with the assist off, a hold is one press.
TEST(InputManager, AHeldPunchRepeatsAtThePaceOnlyWithTheAssist) {
    struct Case {
        const char* device;
        bool assist;
        std::vector<double> presses;  // seconds after the first
    };
    // A repeat every 0.15 s during a hold of about 0.5 s gives presses at 0, 0.15, 0.3 and 0.45;
    // the next would fall at 0.6, after the last frame. The key is not released, so without the
    // assist one press is all there is.
    const Case cases[] = {
        {"keys", true, {0, 0.15, 0.3, 0.45}},
        {"pad", true, {0, 0.15, 0.3, 0.45}},
        {"touch", true, {0, 0.15, 0.3, 0.45}},
        {"keys", false, {0}},
        {"pad", false, {0}},
        {"touch", false, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.assist ? " with the assist" : " without"));
        Rig r(fighter_keys(), {{"Punch", INPUTTYPE::JOYPAD, Key::PadX}});
        // Written before the first frame, so the setting is in place when the manager starts.
        r.w.store().set(kHoldToRepeatKey, c.assist ? 1 : 0);
        const std::string device = c.device;
        std::vector<double> at;
        // Negative means no press has been heard yet; the first one sets the zero that later times
        // are measured from.
        double t0 = -1;
        for (int frame = 0; frame < 32; ++frame) {  // 0.5 s at 1/60 s
            // Frame 0 runs with nothing held and lets the manager start.
            if (frame == 1) {
                if (device == "keys") r.key(Key::J, true);
                if (device == "pad") r.key(Key::PadX, true);
                if (device == "touch") {  // between frames, as a finger comes
                    // This press is raised outside a frame and step() would wipe it from heard, so
                    // it is noted by hand at time 0. The repeats then arrive through the loop
                    // below like those of the other devices.
                    r.manager->OnTouchScreenInputEvent("Punch", BUTTONSTATE::PRESS);
                    t0 = r.w.time();
                    at.push_back(0);
                }
            }
            r.step(kDt);
            for (auto& [a, s] : r.heard.actions)
                if (a == "Punch" && s == BUTTONSTATE::PRESS) {
                    if (t0 < 0) t0 = r.w.time();
                    // Rounded to hundredths, so the small errors of summed frame times don't break
                    // the exact comparison: nine frames of 1/60 s become exactly 0.15.
                    at.push_back(std::round((r.w.time() - t0) * 100) / 100);
                }
        }
        EXPECT_EQ(at, c.presses);
    }
}

}  // namespace
}  // namespace recess::test
