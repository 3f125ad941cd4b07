/*
 * Drives the controls screen on the shipped UI and checks what the rows show, which actions the
 * fight then hears, and what the store hands to the next launch. A launch that another one follows
 * sits in its own scope, so its Game is gone before the next opens. Tests that need other bindings
 * from the start save them through ProgressStore before they build the Game.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "game/input/bindings.h"
#include "tests/game/touch_play/shipped_game.h"

namespace recess::test {
namespace {

using ControlsScreen = StoreFolder;

TEST_F(ControlsScreen, RebindsKeysAndButtonsForTheFightAndKeepsThemForTheNextLaunch) {
    {
        Game g(store());
        g.show("SETTINGS");
        g.tap_button("Touch Layout Button");
        ASSERT_NE(g.w->find("ControlsScreen"), nullptr) << "CONTROLS opens the controls screen";
        ASSERT_NE(ui_selected(*g.w), nullptr) << "a button is selected when it opens";
        EXPECT_EQ(ui_selected(*g.w)->name(), "Up Row");
        EXPECT_EQ(g.shown("Punch Row"), "J");
        EXPECT_EQ(g.shown("Left Row"), "LEFT  /  A");

        // PUNCH takes K: KICK gets J, so no key does two things.
        g.tap_button("Punch Row");
        EXPECT_EQ(g.shown("Punch Row"), "PRESS A KEY");
        // Return leaves the row waiting, so the K that follows is still taken as the new key.
        g.press(Key::Return);  // the menus' own: binds nothing
        g.press(Key::K);
        EXPECT_EQ(g.shown("Punch Row"), "K");
        EXPECT_EQ(g.shown("Kick Row"), "J");

        // Escape stops waiting first, and only then leaves.
        g.tap_button("Jump Row");
        g.press(Key::Escape);
        EXPECT_EQ(g.shown("Jump Row"), "SPACE");
        ASSERT_NE(g.w->find("ControlsScreen"), nullptr);

        // The pad page: PUNCH takes B from DEFEND, which gets X.
        g.tap_button("Pad Tab");
        // The pad page reuses the row names, so the same lookup now reads the pad button in place
        // of the key.
        EXPECT_EQ(g.shown("Punch Row"), "PAD X");
        g.tap_button("Punch Row");
        g.press(Key::PadB);
        EXPECT_EQ(g.shown("Punch Row"), "PAD B");
        EXPECT_EQ(g.shown("Defend Row"), "PAD X");
        ASSERT_NE(g.w->find("ControlsScreen"), nullptr) << "B binds here; it does not leave";

        g.press(Key::Escape);
        g.run(2);
        EXPECT_EQ(g.w->find("ControlsScreen"), nullptr) << "Escape leaves, whatever is bound";
        Entity* settings = g.w->find("SETTINGS");
        EXPECT_TRUE(settings && settings->active_in_hierarchy()) << "one layer at a time";

        g.show("HUD");
        EXPECT_TRUE(g.punches(Key::K));
        // J was handed to KICK by the swap above, so it still raises an action, only not "Punch".
        EXPECT_FALSE(g.punches(Key::J));
        EXPECT_TRUE(g.punches(Key::PadB));
    }
    {
        Game g(store());  // the next launch
        g.show("HUD");
        EXPECT_TRUE(g.punches(Key::K));
        EXPECT_TRUE(g.punches(Key::PadB));

        // RESET gives back the shipped controls, also for the next launch.
        g.show("SETTINGS");
        g.tap_button("Touch Layout Button");
        // The hold-to-repeat assist is off until chosen, and kept.
        UiLabel* hold = g.w->find("Hold Toggle Label")->get<UiLabel>();
        EXPECT_EQ(hold->text, "HOLD TO REPEAT: OFF");
        g.tap_button("Hold Toggle");
        EXPECT_EQ(hold->text, "HOLD TO REPEAT: ON");
        EXPECT_EQ(g.w->store().get(kHoldToRepeatKey), 1);
        g.tap_button("Controls Reset");
        EXPECT_EQ(g.shown("Punch Row"), "J");
        g.tap_button("Controls Done");
        g.run(2);
        EXPECT_EQ(g.w->find("ControlsScreen"), nullptr);
        g.show("HUD");
        EXPECT_TRUE(g.punches(Key::J));
    }
    // A third launch on the same store: J punching and K not shows that the reset was saved, not
    // just applied to the running game.
    Game g(store());
    g.show("HUD");
    EXPECT_TRUE(g.punches(Key::J));
    EXPECT_FALSE(g.punches(Key::K));
}

TEST_F(ControlsScreen, MenusAnswerReturnAndEscapeWhateverTheBindings) {
    {
        auto s = ProgressStore::open(store());
        Bindings b = Bindings::defaults();
        // Every action on other keys, the pause too.
        const Key others[] = {Key::I, Key::K, Key::J, Key::L, Key::U,
                              Key::O, Key::P, Key::H, Key::N, Key::M};
        // Entry i goes to action i, so the list must be at least as long as kActions. Its keys all
        // differ, so no step takes back a key that an earlier step gave out.
        for (size_t i = 0; i < Bindings::kActions.size(); ++i)
            ASSERT_TRUE(b.bind_key(static_cast<int>(i), others[i]));
        b.save(*s);
    }
    Game g(store());
    g.show("SETTINGS");
    g.press(Key::Down);  // by keys now
    ASSERT_NE(ui_selected(*g.w), nullptr) << "the settings screen selects a button";
    g.press(Key::Escape);
    g.run(2);
    Entity* settings = g.w->find("SETTINGS");
    // Leaving may remove the screen or only hide it; either passes.
    EXPECT_TRUE(!settings || !settings->active_in_hierarchy()) << "Escape still goes back";
    Entity* first = g.w->find("FarstScren");
    EXPECT_TRUE(first && first->active_in_hierarchy());
    g.show("SETTINGS");
    g.tap_button("Touch Layout Button");
    // Relies on the screen opening with "Up Row" selected, as the first test checks.
    g.press(Key::Return);  // presses the selected row: it waits for a key
    EXPECT_EQ(g.shown("Up Row"), "PRESS A KEY");
    g.press(Key::Escape);
    // Escape ended the wait without binding, so the row is back to the stored I, with W still as
    // its second key.
    EXPECT_EQ(g.shown("Up Row"), "I  /  W");
}

TEST_F(ControlsScreen, AReplayPressesWhatTheRecordedRunPressedWhateverTheStoreBinds) {
    const std::string recording = (dir / "run.jsonl").string();
    {
        auto s = ProgressStore::open(store());
        Bindings b = Bindings::defaults();
        // Moving Punch to U first leaves J free for Kick.
        ASSERT_TRUE(b.bind_key(Bindings::index_of("Punch"), Key::U));
        ASSERT_TRUE(b.bind_key(Bindings::index_of("Kick"), Key::J));
        b.save(*s);
    }
    std::vector<std::string> recorded;
    {
        AppOptions app;
        app.record_file = recording;
        Game g(store(), app);
        g.show("HUD");
        // With the bindings stored above, these raise Punch, Kick, nothing, Punch. Read through
        // the shipped ones they would give nothing, Punch, Kick, nothing, so the comparison at the
        // end can tell the two apart.
        for (Key k : {Key::U, Key::J, Key::K, Key::U}) {
            g.press(k);
            g.run(20);
        }
        recorded = g.actions;
    }
    // Without these two checks, a recording that heard nothing would match a replay that heard
    // nothing.
    ASSERT_NE(std::find(recorded.begin(), recorded.end(), "Punch"), recorded.end());
    ASSERT_NE(std::find(recorded.begin(), recorded.end(), "Kick"), recorded.end());
    // Replayed on a store with the shipped bindings, where J punches and U does nothing.
    AppOptions app;
    app.replay_file = recording;
    // With script false, queue stays null, so press, tap_button and drag_mouse must not be called
    // on this game.
    Game g(":memory:", app, false);
    g.show("HUD");
    // Each recorded key took 22 frames, 2 in press and 20 in run, so four rounds cover the same 88
    // frames. The start and show("HUD") also run equally long in both games, which keeps the
    // frames in step.
    for (int i = 0; i < 4; ++i) g.run(22);
    EXPECT_EQ(g.actions, recorded);
}

}  // namespace
}  // namespace recess::test
