/*
 * Boots the game from its boot scene and checks the first second: which screen is up, that the
 * music waits before it starts, and that nothing logs an error. The fixture steps the world frame
 * by frame and reads screens and sound from its live objects.
 */
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "game/game.h"
#include "game/screens/ui_manager.h"
#include "tests/frame_step.h"

using recess::test::kDt;

namespace recess {
namespace {

struct Game {
    Game() {
        world = make_game_world(WorldOptions{.log_to_stderr = false});
        capture = std::make_unique<LogCapture>(world->log());
    }
    // A missing manager, an unknown name or an inactive parent all read as not shown.
    bool shown(const std::string& screen) const {
        UIManager* ui = world->find_first<UIManager>();
        if (!ui) return false;
        for (auto& s : ui->UIMenus)
            if (s.UI_Name == screen && s.UI_Gameobject && s.UI_Gameobject->active_in_hierarchy())
                return true;
        return false;
    }
    bool music_playing() const {
        Entity* m = world->find("Music");
        auto* src = m ? m->get<AudioSource>() : nullptr;
        return src && src->is_playing();
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just under 6 still runs 6.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world->frame(kDt);
    }
    std::unique_ptr<World> world;
    // Declared after the world, so it is destroyed first, while the world's log still exists.
    std::unique_ptr<LogCapture> capture;
};

TEST(Game, BootOpensLevelOneOnItsFirstScreenWithMusicASecondLater) {
    Game g;
    ASSERT_TRUE(g.world->load_scene_now("boot"));
    g.world->frame(kDt);  // the boot step asks for the level; it loads at the frame's end
    EXPECT_EQ(g.world->scene_name(), "LEVEL 1");
    g.run(0.1);
    EXPECT_TRUE(g.shown("FarstScren"));
    EXPECT_FALSE(g.shown("HUD"));
    EXPECT_EQ(g.world->store().get("Num"), 1);
    // This makes 54 frames since the load, 0.9 s; the next 12 reach 1.1 s, so the checks bracket
    // one second.
    g.run(0.8);
    EXPECT_FALSE(g.music_playing());
    g.run(0.2);
    EXPECT_TRUE(g.music_playing());
    // The streamed front() is evaluated only on failure, when the list has an entry.
    EXPECT_TRUE(g.capture->errors.empty()) << g.capture->errors.front();
}

}  // namespace
}  // namespace recess
