#include <gtest/gtest.h>

#include <vector>

#include "engine/app/app.h"
#include "game/autoplay/balance.h"
#include "game/game.h"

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
    ASSERT_EQ(serial.size(), 3u);
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}}));
    EXPECT_EQ(balance_table(together), balance_table(serial));
    for (size_t i = 0; i < serial.size(); ++i) {
        EXPECT_TRUE(serial[i].cleared) << "seed " << serial[i].seed;
        EXPECT_EQ(together[i].seconds, serial[i].seconds);
        EXPECT_EQ(together[i].health, serial[i].health);
    }
}

}  // namespace
}  // namespace recess
