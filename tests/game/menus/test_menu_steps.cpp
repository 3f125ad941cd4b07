// The main menu's +500 grant, the win screen's next button and the fade a screen opens with,
// each checked at its exact amount and on both sides of its times.
#include <gtest/gtest.h>

#include "engine/core/schema_codecs.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "game/menus/menus.h"
#include "game/props/props.h"
#include "game/screens/screens.h"
#include "game/screens/ui_fader.h"

namespace recess::test {
namespace {

struct MenuSteps : ::testing::Test {
    std::unique_ptr<World> world;
    UiPicture* overlay = nullptr;
    UIFader* fader = nullptr;

    void SetUp() override {
        register_ui_types();
        register_screens_types();
        register_props_types();
        world = std::make_unique<World>(
            WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
    }
    void make_fader(bool keep) {
        Entity& f = world->create("Fader");
        if (keep) world->keep_alive(f);
        overlay = &f.add<UiPicture>();
        overlay->color = {0, 0, 0, 0};
        overlay->set_enabled(false);
        fader = &f.add<UIFader>();
        fader->img = overlay;
        world->activate_new(f);
    }
    void run(double seconds, float dt) {
        for (double t = 0; t < seconds - 1e-6; t += dt) world->frame(dt);
    }
};

TEST_F(MenuSteps, Add500AddsExactlyFiveHundredToBothBalanceKeys) {
    ProgressStore& store = world->store();
    store.set("Best", -20);
    store.set("Best2", 7);
    store.set("cash", 5738);
    Entity& menu = world->create("MainMenu");
    auto& m = menu.add<MainMenu>();
    world->activate_new(menu);
    m.Add500();
    EXPECT_EQ(store.get("Best"), 480);
    EXPECT_EQ(store.get("Best2"), 507);
    EXPECT_EQ(store.get("cash"), 5738);  // only the balance
    m.Add500();
    EXPECT_EQ(store.get("Best"), 980);
    EXPECT_EQ(store.get("Best2"), 1007);
}

// One press: the level number up by one, 5738 cash, and the scene loaded again once.
TEST_F(MenuSteps, WinNextCountsTheLevelPaysAndReloadsOnce) {
    ASSERT_TRUE(world->load_scene_now("next"));
    make_fader(true);
    ProgressStore& store = world->store();
    store.set("Num", 4);
    store.set("cash", 100);
    store.set("Best", 33);
    Entity& screen = world->create("Win");
    world->keep_alive(screen);
    auto& win = screen.add<Win>();
    world->activate_new(screen);
    Entity* before = world->find("Next marker");
    ASSERT_TRUE(before);
    const EntityId first = before->id();

    win.Next();
    EXPECT_EQ(store.get("Num"), 5);
    EXPECT_EQ(store.get("cash"), 5838);
    EXPECT_EQ(store.get("Best"), 33);
    run(0.9, 0.05f);
    ASSERT_TRUE(world->find("Next marker"));
    EXPECT_EQ(world->find("Next marker")->id(), first) << "not yet: the fade runs first";
    run(0.3, 0.05f);
    Entity* after = world->find("Next marker");
    ASSERT_TRUE(after);
    const EntityId reloaded = after->id();
    EXPECT_NE(reloaded, first);
    run(3.0, 0.05f);
    ASSERT_TRUE(world->find("Next marker"));
    EXPECT_EQ(world->find("Next marker")->id(), reloaded) << "loaded a second time";
    EXPECT_EQ(store.get("Num"), 5);
    EXPECT_EQ(store.get("cash"), 5838);
}

// A screen's fade in (0.5 s after 0.3 s): opaque up to its delay, half clear half way through,
// clear and switched off at the end.
TEST_F(MenuSteps, TheFadeInIsOpaqueUntilItsDelayAndHalfClearHalfWay) {
    make_fader(false);
    fader->Fade(FADE::FadeIn, 0.5f, 0.3f);
    const float dt = 0.01f;
    struct Sample {
        double at;
        float low, high;  // the overlay's alpha lies within
    };
    const Sample samples[] = {
        {0.00, 1.0f, 1.0f},   {0.29, 1.0f, 1.0f},  // covered through the delay
        {0.33, 0.90f, 0.99f},                      // clearing has begun
        {0.53, 0.52f, 0.60f}, {0.55, 0.46f, 0.54f}, {0.57, 0.40f, 0.48f},  // half way
        {0.78, 0.0f, 0.08f},
    };
    double t = 0;
    for (const Sample& s : samples) {
        while (t < s.at - 1e-6) {
            world->frame(dt);
            t += dt;
        }
        EXPECT_GE(overlay->color.a, s.low) << "at " << s.at << " s";
        EXPECT_LE(overlay->color.a, s.high) << "at " << s.at << " s";
        EXPECT_TRUE(overlay->enabled()) << "at " << s.at << " s";
    }
    run(0.1, dt);
    EXPECT_EQ(overlay->color.a, 0);
    EXPECT_FALSE(overlay->enabled());
}

}  // namespace
}  // namespace recess::test
