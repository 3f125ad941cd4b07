// End to end: the bot plays "LEVEL 1" headless through the touch controls, as a player would,
// on the game's real content.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/fighter_bot.h"
#include "game/body/health_system.h"
#include "game/frame/progress_keys.h"
#include "game/game.h"
#include "tests/frame_step.h"

namespace recess::test {
namespace {

// Plays a whole level with the bot and then audits the result from the captured log and the
// progress store. Building it makes a seeded world, attaches the log capture, loads the scene and
// starts autoplay, in that order, so messages from loading are captured as well. `play` steps
// frames until the bot reports it has finished or the simulated time runs out. The test then adds
// up the coin lines and compares the sum with the stored values.
struct Level {
    explicit Level(uint64_t seed) {
        world = make_game_world(WorldOptions{.seed = seed, .log_to_stderr = false});
        log = std::make_unique<LogCapture>(world->log());
        loaded = world->load_scene_now("LEVEL 1");
        start_autoplay(*world);
    }
    bool won() const {
        // With no bot in the world this reads as not won, so `play` runs on to its limit and the
        // test fails there.
        auto* bot = world->find_first<AutoplayBot>();
        return bot && bot->finished;
    }
    // With RECESS_LEVEL_TRACE set, prints the log as it comes and the fighter once a second.
    void play(double limit) {
        const bool trace = std::getenv("RECESS_LEVEL_TRACE") != nullptr;
        size_t shown = 0;
        // The limit is in simulated seconds, so a slow machine does not cut the run short.
        while (!won() && world->time() < limit) {
            world->frame(kDt);
            if (!trace) continue;
            // `shown` remembers how far the log has been printed, so each line comes out once,
            // those from loading on the first frame.
            for (; shown < log->lines.size(); ++shown)
                std::printf("%8.2f %s\n", world->time(), log->lines[shown].c_str());
            if (world->frame_count() % 60 == 0)
                if (Entity* p = world->find_with_tag("Player")) {
                    const auto* health = p->get<HealthSystem>();
                    std::printf("%8.2f   fighter at %.2f %.2f %.2f, %d hp\n", world->time(),
                                p->position().x, p->position().y, p->position().z,
                                health ? health->CurrentHp : -1);
                }
        }
    }
    // The sum of the "+N coins" of every enemy defeated, and the count of the lines `what`.
    int coins_paid() const {
        // The minus after the literal plus is optional, so a negative reward such as "+-5" would
        // still be summed. The whole line has to match.
        static const std::regex paid(R"(^enemy '.*' defeated: \+(-?\d+) coins$)");
        int sum = 0;
        std::smatch m;
        for (const std::string& line : log->lines)
            if (std::regex_match(line, m, paid)) sum += std::stoi(m[1]);
        return sum;
    }
    int lines_with(const std::string& what) const { return log->count(what); }

    bool loaded = false;
    std::unique_ptr<World> world;
    // Declared after `world` and so destroyed before it, as it was built on that world's log.
    std::unique_ptr<LogCapture> log;
};

class LevelClear : public ::testing::TestWithParam<uint64_t> {};

TEST_P(LevelClear, TheBotReachesWinAndTheCoinKeysAddUp) {
    Level level(GetParam());
    ASSERT_TRUE(level.loaded);
    level.play(900);
    // Stops here without a win, since the totals below are compared for a finished level.
    ASSERT_TRUE(level.won()) << "no win after " << level.world->time() << " s";

    const int paid = level.coins_paid();
    const int deaths = level.lines_with("died: -20 coins");
    EXPECT_GT(paid, 0);
    EXPECT_GT(level.lines_with("autoplay: pressed play on the first screen"), 0);
    EXPECT_GT(level.lines_with(" started"), 0) << "a line per wave start";
    EXPECT_GT(level.lines_with("' picked up "), 0) << "a weapon taken from the street";
    EXPECT_GT(level.lines_with(" broke"), 0) << "a weapon worn out";
    EXPECT_GT(level.lines_with("' broken"), 0) << "a crate or barrel broken";
    // Each death costs 20 coins: 150 paid with two deaths must leave 110 under both keys.
    EXPECT_EQ(level.world->store().get(keys::Best), paid - 20 * deaths);
    EXPECT_EQ(level.world->store().get(keys::Best2), paid - 20 * deaths);
    for (const std::string& e : level.log->errors) ADD_FAILURE() << e;
}

INSTANTIATE_TEST_SUITE_P(Seeds, LevelClear, ::testing::Values(1u, 7u, 2024u));

}  // namespace
}  // namespace recess::test
