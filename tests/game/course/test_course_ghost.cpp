// The best run raced again: the ghost walks and stands exactly where the kept run did, frame
// by frame, and a ghost file that is not a whole one of ours is set aside with a log line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/menu_bot.h"
#include "game/course/course_ghost.h"
#include "game/course/course_hud.h"
#include "game/course/timer.h"
#include "game/game.h"
#include "game/player/player_combat.h"
#include "game/screens/screen_names.h"
#include "game/screens/ui_manager.h"
#include "tests/frame_step.h"

namespace recess::test {
namespace {

namespace fs = std::filesystem;

// Runs the course in a world whose progress store and ghost file share one temporary directory, so
// that runs kept by one test never reach another. One test lets the bot finish a race while noting
// the fighter's position against the race clock, then reloads the scene and compares the ghost
// with those notes frame by frame. The others write a damaged file before the scene loads and
// expect a single log line, no ghost and a running race. In each, the scene must be loaded before
// play(), and play() before the race clock is read.
class Ghost : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "recess-ghost-XXXXXX").string();
        // mkdtemp fills in the X's inside tmpl itself, so only after this call does tmpl name the
        // real directory.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        world = make_game_world(
            WorldOptions{.store_path = (dir / "progress.db").string(), .log_to_stderr = false});
        log = std::make_unique<LogCapture>(world->log());
        world->store().set("GDPR", 1);
    }
    void TearDown() override {
        // The capture hangs on the world's log, so it goes before the world; the directory goes
        // last, once the world no longer uses the store inside it.
        log.reset();
        world.reset();
        fs::remove_all(dir);
    }
    bool screen_up(const char* name) const {
        const UIManager* ui = world->find_first<UIManager>();
        return ui && screen_is_up(*ui, name);
    }
    // The first screen's play, pressed on the menu's own button.
    void play() {
        for (int i = 0; i < 60; ++i) world->frame(kDt);
        world->find_first<UIManager>()->ShowMenu(screens::HUD);
        world->frame(kDt);
    }
    bool racing() const {
        const CourseHud* hud = world->find_first<CourseHud>();
        return hud && hud->started;
    }
    fs::path ghost_file() const { return dir / "course-ghost.txt"; }
    // StartTime counts down from 120, so 115 left on the clock reads as 5 s raced. A Timer must
    // exist, so a scene has to be loaded first.
    float race_time() const { return 120 - world->find_first<Timer>()->StartTime; }

    fs::path dir;
    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> log;
};

TEST_F(Ghost, TheGhostWalksAndStandsWhereTheKeptRunDidEveryFrame) {
    // The bot's race, noted frame by frame from the clock's start to the finish.
    ASSERT_TRUE(world->load_scene_now("COURSE 1"));
    start_autoplay(*world);
    // Keeps the bot on the win screen, so it does not move on by itself after the finish.
    world->find_first<MenuBot>()->look_at_win = 1e9f;
    std::map<float, Vec3> ran;  // by the race's clock
    for (int i = 0; i < 200 * 60 && !PlayerCombat::flags(*world).fin; ++i) {
        world->frame(kDt);
        // The finish is tested again because this very frame may have set it; the finishing frame
        // is left out of the notes.
        if (racing() && !PlayerCombat::flags(*world).fin)
            ran[race_time()] = world->find_with_tag("Player")->position();
    }
    ASSERT_TRUE(PlayerCombat::flags(*world).fin);
    ASSERT_TRUE(fs::exists(ghost_file())) << "kept beside the progress";
    EXPECT_EQ(log->count("is kept as the ghost"), 1);

    // Raced again standing still: the ghost goes where the fighter went, walking and standing.
    ASSERT_TRUE(world->load_scene_now("COURSE 1"));
    play();
    const CourseGhost* ghost = world->find_first<CourseGhost>();
    ASSERT_TRUE(ghost && ghost->ghost);
    size_t compared = 0, moved = 0, stood = 0;
    Vec3 last{};
    while (race_time() < ran.rbegin()->first) {
        // Looking up a float key needs the identical value. That works because both races count
        // down from the same start in the same kDt steps.
        const auto was = ran.find(race_time());
        ASSERT_NE(was, ran.end()) << "the clocks run alike at " << race_time();
        ASSERT_TRUE(ghost->showing()) << race_time();
        const Vec3 at = ghost->ghost->position();
        ASSERT_EQ(at, was->second) << "at " << race_time() << " s";
        (compared > 0 && at == last ? stood : moved)++;
        // The first frame has no earlier position to compare with, so it counts as moved.
        last = at;
        ++compared;
        world->frame(kDt);
    }
    // The loop stops on reaching the last noted time without comparing it, hence the one added:
    // three noted frames give two comparisons. A race starting a frame late would also fail here.
    EXPECT_EQ(compared + 1, ran.size()) << "every frame of the kept run";
    EXPECT_GT(moved, 60u * 20) << "it walks in the greens";
    EXPECT_GT(stood, 60u * 20) << "and stands in the reds";
    // The capture has counted since SetUp, so a total still at 1 means the second race kept
    // nothing.
    EXPECT_EQ(log->count("is kept as the ghost"), 1) << "a slower race keeps the best";
    // Turned off, it goes; the setting is kept with the progress.
    world->find_first<CourseHud>()->ToggleGhost();
    world->frame(kDt);
    EXPECT_FALSE(ghost->ghost->active_in_hierarchy());
    EXPECT_EQ(world->store().get(CourseGhost::kOffKey), 1);
    for (const std::string& e : log->errors) ADD_FAILURE() << e;
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The maker is a plain function pointer, so its lambdas cannot capture.
struct Damage {
    const char* name;
    const char* why;  // the end of the log line
    std::string (*make)(const std::string& good);
};

class DamagedGhost : public Ghost, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedGhost, IsSetAsideWithALineAndTheRaceGoesOn) {
    GhostRun run;
    run.seconds = 50;
    // The 120 samples run from x 41.5 down to 35.55. BadNumber's expected message names this
    // count, so change both together.
    for (int i = 0; i < 120; ++i) run.samples.push_back({i * kDt, {41.5f - i * 0.05f, 0, 0}});
    {
        // The inner block closes the stream, so the whole text is on disk before the scene loads.
        std::ofstream out(ghost_file(), std::ios::binary);
        out << GetParam().make(run.text());
    }
    ASSERT_TRUE(world->load_scene_now("COURSE 1"));
    play();
    for (int i = 0; i < 60; ++i) world->frame(kDt);
    const CourseGhost* ghost = world->find_first<CourseGhost>();
    ASSERT_TRUE(ghost);
    EXPECT_FALSE(ghost->showing());
    EXPECT_EQ(log->count("course: the ghost file '" + ghost_file().string() +
                         "' is ignored: " + GetParam().why),
              1);
    EXPECT_TRUE(racing()) << "the race runs without it";
    for (const std::string& e : log->errors) ADD_FAILURE() << e;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedGhost,
    ::testing::Values(Damage{"Foreign", "not a course ghost of this version",
                             [](const std::string&) {
                                 return std::string("PK\x03\x04 something else\n");
                             }},
                      Damage{"CutShort", "cut short: no 'end' line",
                             [](const std::string& g) { return g.substr(0, g.size() - 4); }},
                      Damage{"BadNumber", "sample 3 of 120 is bad",
                             [](const std::string& g) {
                                 // The third sample's line starts with a letter.
                                 std::string s = g;
                                 // Searching from "samples" skips the header lines and lands on
                                 // the newline that ends the samples line.
                                 size_t at = s.find(
                                     '\n', s.find("samples"));  // the first sample's start - 1
                                 // Each turn passes one sample: after two, the newline found is
                                 // the one just before sample 3, whose first character is then
                                 // overwritten.
                                 for (int i = 0; i < 2; ++i) at = s.find('\n', at + 1);
                                 return s.replace(at + 1, 1, "x");
                             }},
                      Damage{"Empty", "not a course ghost of this version",
                             [](const std::string&) { return std::string(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace recess::test
