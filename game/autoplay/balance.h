#pragma once
// `recess --balance N [--json]`: the bot plays levels 1 to N headless with three seeds each and
// prints, per level and seed, whether it cleared the level, how long it took, how often it
// died, the health it had left and the coins it ended with: the table a designer tunes the
// climb with.
#include <functional>
#include <string>
#include <vector>

#include "engine/app/app.h"

namespace recess {

struct BalanceRun {
    int level = 1;
    int seed = 1;
    bool cleared = false;
    double seconds = 0;  // game time to the win screen, or the time limit
    int deaths = 0;
    float health = 0;   // the fighter's health left at the win, 0..1
    int coins = 0;      // the coin balance at the end, from none at the start
    std::string error;  // when the level did not start: the load's error lines
};

// One level with one seed, played to the win screen or `limit` seconds of game time.
BalanceRun play_balance_run(const AppOptions& options, const GameHooks& game, int level, int seed,
                            double limit = 480);

// Levels 1 to `levels`, each with the report's three seeds (options.seed and the two after it),
// in level then seed order. Every run
// has a World of its own and shares nothing with the others, so up to `threads` of them play at
// once; the rows are the same as one after the other. `row`, when given, sees each row in that
// order as soon as it and those before it are done.
std::vector<BalanceRun> play_balance_runs(const AppOptions& options, const GameHooks& game,
                                          int levels, unsigned threads,
                                          const std::function<void(const BalanceRun&)>& row = {});

std::string balance_table(const std::vector<BalanceRun>& runs);
std::string balance_json_line(const BalanceRun& run);

// The hook behind --balance: prints the report, exits 0 when it ran; 1 with the load's error
// when the level does not start.
int run_balance(const AppOptions& options, const GameHooks& game);

}  // namespace recess
