#pragma once
// The first level with its shipped UI on a store file of a test's own, driven as a player drives
// it: keys, pad buttons, taps and drags scripted, launch after launch on the same store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "game/game.h"
#include "game/input/input_manager.h"
#include "game/screens/ui_manager.h"
#include "tests/frame_step.h"

namespace recess::test {

// The first level with its shipped UI on a store file; keys, pad buttons and taps scripted.
struct Game {
    explicit Game(const std::string& store_path, const AppOptions& app = {}, bool script = true) {
        w = make_game_world(WorldOptions{.store_path = store_path, .log_to_stderr = false}, app);
        if (script)
            queue = &w->service<InputService>()->set_source(std::make_unique<QueueSource>());
        subs.push_back(
            InputManager::onInputEvent(*w).subscribe([this](const std::string& a, BUTTONSTATE s) {
                if (s == BUTTONSTATE::PRESS) actions.push_back(a);
            }));
        EXPECT_TRUE(w->load_scene_now("LEVEL 1"));
        run(6);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) w->frame(kDt);
    }
    void show(const char* screen) {
        w->find_first<UIManager>()->ShowMenu(screen);
        run(40);
    }
    void press(Key k) {
        queue->push(InputEvent::key_change(k, true));
        run(1);
        queue->push(InputEvent::key_change(k, false));
        run(1);
    }
    // A finger's tap on the element's middle, or `along` of its width from the left edge.
    void tap_button(const char* name, float along = 0.5f) {
        Vec2 at;
        if (!point_on(name, along, at)) return;
        queue->push(InputEvent::touch_change(1, TouchPhase::Began, at));
        run(1);
        queue->push(InputEvent::touch_change(1, TouchPhase::Ended, at));
        run(1);
    }
    // The mouse pressed at `from` of the element's width, dragged to `to`, and let go.
    void drag_mouse(const char* name, float from, float to) {
        Vec2 a, b;
        if (!point_on(name, from, a) || !point_on(name, to, b)) return;
        queue->push(InputEvent::mouse_move(a));
        queue->push(InputEvent::key_change(Key::MouseLeft, true));
        run(1);
        queue->push(InputEvent::mouse_move(b));
        run(1);
        queue->push(InputEvent::key_change(Key::MouseLeft, false));
        run(1);
    }
    bool point_on(const char* name, float along, Vec2& at) {
        Entity* e = w->find(name);
        UiPlacement p;
        if (!e || !ui_placement(*e, ui_events(*w)->screen_size(), p)) {
            ADD_FAILURE() << name;
            return false;
        }
        const UiBox& box = p.local;
        at = p.to_screen({box.min.x + (box.max.x - box.min.x) * along, box.center().y});
        return true;
    }
    std::string shown(const char* row) {
        Entity* r = w->find(row);
        Entity* b = r ? r->find_child("Binding") : nullptr;
        return b && b->get<UiLabel>() ? b->get<UiLabel>()->text : "(no row)";
    }
    // The actions one press of `k` raises in the fight.
    std::vector<std::string> heard(Key k) {
        actions.clear();
        press(k);
        return actions;
    }
    bool punches(Key k) {
        auto a = heard(k);
        return std::find(a.begin(), a.end(), "Punch") != a.end();
    }

    std::unique_ptr<World> w;
    QueueSource* queue = nullptr;
    std::vector<Subscription> subs;
    std::vector<std::string> actions;
};

// A folder of the test's own for the store and recordings, gone after the test.
class StoreFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        std::string tmpl = (fs::temp_directory_path() / "recess-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string store() const { return (dir / "progress.db").string(); }
    std::filesystem::path dir;
};

}  // namespace recess::test
