#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/app.h"
#include "engine/store/progress_store.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/balance.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/level_waves.h"
#include "game/game.h"
#include "tests/frame_step.h"

using recess::test::kDt;

namespace recess {
namespace {

// Runs played side by side give the rows one after the other gives, handed on in level and
// seed order.
TEST(Balance, RunsPlayedAtOnceGiveTheRowsOfOneAfterTheOther) {
    register_engine_types();
    register_game_types();
    AppOptions options;
    options.headless = true;
    const GameHooks hooks = game_hooks();
    const std::vector<BalanceRun> serial = play_balance_runs(options, hooks, 1, 1);
    std::vector<std::pair<int, int>> order;
    const std::vector<BalanceRun> together = play_balance_runs(
        options, hooks, 1, 3, [&](const BalanceRun& r) { order.emplace_back(r.level, r.seed); });
    ASSERT_EQ(serial.size(), 5u);
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}));
    EXPECT_EQ(balance_table(together), balance_table(serial));
    for (size_t i = 0; i < serial.size(); ++i) {
        EXPECT_TRUE(serial[i].cleared) << "seed " << serial[i].seed;
        EXPECT_EQ(together[i].seconds, serial[i].seconds);
        EXPECT_EQ(together[i].health, serial[i].health);
    }
}

// A skill plays the same way every time with the same seed, and it changes the bot alone: the
// street, its enemies and what they drew from the game's random numbers are the same.
TEST(Balance, ASkillChangesOnlyTheBotAndRepeatsByteForByte) {
    register_engine_types();
    register_game_types();
    AppOptions options;
    options.headless = true;
    const GameHooks hooks = game_hooks();
    for (BotSkill skill : {BotSkill::Novice, BotSkill::Casual}) {
        SCOPED_TRACE(bot_skill_name(skill));
        const BalanceRun a = play_balance_run(options, hooks, 2, 3, skill);
        const BalanceRun b = play_balance_run(options, hooks, 2, 3, skill);
        EXPECT_EQ(balance_json_line(a), balance_json_line(b));
        EXPECT_NE(balance_json_line(a).find(std::string("\"skill\": \"") + bot_skill_name(skill)),
                  std::string::npos);
    }
    // The first seconds of a level, before the fighter meets anyone: at every skill the
    // enemies stand, walk and drew their tuning alike.
    auto opening = [&](BotSkill skill) {
        auto world = make_game_world(
            WorldOptions{.store_path = ":memory:", .seed = 4, .log_to_stderr = false});
        world->store().set("Num", 3);
        EXPECT_TRUE(world->load_scene_now("LEVEL 1"));
        start_autoplay(*world);
        auto* bot = world->find_first<AutoplayBot>();
        EXPECT_TRUE(bot);
        if (bot) apply_bot_skill(*bot, skill);
        std::string seen;
        for (int i = 0; i < 150; ++i) world->frame(kDt);
        for (EnemyAI* ai : world->find_all<EnemyAI>()) {
            const Vec3 p = ai->entity().position();
            seen += ai->enemyName + " " + std::to_string(p.x) + " " + std::to_string(p.z) + " " +
                    std::to_string(ai->attackInterval) + " " + std::to_string(ai->walkSpeed) + "\n";
        }
        return seen;
    };
    const std::string expert = opening(BotSkill::Expert);
    EXPECT_FALSE(expert.empty());
    EXPECT_EQ(opening(BotSkill::Novice), expert);
}

// The climb the level data asset gives a casual player, over the report's seeds: each level
// hurts at least as much as the one before, a boss level clearly more than its neighbours and
// the level after a boss no less than the one before it; the first two levels are cleared
// every time with half the health or more, nobody dies before level 4 and somebody does by
// level 6, and level 10 beats the player at least half the time. A novice clears level 1.
TEST(Balance, TheLevelDataGivesACasualPlayerAClimb) {
    register_engine_types();
    register_game_types();
    AppOptions options;
    options.headless = true;
    const GameHooks hooks = game_hooks();
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());

    World world(WorldOptions{.log_to_stderr = false});
    const std::shared_ptr<const LevelWaves> data = load_level_waves(world, "LevelWaves");
    ASSERT_TRUE(data);

    options.skill = "casual";
    const std::vector<BalanceSummary> casual =
        summarise_balance(play_balance_runs(options, hooks, 10, threads));
    ASSERT_EQ(casual.size(), 10u);
    auto at = [&](int level) -> const BalanceSummary& { return casual[size_t(level - 1)]; };
    for (int level = 2; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        if (data->boss_level(level)) {
            EXPECT_GE(at(level).damage, 1.25f * at(level - 1).damage);
            if (level < 10) {
                EXPECT_GE(at(level).damage, 1.25f * at(level + 1).damage);
            }
            continue;
        }
        const int before = data->boss_level(level - 1) && level > 2 ? level - 2 : level - 1;
        EXPECT_GE(at(level).damage, at(before).damage);
    }
    for (int level : {1, 2}) {
        EXPECT_EQ(at(level).cleared, at(level).runs) << "level " << level;
        EXPECT_GE(at(level).least_health, 0.5f) << "level " << level;
    }
    EXPECT_EQ(at(1).deaths + at(2).deaths + at(3).deaths, 0);
    EXPECT_GT(at(4).deaths + at(5).deaths + at(6).deaths, 0);
    EXPECT_LE(2 * at(10).cleared, at(10).runs);

    options.skill = "novice";
    const std::vector<BalanceSummary> novice =
        summarise_balance(play_balance_runs(options, hooks, 1, threads));
    ASSERT_EQ(novice.size(), 1u);
    EXPECT_EQ(novice[0].cleared, novice[0].runs);
}

}  // namespace
}  // namespace recess
