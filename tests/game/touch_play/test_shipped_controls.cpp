/*
 * Plays the first level with its shipped UI and checks that fingers put down where the touch
 * controls are drawn come out as input events. The helper struct builds the world, feeds it from a
 * scripted input queue and records what the two InputManager events raise. The test loads the
 * level, shows the HUD, then works Punch, Defend and the joystick in turn. A pushed touch takes
 * effect only when the next frame runs, so each push is followed by a step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/game.h"
#include "game/input/input_manager.h"
#include "game/input/touch_joystick.h"
#include "game/screens/ui_manager.h"
#include "tests/frame_step.h"

namespace recess::test {
namespace {

// The first level with its shipped UI, driven by scripted fingers at the controls' drawn places.
struct Level {
    Level() {
        w = make_game_world(WorldOptions{.log_to_stderr = false});
        cap = std::make_unique<LogCapture>(w->log());
        queue = &w->service<InputService>()->set_source(std::make_unique<QueueSource>());
        subs.push_back(InputManager::onInputEvent(*w).subscribe(
            [this](const std::string& a, BUTTONSTATE s) { actions.emplace_back(a, s); }));
        subs.push_back(InputManager::onDirectionInputEvent(*w).subscribe(
            [this](Vec2 d, bool) { dirs.push_back(d); }));
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) w->frame(kDt);
    }
    // Empties both records before the frame, so a check made afterwards sees only what that one
    // frame raised.
    void step() {
        actions.clear();
        dirs.clear();
        w->frame(kDt);
    }
    // The centre of a control on the screen, in pixels.
    Vec2 centre_of(const std::string& name) {
        Entity* screen = w->find("TouchScreenControls");
        Entity* e = screen ? screen->find_child(name) : nullptr;
        UiPlacement p;
        // A control that is absent or has no placement gives (-1, -1) instead of failing here; the
        // expectations on its action have to catch it.
        if (!e || !ui_placement(*e, ui_events(*w)->screen_size(), p)) return {-1, -1};
        return p.pivot_screen;
    }

    std::unique_ptr<World> w;
    std::unique_ptr<LogCapture> cap;
    QueueSource* queue = nullptr;
    // The callbacks capture this, so a Level must stay where it was built. Declared after w, the
    // subscriptions are destroyed before the world they belong to.
    std::vector<Subscription> subs;
    std::vector<std::pair<std::string, BUTTONSTATE>> actions;
    std::vector<Vec2> dirs;
};

TEST(ShippedTouchControls, TheHudShowsThemAndTheyDriveTheInputEvents) {
    Level g;
    ASSERT_TRUE(g.w->load_scene_now("LEVEL 1"));
    g.run(6);
    UIManager* ui = g.w->find_first<UIManager>();
    ASSERT_NE(ui, nullptr);
    ui->ShowMenu("HUD");
    g.run(30);
    ASSERT_NE(g.w->find("TouchScreenControls"), nullptr) << "shown with the HUD on touch input";

    Vec2 punch = g.centre_of("Punch");
    g.queue->push(InputEvent::touch_change(1, TouchPhase::Began, punch));
    g.step();
    EXPECT_EQ(g.actions, (decltype(g.actions){{"Punch", BUTTONSTATE::PRESS}}));
    g.queue->push(InputEvent::touch_change(1, TouchPhase::Ended, punch));
    g.step();
    EXPECT_EQ(g.actions, (decltype(g.actions){{"Punch", BUTTONSTATE::RELEASE}}));
    // Finger 2 is not lifted, so Defend stays held while finger 3 works the stick.
    g.queue->push(InputEvent::touch_change(2, TouchPhase::Began, g.centre_of("Defend")));
    g.step();
    EXPECT_EQ(g.actions, (decltype(g.actions){{"Defend", BUTTONSTATE::PRESS}}));
    EXPECT_TRUE(InputManager::defendKeyDown(*g.w));

    Vec2 pad = g.centre_of("Joystick");
    g.queue->push(InputEvent::touch_change(3, TouchPhase::Began, pad + Vec2{10, 0}));
    g.step();
    // 400 pixels is far past the ring: the direction is still of length one, (1, 0), and the knob
    // stops at the radius.
    g.queue->push(InputEvent::touch_change(3, TouchPhase::Moved, pad + Vec2{400, 0}));
    g.step();
    ASSERT_EQ(g.dirs.size(), 1u);
    EXPECT_NEAR(g.dirs[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(g.dirs[0].y, 0.0f, 1e-5f);
    UIJoystick* stick = g.w->find_first<UIJoystick>();
    ASSERT_NE(stick, nullptr);
    EXPECT_NEAR(stick->handle->anchored_position.x, stick->radius, 1e-4f) << "held to the ring";
    g.queue->push(InputEvent::touch_change(3, TouchPhase::Ended, pad + Vec2{400, 0}));
    g.step();
    EXPECT_EQ(stick->handle->anchored_position, Vec2{});
    ASSERT_EQ(g.dirs.size(), 1u);
    EXPECT_EQ(g.dirs[0], Vec2{});
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(g.cap->errors.empty()) << g.cap->errors.front();
}

}  // namespace
}  // namespace recess::test
