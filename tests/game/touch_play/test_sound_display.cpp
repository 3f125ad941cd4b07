// The settings' SOUND & DISPLAY panel on the shipped UI, as a player uses it with each device:
// what it changes is heard at once and is there again at the next launch.
#include <string>

#include "engine/audio/audio_service.h"
#include "game/frame/progress_keys.h"
#include "tests/game/touch_play/shipped_game.h"

namespace recess::test {
namespace {

using SoundDisplay = StoreFolder;

float group(World& w, const char* name) {
    return w.service<AudioService>()->group_volume(name);
}

UiSlider& slider(Game& g, const char* name) {
    Entity* e = g.w->find(name);
    EXPECT_TRUE(e) << name;
    return *e->get<UiSlider>();
}

std::string text(Game& g, const char* name) {
    Entity* e = g.w->find(name);
    return e && e->get<UiLabel>() ? e->get<UiLabel>()->text : "(none)";
}

void open_panel(Game& g) {
    g.show("SETTINGS");
    g.tap_button("Sound Display Button");
    ASSERT_NE(g.w->find("SoundDisplay"), nullptr) << "SOUND & DISPLAY opens its panel";
}

TEST_F(SoundDisplay, VolumeSlidersMoveByKeysPadTouchAndMouseAreHeardAtOnceAndKept) {
    {
        Game g(store());
        EXPECT_EQ(group(*g.w, "Music"), 1) << "full until the player turns it down";
        EXPECT_EQ(group(*g.w, "SFX"), 1);
        open_panel(g);
        ASSERT_NE(ui_selected(*g.w), nullptr);
        EXPECT_EQ(ui_selected(*g.w)->name(), "Music Slider") << "the first row is selected";
        EXPECT_EQ(text(g, "Music Value"), "100 %");

        // Keys: two steps down.
        g.press(Key::Left);
        g.press(Key::Left);
        EXPECT_NEAR(slider(g, "Music Slider").value, 0.8f, 1e-4f);
        EXPECT_NEAR(group(*g.w, "Music"), 0.8f, 1e-4f);
        EXPECT_EQ(text(g, "Music Value"), "80 %");
        EXPECT_EQ(ui_selected(*g.w)->name(), "Music Slider") << "left and right slide; stays";

        // The pad: down to SOUND, one step down, and up again at the end.
        g.press(Key::PadDown);
        g.run(2);
        ASSERT_EQ(ui_selected(*g.w)->name(), "Sound Slider");
        g.press(Key::PadLeft);
        g.press(Key::PadRight);
        g.press(Key::PadLeft);
        EXPECT_NEAR(group(*g.w, "SFX"), 0.9f, 1e-4f);
        EXPECT_NEAR(group(*g.w, "Music"), 0.8f, 1e-4f) << "one slider moves one group";

        // A finger taps a quarter along; the mouse drags the music to the middle.
        g.tap_button("Sound Slider", 0.25f);
        EXPECT_NEAR(group(*g.w, "SFX"), 0.25f, 0.01f);
        g.drag_mouse("Music Slider", 0.9f, 0.5f);
        EXPECT_NEAR(group(*g.w, "Music"), 0.5f, 0.01f);
        EXPECT_EQ(text(g, "Music Value"), "50 %");

        g.press(Key::Escape);
        g.run(2);
        EXPECT_EQ(g.w->find("SoundDisplay"), nullptr) << "Escape closes the panel";
        Entity* settings = g.w->find("SETTINGS");
        EXPECT_TRUE(settings && settings->active_in_hierarchy()) << "one layer at a time";
    }
    // The next launch plays at the chosen levels before any screen opens, and shows them.
    Game g(store());
    EXPECT_EQ(g.w->store().get(keys::MusicCut), 50);
    EXPECT_NEAR(group(*g.w, "Music"), 0.5f, 1e-4f);
    EXPECT_NEAR(group(*g.w, "SFX"), 0.25f, 1e-4f);
    open_panel(g);
    EXPECT_NEAR(slider(g, "Music Slider").value, 0.5f, 1e-4f);
    EXPECT_EQ(text(g, "Sound Value"), "25 %");
}

}  // namespace
}  // namespace recess::test
