#include <gtest/gtest.h>

#include <optional>

#include "engine/core/schema_codecs.h"
#include "engine/input/input_service.h"
#include "engine/input/input_source.h"
#include "engine/ui/ui.h"
#include "game/frame/audio_player.h"
#include "game/frame/frame.h"
#include "game/input/input.h"
#include "game/input/input_manager.h"
#include "game/props/props.h"
#include "game/props/time_to_live.h"
#include "game/screens/device_hint.h"
#include "game/screens/screens.h"
#include "game/screens/ui_button_events.h"
#include "game/screens/ui_fader.h"
#include "game/screens/ui_manager.h"

namespace recess::test {

namespace {

struct ScreensTest : ::testing::Test {
    std::unique_ptr<World> world;
    Entity* canvas = nullptr;
    UIManager* ui = nullptr;
    UIFader* fader = nullptr;
    UiPicture* overlay = nullptr;

    // Makes only the world. The pointers to canvas, manager, fader and overlay are set by make_ui,
    // so a test must call that before using them.
    void SetUp() override {
        register_ui_types();
        register_screens_types();
        register_props_types();
        register_game_input_types();
        world = std::make_unique<World>(
            WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
    }
    // A canvas with the screens, listed in order; the fader comes last when asked for.
    UIManager& make_ui(std::vector<std::pair<std::string, bool>> screens, bool with_fader = true) {
        canvas = &world->create("UI");
        ui = &canvas->add<UIManager>();
        for (auto& [name, touch] : screens) {
            Entity& s = world->create(name, canvas);
            // Each pair gets its own object, even when a name repeats, so two entries called "HUD"
            // can be shown or hidden separately.
            ui->UIMenus.push_back({name, &s, touch});
        }
        if (with_fader) {
            Entity& f = world->create("Fader", canvas);
            overlay = &f.add<UiPicture>();
            overlay->color = {0, 0, 0, 1};
            fader = &f.add<UIFader>();
            fader->img = overlay;
            ui->UI_fader = fader;
        }
        // Activated last, because the manager hides the listed screens as it wakes, and a screen
        // added after that would be left visible.
        world->activate_new(*canvas);
        return *ui;
    }
    void set_input(INPUTTYPE type) {
        Entity& e = world->create("InputManager");
        auto& input = e.add<InputManager>();
        world->activate_new(e);
        world->frame(0.01f);  // its start sets touch input, whatever was there
        input.inputType = type;
    }
    // Names of the visible screens, one per list entry, in list order.
    std::vector<std::string> visible() {
        std::vector<std::string> out;
        for (auto& s : ui->UIMenus)
            if (Entity* e = s.UI_Gameobject.get(); e && e->active_self()) out.push_back(s.UI_Name);
        return out;
    }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) world->frame(dt);
    }
};

using Names = std::vector<std::string>;

TEST_F(ScreensTest, ShowMenuHidesTheRestAndBringsTouchControlsWithTheScreen) {
    // One call of ShowMenu. Both HUD entries are up beforehand in each case; controls_up_before
    // sets whether the touch controls are too. The expected names follow list order, with one name
    // per visible entry.
    struct Case {
        const char* what;
        std::optional<INPUTTYPE> input;  // none: no input manager
        bool controls_up_before;
        const char* show;
        bool hide_others;
        Names visible;
    };
    // The list is FarstScren, HUD, Shop, HUD, TouchScreenControls. Showing "Shop" while keeping
    // the others leaves entries 1 and 3 up and adds entry 2, which gives HUD, Shop, HUD. Under
    // touch input the controls then close, since Shop does not ask for them; under keyboard input
    // they stay as they were. "Hud" differs from "HUD" in case and matches nothing, yet the other
    // screens are still hidden.
    const Case cases[] = {
        {"touch: a screen with controls",
         INPUTTYPE::TOUCHSCREEN,
         false,
         "HUD",
         true,
         {"HUD", "HUD", "TouchScreenControls"}},
        {"touch: a screen without them",
         INPUTTYPE::TOUCHSCREEN,
         true,
         "FarstScren",
         true,
         {"FarstScren"}},
        {"touch: kept screens, controls closed",
         INPUTTYPE::TOUCHSCREEN,
         true,
         "Shop",
         false,
         {"HUD", "Shop", "HUD"}},
        {"keyboard: the controls are left alone",
         INPUTTYPE::KEYBOARD,
         true,
         "Shop",
         false,
         {"HUD", "Shop", "HUD", "TouchScreenControls"}},
        {"keyboard: a screen with controls",
         INPUTTYPE::KEYBOARD,
         false,
         "HUD",
         true,
         {"HUD", "HUD"}},
        {"no input manager", std::nullopt, false, "HUD", true, {"HUD", "HUD"}},
        {"an unknown name shows nothing", INPUTTYPE::TOUCHSCREEN, true, "Hud", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each case, so neither the screens nor an input manager carry over; the
        // last but one case relies on having none.
        SetUp();
        make_ui({{"FarstScren", false},
                 {"HUD", true},
                 {"Shop", false},
                 {"HUD", true},
                 {"TouchScreenControls", false}});
        EXPECT_TRUE(visible().empty());  // all hidden when the manager wakes
        if (c.input) set_input(*c.input);
        // Set after the manager has woken and hidden everything, otherwise the starting state
        // would be lost.
        ui->UIMenus[1].UI_Gameobject->set_active(true);
        ui->UIMenus[3].UI_Gameobject->set_active(true);
        ui->UIMenus[4].UI_Gameobject->set_active(c.controls_up_before);
        // Starts here so that only lines logged by ShowMenu itself count.
        LogCapture cap(world->log());
        ui->ShowMenu(c.show, c.hide_others);
        EXPECT_EQ(visible(), c.visible);
        EXPECT_TRUE(cap.lines.empty());
    }
}

TEST_F(ScreensTest, ByNameOperationsAndEntriesWithoutObjects) {
    make_ui({{"HUD", false}, {"Ghost", false}, {"Win", false}});
    Entity* win = ui->UIMenus[2].UI_Gameobject.get();
    // Leaves the Ghost entry in the list with an empty object reference, the state the rest of
    // this test is about.
    world->remove(*ui->UIMenus[1].UI_Gameobject.get());
    world->frame(0.01f);

    LogCapture cap(world->log());
    EXPECT_EQ(world->send(*canvas, "ShowMenu", std::string("Win")), 1);
    EXPECT_EQ(visible(), Names{"Win"});
    // Ghost was not asked for, but ShowMenu meets its empty entry while going through the list and
    // reports it.
    EXPECT_EQ(cap.lines, Names{"Null ref found in UI with name: Ghost"});
    cap.lines.clear();
    // Asking for Ghost itself adds a second line, as there is no object to show. A name with no
    // entry at all, such as "Hud" in the table above, logs nothing.
    ui->ShowMenu("Ghost");
    EXPECT_EQ(cap.lines,
              (Names{"Null ref found in UI with name: Ghost", "no menu found with name: Ghost"}));
    EXPECT_TRUE(visible().empty());
    cap.lines.clear();
    win->set_active(true);
    world->send(*canvas, "CloseMenu", std::string("Ghost"));  // skipped quietly
    world->send(*canvas, "CloseMenu", std::string("Win"));
    EXPECT_FALSE(win->active_self());
    EXPECT_TRUE(cap.lines.empty());
    win->set_active(true);
    world->send(*canvas, "DisableAllScreens");
    EXPECT_FALSE(win->active_self());
}

// Over a covered picture (a scene just loaded) the new screen stays covered from the call,
// holds for the delay and clears; over a clear one (a change of screen in the menus) it comes
// up at once under a light veil that clears, never through black.
TEST_F(ScreensTest, ShowingAScreenFadesItInWithoutABlackFrame) {
    struct Step {
        int frames;  // of 0.125 s
        float alpha;
        bool enabled;
    };
    struct Case {
        const char* what;
        float alpha_before;
        bool enabled_before;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"after a scene load",
         1,
         true,
         {{0, 1, true},  // at the call
          {2, 1, true},  // 0.25 s: the delay of 0.3 s runs, still covered
          {1, 1, true},  // turned opaque, clearing starts
          {4, 0, false}}},
        {"in the menus",
         0,
         false,
         {{0, 0.45f, true},    // at the call: a veil, not black
          {2, 0.3375f, true},  // a quarter through the 0.5 s
          {3, 0, false}}},
    };
    for (const Case& c : cases) {
        make_ui({{"HUD", false}});
        fader->entity().set_active(false);
        overlay->set_enabled(c.enabled_before);
        overlay->color.a = c.alpha_before;
        ui->ShowMenu("HUD");
        EXPECT_TRUE(fader->entity().active_self()) << c.what;
        int at = 0;
        for (const Step& s : c.steps) {
            frames(s.frames, 0.125f);
            at += s.frames;
            EXPECT_NEAR(overlay->color.a, s.alpha, 1e-5f) << c.what << " after frame " << at;
            EXPECT_EQ(overlay->enabled(), s.enabled) << c.what << " after frame " << at;
        }
        world->remove(*canvas);
        world->frame(0.01f);
    }
}

// Two fades side by side: neither cancels the other and each frame the later one writes last.
TEST_F(ScreensTest, FadesRunSideBySide) {
    make_ui({});
    overlay->set_enabled(false);
    // Started first, so it writes its alpha before the fade in does in each frame, and the fade
    // in's value is the one left while both run.
    fader->Fade(FADE::FadeOut, 1.0f, 0);
    fader->Fade(FADE::FadeIn, 0.5f, 0);
    // The first frame of a fade sets its starting alpha and progress begins with the next. At
    // frame n the fade in gives 1 - (n - 1) * 0.125 / 0.5, so 0.5 at frame 3 and 0 at frame 5. The
    // fade out gives (n - 1) * 0.125, so 0.625 at frame 6 and 1 at frame 9.
    struct Step {
        int frame;
        float alpha;
        bool enabled;
    };
    // Frames of 0.125 s. The fade in ends at frame 5 and switches the overlay off; the fade out
    // goes on raising the alpha of the switched-off overlay and switches it on when it ends.
    const Step steps[] = {
        {1, 1, true}, {3, 0.5f, true}, {5, 0, false}, {6, 0.625f, false}, {9, 1, true}};
    int frame = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.frame);
        // Steps name frames counted from the start, so only the difference is run: 1, 2, 2, 1 and
        // 3 frames.
        frames(s.frame - frame, 0.125f);
        frame = s.frame;
        EXPECT_FLOAT_EQ(overlay->color.a, s.alpha);
        EXPECT_EQ(overlay->enabled(), s.enabled);
    }
    // Both fades have ended, so further frames must leave the alpha alone.
    frames(10, 0.125f);
    EXPECT_FLOAT_EQ(overlay->color.a, 1);
}

TEST_F(ScreensTest, FadesHoldWhileTheGameIsPausedAndSkipAMissingImage) {
    make_ui({});
    fader->Fade(FADE::FadeOut, 1.0f, 0);
    frames(4, 0.125f);
    // Part of the way through: one starting frame and three of progress give 0.375, so a fade that
    // ran on during the pause would change it.
    float held = overlay->color.a;
    world->set_time_scale(0);
    frames(20, 0.125f);
    EXPECT_FLOAT_EQ(overlay->color.a, held);
    world->set_time_scale(1);
    frames(20, 0.125f);
    EXPECT_FLOAT_EQ(overlay->color.a, 1);

    fader->img = {};
    fader->Fade(FADE::FadeIn, 1.0f, 0);  // nothing to fade
    // The earlier fade out finished in the 20 frames above, so its routine no longer counts and a
    // zero here speaks for the new call alone.
    EXPECT_EQ(world->routines().count(fader), 0u);
    // Put back so that the next call can be refused only for its direction, not for a missing
    // image.
    fader->img = overlay;
    fader->Fade(static_cast<FADE>(7), 1.0f, 0);  // no such direction
    EXPECT_EQ(world->routines().count(fader), 0u);
}

// Menu buttons: the sounds they ask for show up as the audio player's "no sfx" lines, since the
// player here has an empty list.
struct ButtonEventsTest : ::testing::Test {
    std::unique_ptr<World> world;
    InputManager* input = nullptr;
    // Declared after world and therefore destroyed before it, while the log it was opened on still
    // exists.
    std::unique_ptr<LogCapture> sounds;

    void SetUp() override {
        register_ui_types();
        register_frame_types();
        register_game_input_types();
        register_screens_types();
        register_props_types();
        world = std::make_unique<World>(
            WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
        world->add_service<UiEventService>(*world);
        Entity& audio = world->create("AudioPlayer");
        audio.add<AudioPlayer>();
        world->activate_new(audio);
        Entity& im = world->create("InputManager");
        input = &im.add<InputManager>();
        world->activate_new(im);
        world->frame(0.05f);
        // Set after a frame has run, because the manager's start would replace it with touch
        // input.
        input->inputType = INPUTTYPE::KEYBOARD;
        // Opened last, so lines logged during the setup are not taken for sounds.
        sounds = std::make_unique<LogCapture>(world->log());
    }
    // Does not activate the button: the caller first links neighbours and then activates the whole
    // menu. Sound names come from the button's name, so "A" asks for "A press" and "A select".
    UIButtonEvents& button(const std::string& name, Entity& menu, bool select_on_start = false) {
        Entity& e = world->create(name, &menu);
        e.add<UiPushButton>();
        auto& b = e.add<UIButtonEvents>();
        b.selectOnStart = select_on_start;
        b.SFXOnButtonPress = name + " press";
        b.SFXOnButtonSelect = name + " select";
        return b;
    }
    // Raises the input event directly, so no device or key mapping is involved.
    void press(const std::string& action, BUTTONSTATE state = BUTTONSTATE::PRESS) {
        InputManager::onInputEvent(*world).raise(action, state);
    }
    // Returns the sounds asked for since the last call and clears them. The prefix is cut off by
    // length without being compared, so "no sfx found with name: B select" becomes "B select", and
    // a different log line would come out cut short.
    std::vector<std::string> heard() {
        std::vector<std::string> out;
        for (auto& l : sounds->lines)
            out.push_back(l.substr(std::string("no sfx found with name: ").size()));
        sounds->lines.clear();
        return out;
    }
};

TEST_F(ButtonEventsTest, SelectsOnOpenNavigatesAFrameLaterAndPlaysItsSounds) {
    Entity& menu = world->create("Menu");
    auto& a = button("A", menu, true);
    auto& b = button("B", menu);
    // The only link in this menu. B has no neighbours, which the press of "Left" further down
    // relies on.
    a.entity().get<UiPushButton>()->select_on_right = &b.entity();
    world->activate_new(menu);
    EXPECT_EQ(ui_selected(*world), &a.entity());
    EXPECT_EQ(a.inputManager.get(), input);
    EXPECT_TRUE(heard().empty());  // selected as the menu opened: no sound

    world->frame(0.05f);
    world->frame(0.1f);
    press("Right", BUTTONSTATE::RELEASE);  // releases and other actions do not move
    press("Punch");
    world->frame(0.02f);
    EXPECT_EQ(ui_selected(*world), &a.entity());
    press("Right");
    EXPECT_EQ(ui_selected(*world), &a.entity());  // not within the press's own frame
    world->frame(0.02f);
    EXPECT_EQ(ui_selected(*world), &b.entity());
    EXPECT_EQ(heard(), std::vector<std::string>{"B select"});
    press("Left");  // no neighbour that way
    world->frame(0.02f);
    EXPECT_EQ(ui_selected(*world), &b.entity());

    ui_events(*world)->submit();
    // Nothing was read since "B select", so this list also shows that the failed move to the left
    // made no sound.
    EXPECT_EQ(heard(), std::vector<std::string>{"B press"});
}

TEST_F(ButtonEventsTest, TakesTheSelectionBackUnlessInputIsByTouch) {
    Entity& menu = world->create("Menu");
    auto& a = button("A", menu, true);
    world->activate_new(menu);
    // Empties the selection while A stays visible, so from here the input type alone decides
    // whether A takes it back.
    ui_set_selected(*world, nullptr);
    input->inputType = INPUTTYPE::TOUCHSCREEN;
    world->frame(0.02f);
    EXPECT_EQ(ui_selected(*world), nullptr);
    input->inputType = INPUTTYPE::KEYBOARD;
    world->frame(0.02f);
    EXPECT_EQ(ui_selected(*world), &a.entity());
    menu.set_active(false);
    press("Right");  // a hidden button no longer listens
    world->frame(0.02f);
    // The first read in this test, so it also shows that opening the menu and taking the selection
    // back were silent.
    EXPECT_TRUE(heard().empty());
}

TEST_F(ScreensTest, TimeToLiveRemovesItsObjectAfterItsLifeTime) {
    Entity& e = world->create("Spark");
    e.add<TimeToLive>().LifeTime = 0.5f;
    world->activate_new(e);
    EntityRef spark(&e);
    // Nine frames reach 0.45 s, short of the 0.5 s life. Three more reach 0.6 s, which leaves room
    // for the rounding of 0.05 and for a removal one frame late.
    for (int i = 0; i < 9; ++i) world->frame(0.05f);
    EXPECT_TRUE(spark);
    for (int i = 0; i < 3; ++i) world->frame(0.05f);
    EXPECT_FALSE(spark);
}

// A hint speaks of the device last used, whoever set the label's text; a text in none of its
// lists is left alone.
TEST_F(ScreensTest, DeviceHintFollowsTheLastDeviceUsed) {
    auto& input = world->add_service<InputService>();
    auto& queue = input.set_source(std::make_unique<QueueSource>());
    Entity& e = world->create("Hint");
    auto& label = e.add<UiLabel>();
    label.text = "Press any key to continue";  // as the game-over screen sets it
    auto& hint = e.add<DeviceHint>();
    hint.keys = {"Press any key to restart", "Press any key to continue"};
    hint.touch = {"Tap to restart", "Tap to continue"};
    hint.pad = {"Press any button to restart", "Press any button to continue"};
    world->activate_new(e);
    struct Step {
        std::vector<InputEvent> events;
        const char* set_by_game;  // the game's own text before the frame, if it sets one
        const char* shown;
    };
    const Step steps[] = {
        {{}, nullptr, "Press any key to continue"},  // no device yet: the keys' words
        {{InputEvent::touch_change(0, TouchPhase::Began, {10, 10})}, nullptr, "Tap to continue"},
        {{}, "Press any key to restart", "Tap to restart"},
        {{InputEvent::key_change(Key::PadA, true)}, nullptr, "Press any button to restart"},
        {{InputEvent::key_change(Key::J, true)}, nullptr, "Press any key to restart"},
        {{InputEvent::mouse_move({5, 5})}, nullptr, "Tap to restart"},
        {{}, "GAME OVER", "GAME OVER"},
    };
    for (const Step& step : steps) {
        for (const InputEvent& ev : step.events) queue.push(ev);
        if (step.set_by_game) label.text = step.set_by_game;
        world->frame(0.016f);
        EXPECT_EQ(label.text, step.shown);
    }
}

}  // namespace
}  // namespace recess::test
