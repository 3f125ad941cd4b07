// The settings' SOUND & DISPLAY panel on the shipped UI, as a player uses it with each device:
// what it changes is heard at once and is there again at the next launch.
#include <string>

#include "engine/app/frame_pacer.h"
#include "engine/audio/audio_service.h"
#include "engine/render/render_service.h"
#include "game/frame/device_choices.h"
#include "game/frame/progress_keys.h"
#include "game/menus/sound_display_screen.h"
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

// What the window is handed: the period its loop paces each frame to, whether its swap waits for
// the display, and the scene scale of the frames it draws.
struct WindowSees {
    double period;
    bool vsync;
    float scene_scale;
};
WindowSees window_sees(World& w) {
    RenderFrame frame;
    build_render_frame(w, 844, 390, frame);
    const int rate = w.clock().target_frame_rate;
    return {frame_period(rate), frame_vsync(rate), frame.scene_scale};
}

bool lit(Game& g, const char* button) {
    auto* screen = g.w->find_first<UISoundDisplayScreen>();
    Entity* b = g.w->find(button);
    return screen && b && b->get<UiPicture>()->color == screen->chosenColor;
}

TEST_F(SoundDisplay, VibrationFrameCapAndRenderScaleReachTheWindowAtOnceAndAreKept) {
    {
        Game g(store());
        WindowSees first = window_sees(*g.w);
        EXPECT_DOUBLE_EQ(first.period, 1.0 / 60) << "the game's own rate until the player caps it";
        EXPECT_TRUE(first.vsync);
        EXPECT_EQ(first.scene_scale, 1);
        open_panel(g);
        EXPECT_TRUE(lit(g, "Vibration High") && lit(g, "Frame Rate 60"));
        EXPECT_FALSE(lit(g, "Vibration Low") || lit(g, "Frame Rate 30"));
        EXPECT_EQ(text(g, "Render Scale Value"), "100 %");

        g.tap_button("Vibration Low");
        EXPECT_EQ(vibration_level(*g.w), VibrationLevel::Low);
        EXPECT_TRUE(lit(g, "Vibration Low"));
        EXPECT_FALSE(lit(g, "Vibration High"));

        g.tap_button("Frame Rate Unlimited");
        EXPECT_EQ(window_sees(*g.w).period, 0) << "unlimited: no wait";
        EXPECT_FALSE(window_sees(*g.w).vsync) << "nor for the display";
        g.tap_button("Frame Rate 30");
        EXPECT_DOUBLE_EQ(window_sees(*g.w).period, 1.0 / 30);
        EXPECT_TRUE(window_sees(*g.w).vsync);

        // The render scale runs from 50 % at the left end in steps of 5 %.
        g.tap_button("Render Scale Slider", 0.02f);
        EXPECT_EQ(window_sees(*g.w).scene_scale, 0.5f);
        g.tap_button("Render Scale Slider", 0.61f);
        EXPECT_NEAR(window_sees(*g.w).scene_scale, 0.8f, 1e-5f);
        EXPECT_EQ(text(g, "Render Scale Value"), "80 %");
        g.press(Key::Right);  // by keys: the slider the tap selected takes it
        EXPECT_NEAR(window_sees(*g.w).scene_scale, 0.85f, 1e-5f);
        EXPECT_EQ(g.w->store().get(keys::RenderScale), 85);
    }
    // The next launch starts with them, before any screen opens.
    Game g(store());
    WindowSees next = window_sees(*g.w);
    EXPECT_DOUBLE_EQ(next.period, 1.0 / 30);
    EXPECT_NEAR(next.scene_scale, 0.85f, 1e-5f);
    EXPECT_EQ(vibration_level(*g.w), VibrationLevel::Low);
    open_panel(g);
    EXPECT_TRUE(lit(g, "Vibration Low") && lit(g, "Frame Rate 30"));
}

}  // namespace
}  // namespace recess::test
