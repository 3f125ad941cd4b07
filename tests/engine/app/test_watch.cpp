// Content edited while the game runs: a good edit reloads the scene with the new values and
// keeps the store; a broken one keeps the scene that ran, with the checker's lines on screen
// and in the log, until the content is fixed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/app/app.h"
#include "engine/app/watch.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui_graphics.h"

namespace recess {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

float sign_x(World& w) {
    Entity* sign = w.find("Sign");
    return sign ? sign->local_position().x : -1;
}

TEST(ContentWatch, AGoodEditReloadsTheSceneABrokenOneKeepsItAndSaysWhy) {
    register_engine_types();
    const fs::path dir = fs::temp_directory_path() / ("recess_watch_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    const fs::path scene = dir / "scenes" / "boot.json";
    write(scene, R"({"objects": [{"name": "Sign", "position": [1, 0, 0]}]})");
    GameHooks game;
    game.boot_scene = "boot";

    World world(WorldOptions{.content_dir = dir.string(), .log_to_stderr = false});
    LogCapture cap(world.log());
    install_engine_services(world, AppOptions{}, false);
    ASSERT_TRUE(world.load_scene_now("boot"));
    world.store().set("Best", 700);
    ContentWatch watch(world, game);
    world.frame(0.1f);
    EXPECT_FALSE(watch.look()) << "nothing changed yet";

    write(scene, R"({"objects": [{"name": "Sign", "position": [2.5, 0, 0]}]})");
    world.frame(0.1f);
    watch.after_frame(0.6);  // half a second on: it looks
    world.frame(0.1f);       // the reload happens at the end of a frame
    EXPECT_EQ(sign_x(world), 2.5f);
    EXPECT_EQ(watch.reloads(), 1);
    EXPECT_EQ(world.store().get("Best"), 700);
    EXPECT_TRUE(watch.problems().empty());

    write(scene, R"({"objects": [{"name": "Sign", "position": [4, 0, 0], "layer": "Lava"}]})");
    EXPECT_TRUE(watch.look());
    world.frame(0.1f);
    EXPECT_EQ(sign_x(world), 2.5f) << "the last good scene keeps running";
    EXPECT_EQ(watch.reloads(), 1);
    ASSERT_EQ(watch.problems().size(), 1u);
    EXPECT_NE(watch.problems()[0].find("boot.json: object 'Sign': field 'layer': unknown layer"),
              std::string::npos)
        << watch.problems()[0];
    EXPECT_TRUE(cap.contains("boot.json: object 'Sign': field 'layer': unknown layer"));
    Entity* panel = world.find("Content problems");
    ASSERT_TRUE(panel) << "the lines are on screen";
    Entity* lines = panel->find_descendant("Lines");
    ASSERT_TRUE(lines);
    EXPECT_NE(lines->get<UiLabel>()->text.find("unknown layer"), std::string::npos);
    world.frame(0.1f);
    EXPECT_TRUE(world.find("Content problems")) << "and stay there until the content is fixed";

    write(scene, R"({"objects": [{"name": "Sign", "position": [3, 0, 0]}]})");
    EXPECT_TRUE(watch.look());
    world.frame(0.1f);
    EXPECT_EQ(sign_x(world), 3.0f);
    EXPECT_FALSE(world.find("Content problems"));
    EXPECT_EQ(watch.reloads(), 2);
    EXPECT_EQ(world.store().get("Best"), 700);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace recess
