/*
 * Checks that a player's own arrangement of the touch controls is stored, limited when read back
 * and applied to the HUD. The first test works on TouchLayout and an in-memory store alone. The
 * second plays the shipped game by taps and drags: it goes from the settings to the editor,
 * changes controls there, returns to the HUD and compares where they are drawn with places
 * measured at the start. It then starts a new game on the same store file, so the arrangement can
 * only have come from disk.
 */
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
#include "game/input/touch_joystick.h"
#include "game/input/touch_layout.h"
#include "game/screens/ui_manager.h"
#include "tests/frame_step.h"

namespace recess::test {
namespace {

namespace fs = std::filesystem;

// Saves and reloads one changed control, then writes extreme numbers straight to the keys, past
// save(), to show that load() does the limiting. The size 100000 comes back as kMaxSize, the alpha
// -5 as kMinAlpha and the offset 1 << 30 as kMaxOffset.
TEST(TouchLayoutStore, RoundTripsAndClampsWhatAnEditedSaveHolds) {
    auto store = ProgressStore::open(":memory:");
    TouchLayout fresh = TouchLayout::load(*store);
    EXPECT_EQ(fresh.controls[0].size, 100);  // nothing stored: the content's arrangement
    EXPECT_EQ(fresh.controls[0].alpha, 100);
    EXPECT_FALSE(fresh.left_handed);

    TouchLayout t;
    // The offset, then size and alpha in percent of the content's own. Index 1 is Punch, as the
    // keys written further down show.
    t.controls[1] = {{-120, 45}, 150, 40};
    t.left_handed = true;
    t.save(*store);
    TouchLayout back = TouchLayout::load(*store);
    EXPECT_EQ(back.controls[1].offset, (Vec2{-120, 45}));
    EXPECT_EQ(back.controls[1].size, 150);
    EXPECT_EQ(back.controls[1].alpha, 40);
    EXPECT_TRUE(back.left_handed);

    store->set("TouchLayout.Punch.Size", 100000);
    store->set("TouchLayout.Punch.Alpha", -5);
    store->set("TouchLayout.Punch.X", 1 << 30);
    TouchLayout odd = TouchLayout::load(*store);
    EXPECT_EQ(odd.controls[1].size, TouchLayout::kMaxSize);
    EXPECT_EQ(odd.controls[1].alpha, TouchLayout::kMinAlpha);
    EXPECT_EQ(odd.controls[1].offset.x, TouchLayout::kMaxOffset);

    // Clearing brings back the defaults for the controls and the left-handed flag alike.
    TouchLayout::clear(*store);
    EXPECT_EQ(TouchLayout::load(*store).controls[1].size, 100);
    EXPECT_FALSE(TouchLayout::load(*store).left_handed);
}

// The first level with its shipped UI, a progress store on disk, fingers at drawn places.
struct Game {
    explicit Game(const std::string& store_path) {
        w = make_game_world(WorldOptions{.store_path = store_path, .log_to_stderr = false});
        queue = &w->service<InputService>()->set_source(std::make_unique<QueueSource>());
        subs.push_back(InputManager::onInputEvent(*w).subscribe(
            [this](const std::string& a, BUTTONSTATE) { actions.push_back(a); }));
        // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor,
        // so a failed load is only recorded here.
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
    // The drawn box of a control under `parent` (the HUD's controls or the editor's previews).
    UiPlacement place(const char* parent, const char* name) {
        Entity* p = w->find(parent);
        Entity* e = p ? p->find_child(name) : nullptr;
        UiPlacement out;
        if (!e || !ui_placement(*e, ui_events(*w)->screen_size(), out)) ADD_FAILURE() << name;
        return out;
    }
    // The press and the lift go in separate frames, so the UI sees the finger down for a frame
    // before it is up.
    void tap(Vec2 at, int finger = 1) {
        queue->push(InputEvent::touch_change(finger, TouchPhase::Began, at));
        run(1);
        queue->push(InputEvent::touch_change(finger, TouchPhase::Ended, at));
        run(1);
    }
    void tap_button(const char* name) {
        UiPlacement p = place_of(name);
        tap(p.to_screen(p.local.center()));
    }
    // Searches the whole world by name, so it suits buttons whose name is not shared; for a
    // control use place().
    UiPlacement place_of(const char* name) {
        Entity* e = w->find(name);
        UiPlacement out;
        if (!e || !ui_placement(*e, ui_events(*w)->screen_size(), out)) ADD_FAILURE() << name;
        return out;
    }
    void drag(Vec2 from, Vec2 to) {
        queue->push(InputEvent::touch_change(3, TouchPhase::Began, from));
        run(1);
        // Moves in four equal parts, a frame each: a drag of (-100, -60) goes by (-25, -15) at a
        // time, and the last move lands exactly on the target.
        for (int i = 1; i <= 4; ++i) {
            queue->push(
                InputEvent::touch_change(3, TouchPhase::Moved, from + (to - from) * (i / 4.0f)));
            run(1);
        }
        queue->push(InputEvent::touch_change(3, TouchPhase::Ended, to));
        run(1);
    }

    std::unique_ptr<World> w;
    QueueSource* queue = nullptr;
    // Destroyed before w, as members go in reverse order. The callbacks capture this, so a Game
    // must not be moved.
    std::vector<Subscription> subs;
    std::vector<std::string> actions;
};

// Takes the middle of the box and not its pivot, so the point lies inside the control wherever its
// pivot is.
Vec2 centre(const UiPlacement& p) {
    return p.to_screen(p.local.center());
}
// The width in the control's own units times the pixels per unit, which gives pixels on the
// screen.
float width(const UiPlacement& p) {
    return p.local.size().x * p.pixels.x;
}

class TouchLayoutEditing : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so it needs a writable string; the finished name is
        // kept in dir for TearDown to remove.
        std::string tmpl = (fs::temp_directory_path() / "recess-layout-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string store() const { return (dir / "progress.db").string(); }
    fs::path dir;
};

TEST_F(TouchLayoutEditing, SettingsOpenTheEditorAndTheHudUsesWhatThePlayerArranged) {
    Vec2 punch_before, stick_before;
    float punch_width = 0;
    {
        // The block ends this game before the next one opens the same file; the places measured
        // here are kept outside it for later comparison.
        Game g(store());
        g.show("HUD");
        punch_before = centre(g.place("TouchScreenControls", "Punch"));
        punch_width = width(g.place("TouchScreenControls", "Punch"));
        stick_before = centre(g.place("TouchScreenControls", "Joystick"));

        g.show("SETTINGS");
        g.tap_button("Touch Layout Button");
        g.tap_button("Touch Tab");
        ASSERT_NE(g.w->find("TouchLayoutEditor"), nullptr) << "the settings button opens it";
        auto* editor = g.w->find_first<UITouchLayoutEditor>();
        ASSERT_NE(editor, nullptr);

        // Drag PUNCH up and left, make it bigger twice and fainter once.
        Vec2 from = centre(g.place("Previews", "Punch"));
        g.drag(from, from + Vec2{-100, -60});
        EXPECT_EQ(editor->selected(), TouchLayout::index_of("Punch"));
        Vec2 moved = centre(g.place("Previews", "Punch"));
        EXPECT_NEAR(moved.x - from.x, -100, 2);
        EXPECT_NEAR(moved.y - from.y, -60, 2);
        g.tap_button("Bigger");
        g.tap_button("Bigger");
        g.tap_button("Fainter");
        // Each tap changes a value by ten points: two on Bigger take 100 to 120, one on Fainter
        // takes 100 to 90.
        EXPECT_EQ(editor->layout().controls[1].size, 120);
        EXPECT_EQ(editor->layout().controls[1].alpha, 90);
        g.tap_button("Done");
        g.run(2);
        g.tap_button("Controls Done");
        g.run(2);
        EXPECT_EQ(g.w->find("TouchLayoutEditor"), nullptr) << "DONE closes it";

        g.show("HUD");
        UiPlacement punch = g.place("TouchScreenControls", "Punch");
        EXPECT_NEAR(centre(punch).x - punch_before.x, -100, 2);
        EXPECT_NEAR(centre(punch).y - punch_before.y, -60, 2);
        EXPECT_NEAR(width(punch), punch_width * 1.2f, 1);
        // A finger where PUNCH now is presses it.
        g.actions.clear();
        g.tap(centre(punch));
        // The record holds names from both the press and the release and is not emptied by each
        // frame, so the check only asks that Punch is among them.
        EXPECT_NE(std::find(g.actions.begin(), g.actions.end(), "Punch"), g.actions.end());
        Entity* punch_object = g.w->find("TouchScreenControls")->find_child("Punch");
        // The player's 90 % multiplies the picture's own alpha of 0.85, which gives 0.765.
        EXPECT_NEAR(punch_object->get<UiPicture>()->color.a, 0.85f * 0.9f, 0.01f);
    }
    // A new launch reads the arrangement from the store; the left-handed mirror swaps sides.
    {
        Game g(store());
        g.show("HUD");
        EXPECT_NEAR(centre(g.place("TouchScreenControls", "Punch")).x - punch_before.x, -100, 2);
        g.show("SETTINGS");
        g.tap_button("Touch Layout Button");
        g.tap_button("Touch Tab");
        g.tap_button("Mirror");
        g.tap_button("Done");
        g.run(2);
        g.tap_button("Controls Done");
        g.run(2);
        g.show("HUD");
        const float screen_w = ui_events(*g.w)->screen_size().x;
        Vec2 stick = centre(g.place("TouchScreenControls", "Joystick"));
        // The mirror reflects about the middle of the screen: on one 1000 pixels wide, a stick
        // centred at 150 would go to 850. Its height does not change.
        EXPECT_NEAR(stick.x, screen_w - stick_before.x, 2) << "the stick moves to the right edge";
        EXPECT_NEAR(stick.y, stick_before.y, 2);
        UIJoystick* joystick = g.w->find_first<UIJoystick>();
        ASSERT_NE(joystick, nullptr);
        EXPECT_FLOAT_EQ(joystick->radius, 81);  // its size was left alone

        // RESET puts everything back where the content has it.
        g.show("SETTINGS");
        g.tap_button("Touch Layout Button");
        g.tap_button("Touch Tab");
        g.tap_button("Reset");
        g.tap_button("Done");
        g.run(2);
        g.tap_button("Controls Done");
        g.run(2);
        g.show("HUD");
        // Punch had been moved and then mirrored, and the stick only mirrored, so both being back
        // shows that RESET undoes the offsets and the left-handed setting.
        EXPECT_NEAR(centre(g.place("TouchScreenControls", "Punch")).x, punch_before.x, 1);
        EXPECT_NEAR(centre(g.place("TouchScreenControls", "Joystick")).x, stick_before.x, 1);
    }
}

}  // namespace
}  // namespace recess::test
