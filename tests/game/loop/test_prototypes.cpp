// The game's scenes and templates made in two Worlds: one reading each file's text at every
// build, one that made every file's prototype at start-up and copies it. After the same loads,
// spawns and frames both hold the same objects, object for object and field for field, and
// said the same log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "game/game.h"
#include "tests/engine/core/world_dump.h"
#include "tests/frame_step.h"

namespace recess {
namespace {

using test::kDt;

std::vector<std::string> template_names(const std::string& content) {
    namespace fs = std::filesystem;
    const fs::path top = fs::path(content) / "resources";
    std::vector<std::string> names;
    for (const auto& f : fs::recursive_directory_iterator(top)) {
        if (f.path().extension() != ".json") continue;
        if (f.path().parent_path().filename() == "controllers") continue;
        std::string rel = f.path().lexically_relative(top).generic_string();
        names.push_back(rel.substr(0, rel.size() - 5));
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Prototypes, EveryShippedFileCopiesAsItsTextBuilds) {
    auto from_text = make_game_world(WorldOptions{.log_to_stderr = false});
    from_text->resources().set_prototypes(false);
    auto copied = make_game_world(WorldOptions{.log_to_stderr = false});
    copied->resources().make_prototypes();
    std::string lines[2];
    int k = 0;
    for (World* w : {from_text.get(), copied.get()}) {
        std::string& log = lines[k++];
        w->log().add_sink(
            [&log](LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
        w->take_moved();
        ASSERT_TRUE(w->load_scene_now("boot"));
        for (int i = 0; i < 5; ++i) w->frame(kDt);
        ASSERT_TRUE(w->load_scene_now("LEVEL 1"));
        for (int i = 0; i < 5; ++i) w->frame(kDt);
        int spawned = 0;
        for (const std::string& name : template_names(w->content_dir()))
            if (w->resources().has_template(name) && w->spawn(name, {float(spawned++), 0, 0}))
                w->frame(kDt);
        EXPECT_GT(spawned, 30);
        w->load_scene("COURSE 1");
        w->frame(kDt);
        w->load_scene("LEVEL 1");
        w->frame(kDt);
    }
    EXPECT_EQ(lines[1], lines[0]);
    const std::string text = test::dump_world(*from_text);
    EXPECT_EQ(test::dump_world(*copied), text);
}

}  // namespace
}  // namespace recess
