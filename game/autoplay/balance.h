#pragma once
// `recess --balance N [--json] [--skill S]`: the bot plays levels 1 to N headless with five seeds
// each, as a novice, a casual or an expert player, and prints per level, skill and seed whether
// it cleared the level, how long it took, how often it died, the damage it took, the health it
// had left and the coins it ended with; then per level and skill the share of seeds cleared,
// the median clear time, the damage and the deaths: the table a designer tunes the climb with.
#include <functional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "game/autoplay/fighter_bot.h"

namespace recess {

struct BalanceRun {
    int level = 1;
    int seed = 1;
    BotSkill skill = BotSkill::Expert;
    bool cleared = false;
    double seconds = 0;  // game time to the win screen, or the time limit
    int deaths = 0;
    float damage = 0;   // the hit points the fighters lost, in full health bars (1 = one bar)
    float health = 0;   // the fighter's health left at the win, 0..1
    int coins = 0;      // the coin balance at the end, from none at the start
    std::string error;  // when the level did not start: the load's error lines
};

// One level with one seed, played to the win screen or `limit` seconds of game time.
BalanceRun play_balance_run(const AppOptions& options, const GameHooks& game, int level, int seed,
                            BotSkill skill = BotSkill::Expert, double limit = 480);

// The skills `options.skill` names, in the report's order.
std::vector<BotSkill> balance_skills(const AppOptions& options);

// Levels 1 to `levels`, each at every skill of `options.skill` with the report's five seeds
// (options.seed and the four after it), in level, skill and seed order. Every run
// has a World of its own and shares nothing with the others, so up to `threads` of them play at
// once; the rows are the same as one after the other. `row`, when given, sees each row in that
// order as soon as it and those before it are done.
std::vector<BalanceRun> play_balance_runs(const AppOptions& options, const GameHooks& game,
                                          int levels, unsigned threads,
                                          const std::function<void(const BalanceRun&)>& row = {});

std::string balance_table(const std::vector<BalanceRun>& runs);
std::string balance_json_line(const BalanceRun& run);

// Per level and skill, over its seeds.
struct BalanceSummary {
    int level = 1;
    BotSkill skill = BotSkill::Expert;
    int runs = 0;
    int cleared = 0;
    double median_seconds = 0;  // of the cleared runs; 0 when none cleared
    float damage = 0;           // mean over the runs, in health bars
    float least_health = 0;     // the least health left at a win; 0 when none cleared
    int deaths = 0;             // over all the runs
};
std::vector<BalanceSummary> summarise_balance(const std::vector<BalanceRun>& runs);
std::string balance_summary_table(const std::vector<BalanceSummary>& rows);

// The hook behind --balance: prints the report, exits 0 when it ran; 1 with the load's error
// when the level does not start.
int run_balance(const AppOptions& options, const GameHooks& game);

}  // namespace recess
