/*
 * Loads the shipped UI template, the first level and the hit effect, and checks that this content
 * and the game's code fit together. UiContent spawns the UI alone; its tests open screens through
 * the UIManager and read back which are active or how they are laid out. LevelOne takes the whole
 * path through start-up, a press on play and a scene reload. Frames are run before the checks that
 * depend on fades, delayed starts or removals, because those happen over game time.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/app/app.h"
#include "engine/audio/audio.h"
#include "engine/core/schema_codecs.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/economy/economy.h"
#include "game/frame/audio_player.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "game/input/input.h"
#include "game/input/input_manager.h"
#include "game/menus/menus_types.h"
#include "game/props/props.h"
#include "game/screens/screens.h"
#include "game/screens/ui_fader.h"
#include "game/screens/ui_manager.h"
#include "game/screens/ui_scene_loader.h"
#include "tests/frame_step.h"

namespace recess::test {
namespace {

// The shipped UI template, in a World with the game's UI-side types.
struct UiContent : ::testing::Test {
    std::unique_ptr<World> world;
    Entity* ui_root = nullptr;
    UIManager* ui = nullptr;

    void SetUp() override {
        // The types have to be registered before spawn() builds the template out of them.
        register_ui_types();
        register_frame_types();
        register_game_input_types();
        register_screens_types();
        register_props_types();
        register_economy_types();
        register_menus_types();
        register_render_types();
        register_audio_types();
        world = std::make_unique<World>(WorldOptions{.log_to_stderr = false});
        world->add_service<UiEventService>(*world);
        LogCapture cap(world->log());
        ui_root = world->spawn("UI");
        // A failed ASSERT leaves SetUp at once and gtest then skips the test body, so the tests
        // can use ui_root and ui without a null check.
        ASSERT_TRUE(ui_root);
        EXPECT_TRUE(cap.errors.empty()) << cap.errors.front();
        ui = ui_root->get<UIManager>();
        ASSERT_TRUE(ui);
    }
    void settle() {
        for (int i = 0; i < 60; ++i) world->frame(kDt);  // the fade in is over
    }
    // Gives the first entry with this name. The result is null for an unknown name and also for an
    // entry whose object is gone.
    Entity* screen(const std::string& name) {
        for (auto& s : ui->UIMenus)
            if (s.UI_Name == name) return s.UI_Gameobject.get();
        return nullptr;
    }
    // Names come in list order, not in the order of opening, and the comparisons below rely on
    // that. active_self() is the screen's own flag and says nothing about its parents.
    std::vector<std::string> visible() {
        std::vector<std::string> out;
        for (auto& s : ui->UIMenus)
            if (Entity* e = s.UI_Gameobject.get(); e && e->active_self()) out.push_back(s.UI_Name);
        return out;
    }
};

TEST_F(UiContent, EveryScreenNameHasAScreenAndAllStartHidden) {
    std::set<std::string> names;
    for (auto& s : ui->UIMenus) {
        EXPECT_TRUE(s.UI_Gameobject) << s.UI_Name;
        names.insert(s.UI_Name);
    }
    // This works one way: every name in screens::all needs an entry, while an extra entry in the
    // template passes.
    for (const char* n : screens::all) EXPECT_TRUE(names.count(n)) << n;
    EXPECT_TRUE(visible().empty());
    ASSERT_TRUE(ui->UI_fader);
    EXPECT_TRUE(ui->UI_fader->img);
    // Only the HUD brings the touch controls.
    for (auto& s : ui->UIMenus)
        EXPECT_EQ(s.showTouchControls, s.UI_Name == screens::HUD) << s.UI_Name;
}

TEST_F(UiContent, PlayButtonOpensTheHudWithTouchControls) {
    Entity& e = world->create("InputManager");
    // ShowMenu brings the touch controls only when an input manager is set to touch. Its start
    // does that during the frames of settle().
    e.add<InputManager>();
    world->activate_new(e);
    ui->ShowMenu(screens::FarstScren);
    settle();
    EXPECT_EQ(visible(), std::vector<std::string>{"FarstScren"});
    Entity* play = screen(screens::FarstScren)->find_descendant("Play Button");
    ASSERT_TRUE(play);
    play->get<UiPushButton>()->Press();
    // The press changes the screens within the call, so no frame is needed before this check.
    EXPECT_EQ(visible(), (std::vector<std::string>{"HUD", "TouchScreenControls"}));
}

// Each screen as a player sees it on a landscape phone: everything on the screen, readable
// text, and touch buttons a thumb can hit.
TEST_F(UiContent, ScreensLieOnTheScreenWithReadableText) {
    for (const char* name : screens::all) {
        SCOPED_TRACE(name);
        ui->ShowMenu(name);
        settle();
        // The shapes run from 4:3 (1024 x 768) through 16:9 to 20:9 (2400 x 1080), so both narrow
        // and wide layouts are covered.
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{1024, 768}}) {
            UiDrawList items = build_ui_draw_list(*world, w, h);
            // An empty list would let the item loop pass without checking anything.
            ASSERT_FALSE(items.empty());
            int texts = 0;
            for (const UiDrawItem& it : items) {
                // Half a pixel of slack on each side allows for rounding in the layout.
                EXPECT_GE(it.x, -0.5f) << it.text;
                EXPECT_GE(it.y, -0.5f) << it.text;
                EXPECT_LE(it.x + it.w, w + 0.5f) << it.text;
                EXPECT_LE(it.y + it.h, h + 0.5f) << it.text;
                if (it.kind == UiDrawItem::Kind::Text) {
                    ++texts;
                    // The limit scales with the height: 18 pixels at 720 and 27 at 1080.
                    EXPECT_GE(it.font_size, 0.025f * h) << it.text;
                    EXPECT_GE(it.h, it.font_size * 0.9f) << it.text;  // the line fits its box
                }
                if (std::string(name) == screens::TouchScreenControls &&
                    it.kind == UiDrawItem::Kind::Circle) {
                    // The smaller side counts. At a height of 720 a button must be at least 100.8
                    // pixels across.
                    EXPECT_GE(std::min(it.w, it.h), 0.14f * h);
                }
            }
            EXPECT_GT(texts, 0);
        }
    }
}

// The first level as the game opens it: the start-up spawns the services from their templates
// and shows the first screen; play brings the HUD; a reload goes through the loader and opens
// on the first screen again.
TEST(LevelOne, OpensOnTheFirstScreenPlaysAndReloads) {
    const auto made = make_game_world(WorldOptions{.log_to_stderr = false});
    World& world = *made;
    LogCapture cap(world.log());
    ASSERT_TRUE(world.load_scene_now("LEVEL 1"));
    auto visible = [&] {
        std::vector<std::string> out;
        // The manager is looked up on each call, so no pointer is held across the reload. It is
        // used without a null check, hence the ASSERT before the first call.
        for (auto& s : world.find_first<UIManager>()->UIMenus)
            if (Entity* e = s.UI_Gameobject.get(); e && e->active_self()) out.push_back(s.UI_Name);
        return out;
    };
    // Long enough for the first screen to open and for the music, which starts a second late.
    for (int i = 0; i < 90; ++i) world.frame(kDt);
    EXPECT_TRUE(cap.errors.empty()) << cap.errors.front();
    ASSERT_TRUE(world.find_first<UIManager>());
    EXPECT_EQ(visible(), std::vector<std::string>{"FarstScren"});
    EXPECT_TRUE(world.find_first<InputManager>());
    EXPECT_TRUE(world.find_with_tag("MainView"));
    EXPECT_TRUE(world.global<GlobalAudioPlayer>().audioPlayer);
    Entity* music = world.find("Music");
    ASSERT_TRUE(music);  // one second after the start-up
    EXPECT_TRUE(music->get<AudioSource>()->is_playing());

    world.find("Play Button")->get<UiPushButton>()->Press();
    EXPECT_EQ(visible(), (std::vector<std::string>{"HUD", "TouchScreenControls"}));

    Entity& next = world.create("Next");
    // This object belongs to the scene being left and goes with it. Its absence later shows that
    // the level was really loaded again, which the unchanged scene name could not.
    next.add<UISceneLoader>().LoadScene("LEVEL 1");
    world.activate_new(next);
    for (int i = 0; i < 90; ++i) world.frame(kDt);
    EXPECT_FALSE(world.find("Next"));
    EXPECT_EQ(visible(), std::vector<std::string>{"FarstScren"});
    // A reload must not leave the earlier UI standing beside the new one.
    EXPECT_EQ(world.find_all<UIManager>().size(), 1u);
    EXPECT_TRUE(cap.errors.empty()) << cap.errors.front();
}

TEST(HitEffect, BurstsAndRemovesItself) {
    register_render_types();
    register_screens_types();
    register_props_types();
    World world(WorldOptions{.log_to_stderr = false});
    LogCapture cap(world.log());
    Entity* e = world.spawn("HitEffect", {1, 1, 0});
    ASSERT_TRUE(e);
    EXPECT_TRUE(cap.errors.empty()) << cap.errors.front();
    // The reference turns false once the entity is removed. The plain pointer e does not, so it is
    // not used after the loop.
    EntityRef effect(e);
    world.frame(kDt);
    ASSERT_TRUE(e->get<ParticleBurst>());
    EXPECT_TRUE(e->get<ParticleBurst>()->playing());
    for (int i = 0; i < 60; ++i) world.frame(kDt);
    EXPECT_FALSE(effect);  // spawned effects do not pile up
}

}  // namespace
}  // namespace recess::test
