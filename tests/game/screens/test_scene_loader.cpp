/*
 * Checks how UISceneLoader times a scene change: a request fades the picture to black, and after
 * one second of game time the scene loads. The fixture sets up an overlay, a fader that drives it
 * and a loader that is not handed the fader and has to find it. The object "Next marker" is the
 * sign that the new scene is in. Checks on loader and overlay come before the load, since they
 * belong to the scene being replaced.
 */
#include <gtest/gtest.h>

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui.h"
#include "game/props/props.h"
#include "game/screens/screens.h"
#include "game/screens/ui_fader.h"
#include "game/screens/ui_scene_loader.h"
#include "tests/frame_step.h"

namespace recess::test {
namespace {

struct SceneLoaderTest : ::testing::Test {
    std::unique_ptr<World> world;
    UISceneLoader* loader = nullptr;
    UiPicture* overlay = nullptr;

    void SetUp() override {
        register_ui_types();
        register_screens_types();
        register_props_types();
        world = std::make_unique<World>(
            WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
        Entity& f = world->create("Fader");
        overlay = &f.add<UiPicture>();
        overlay->color = {0, 0, 0, 0};
        // The overlay starts clear and switched off, so any cover seen later comes from a fade.
        overlay->set_enabled(false);
        f.add<UIFader>().img = overlay;
        world->activate_new(f);
        Entity& button = world->create("Next button");
        loader = &button.add<UISceneLoader>();
        world->activate_new(button);
    }
    bool loaded() { return world->find("Next marker") != nullptr; }
};

// The wait is one second of game time, so it stretches with the time scale and stops at 0.
TEST_F(SceneLoaderTest, LoadWaitsOneSecondOfGameTime) {
    struct Phase {
        float scale;
        int frames;  // of 0.125 real seconds
        bool loaded_after;
    };
    struct Case {
        const char* what;
        std::vector<Phase> phases;
    };
    // 0.125 is exact in binary, so the sums carry no rounding: 7 frames reach 0.875 s and the 8th
    // makes 1 s. At half speed a frame adds 0.0625 s and it takes 16. Frames at scale 0 add
    // nothing.
    const Case cases[] = {
        {"full speed", {{1, 7, false}, {1, 1, true}}},
        {"paused, then on", {{0, 40, false}, {1, 7, false}, {1, 1, true}}},
        {"half speed", {{0.5f, 15, false}, {0.5f, 1, true}}},
        {"paused half way", {{1, 4, false}, {0, 40, false}, {1, 3, false}, {1, 1, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds a fresh World for each case, since the one before has already changed scene. It
        // also renews loader and overlay, which pointed into the old World.
        SetUp();
        loader->LoadScene("next");
        EXPECT_TRUE(loader->loadSceneInProgress);
        for (const Phase& p : c.phases) {
            world->set_time_scale(p.scale);
            for (int i = 0; i < p.frames; ++i) world->frame(0.125f);
            EXPECT_EQ(loaded(), p.loaded_after) << "after " << world->real_time() << " s";
        }
        EXPECT_EQ(world->scene_name(), "next");
    }
}

TEST_F(SceneLoaderTest, FadesOutBeforeTheLoadAndIgnoresRepeats) {
    loader->LoadScene("next");
    loader->LoadScene("missing-too");               // ignored while the first runs: no log either
    while (world->time() < 0.9) world->frame(kDt);  // the fade: 0.4 s after 0.4 s
    EXPECT_TRUE(overlay->enabled());
    EXPECT_FLOAT_EQ(overlay->color.a, 1);
    EXPECT_TRUE(loader->loadSceneInProgress);
    EXPECT_FALSE(loaded());
    while (world->time() < 1.02) world->frame(kDt);
    EXPECT_TRUE(loaded());
}

TEST_F(SceneLoaderTest, AnUnknownSceneIsRefusedBeforeFadingOut) {
    LogCapture cap(world->log());
    loader->LoadScene("nowhere");
    EXPECT_FALSE(loader->loadSceneInProgress);
    ASSERT_EQ(cap.errors.size(), 1u);
    EXPECT_NE(cap.errors[0].find("'nowhere'"), std::string::npos);
    // 16 frames are 2 s, twice the normal wait, so a fade or load that started anyway would have
    // shown.
    for (int i = 0; i < 16; ++i) world->frame(0.125f);
    EXPECT_FALSE(overlay->enabled());  // the picture was never covered
    loader->LoadScene("next");         // and a later request works
    for (int i = 0; i < 8; ++i) world->frame(0.125f);
    EXPECT_TRUE(loaded());
}

TEST_F(SceneLoaderTest, LoadsWithoutAFader) {
    world->remove(overlay->entity());
    // Lets the removal take effect before the request is made. overlay must not be used from here
    // on.
    world->frame(0.125f);
    world->send(loader->entity(), "LoadScene", std::string("next"));
    for (int i = 0; i < 8; ++i) world->frame(0.125f);
    EXPECT_TRUE(loaded());
}

}  // namespace
}  // namespace recess::test
