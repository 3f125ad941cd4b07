/*
 * Plays the bot through levels without a display and turns the outcomes into reports.
 * run_balance() first tries to load the level, then play_balance_runs() spreads the runs over
 * threads, each run building a World of its own in play_balance_run(). Finished rows come back in
 * a fixed order whatever order the threads end in, and are either printed as JSON lines on the way
 * or collected for the two text tables. The worker threads share the result slots, the done flags
 * and the next index.
 */
#include "game/autoplay/balance.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/ads/ad_platform.h"
#include "engine/store/progress_store.h"
#include "game/autoplay/fighter_bot.h"
#include "game/body/health_system.h"
#include "game/frame/progress_keys.h"
#include "game/player/player_combat.h"

namespace recess {

namespace {

constexpr int kSeeds = 5;
constexpr const char* kLevelScene = "LEVEL 1";
// In game time: a fighter that dies at 100 s and is not replaced ends the run just after 120 s,
// uncleared, instead of using up the whole limit.
constexpr double kNoRestartAfter = 20;  // seconds a fighter may lie dead before a restart

}  // namespace

// Steps a World by options.dt until the bot finishes, the limit passes, the game asks to quit or a
// dead fighter is not replaced. A limit of 0 loads the level and plays no frame, which
// run_balance() uses as a check. A failed load returns early with `error` filled in.
BalanceRun play_balance_run(const AppOptions& options, const GameHooks& game, int level, int seed,
                            BotSkill skill, double limit) {
    BalanceRun run{.level = level, .seed = seed, .skill = skill};
    WorldOptions wo;
    if (!options.content_dir.empty()) wo.content_dir = options.content_dir;
    wo.seed = static_cast<uint64_t>(seed);
    // The store lives in memory, so runs neither read nor change the player's saved progress, nor
    // each other's.
    wo.store_path = ":memory:";
    wo.log_to_stderr = false;
    World world(wo);
    // Attached before the services and the scene load, so their error lines can be copied into
    // run.error.
    LogCapture errors(world.log());
    AppOptions quiet = options;
    quiet.headless = true;
    quiet.autoplay = true;
    install_engine_services(world, quiet, false);
    if (game.install) game.install(world, quiet);
    // Every level loads the same scene; this number is what tells them apart, so it has to be
    // stored before the load.
    world.store().set(keys::Num, level);
    // A player back for another session: ads come as on any launch after the first.
    world.store().set(kAdsLaunchedKey, 1);
    if (!world.load_scene_now(kLevelScene)) {
        for (const std::string& line : errors.errors) run.error += line + "\n";
        if (run.error.empty())
            run.error = std::string("scene '") + kLevelScene + "' did not load\n";
        return run;
    }
    if (game.start_autoplay) game.start_autoplay(world);
    if (auto* bot = world.find_first<AutoplayBot>()) apply_bot_skill(*bot, skill);

    EntityRef counted;  // the fighter whose death was counted last
    double died_at = 0;
    EntityRef felt;  // the fighter whose hit points are followed, and what it had
    int felt_hp = 0;
    const float dt = options.dt;
    while (world.time() < limit && !world.quit_requested()) {
        world.frame(dt);
        if (Entity* p = world.find_with_tag(tags::Player)) {
            // Hit points are compared once per frame. A fighter seen for the first time only sets
            // the baseline, so a restart's jump in health is not taken for damage, and a rise just
            // moves the baseline. Falling from 150 to 100 with a maximum of 200 adds 0.25.
            if (auto* health = p->get<HealthSystem>()) {
                if (felt.get() != p)
                    felt = EntityRef(p);
                else if (health->CurrentHp < felt_hp && health->MaxHp > 0)
                    run.damage += float(felt_hp - health->CurrentHp) / float(health->MaxHp);
                felt_hp = health->CurrentHp;
            }
            auto* combat = p->get<PlayerCombat>();
            // `isDead` stays true over many frames, so the fighter is remembered and its death
            // counted once.
            if (combat && combat->isDead && counted.get() != p) {
                ++run.deaths;
                counted = EntityRef(p);
                died_at = world.time();
            }
            // A restart brings a new fighter; one that stays dead has ended the run.
            if (combat && combat->isDead && world.time() - died_at > kNoRestartAfter) break;
        }
        auto* bot = world.find_first<AutoplayBot>();
        if (bot && bot->finished) {
            run.cleared = true;
            if (Entity* p = world.find_with_tag(tags::Player))
                if (auto* health = p->get<HealthSystem>()) run.health = health->fraction();
            break;
        }
    }
    run.seconds = world.time();
    run.coins = world.store().get(keys::Best);
    return run;
}

std::string balance_table(const std::vector<BalanceRun>& runs) {
    std::string out = "level  skill   seed  cleared  seconds  deaths  damage  health  coins\n";
    char line[160];
    for (const BalanceRun& r : runs) {
        // Damage is summed in health bars over all the run's fighters, so it can pass 100%: 2.5
        // bars lost prints as 250%.
        std::snprintf(line, sizeof line,
                      "%5d  %-6s  %4d  %-7s  %7.1f  %6d  %5.0f%%  %5.0f%%  %5d\n", r.level,
                      bot_skill_name(r.skill), r.seed, r.cleared ? "yes" : "no", r.seconds,
                      r.deaths, r.damage * 100, r.health * 100, r.coins);
        out += line;
    }
    return out;
}

// Returns the object without a line break; run_balance() adds it when printing.
std::string balance_json_line(const BalanceRun& r) {
    char line[260];
    std::snprintf(line, sizeof line,
                  "{\"level\": %d, \"seed\": %d, \"cleared\": %s, \"seconds\": %.2f, "
                  "\"deaths\": %d, \"health\": %.3f, \"coins\": %d, \"damage\": %.3f, "
                  "\"skill\": \"%s\"}",
                  r.level, r.seed, r.cleared ? "true" : "false", r.seconds, r.deaths, r.health,
                  r.coins, r.damage, bot_skill_name(r.skill));
    return line;
}

// Groups runs by level and skill in order of first appearance. `times` runs parallel to `out`:
// entry i holds the clear times of row i, so both must grow together.
std::vector<BalanceSummary> summarise_balance(const std::vector<BalanceRun>& runs) {
    std::vector<BalanceSummary> out;
    std::vector<std::vector<double>> times;
    for (const BalanceRun& r : runs) {
        auto it = std::find_if(out.begin(), out.end(), [&](const BalanceSummary& s) {
            return s.level == r.level && s.skill == r.skill;
        });
        if (it == out.end()) {
            // Starts at 1, the top of the range, so the first win's health replaces it through
            // min(); a row without wins is set back to 0 below.
            out.push_back(BalanceSummary{.level = r.level, .skill = r.skill, .least_health = 1});
            times.emplace_back();
            // The push_back may have moved the rows, so the iterator is taken afresh.
            it = out.end() - 1;
        }
        BalanceSummary& s = *it;
        ++s.runs;
        s.deaths += r.deaths;
        s.damage += r.damage;
        if (r.cleared) {
            ++s.cleared;
            s.least_health = std::min(s.least_health, r.health);
            times[size_t(it - out.begin())].push_back(r.seconds);
        }
    }
    for (size_t i = 0; i < out.size(); ++i) {
        BalanceSummary& s = out[i];
        s.damage /= float(std::max(s.runs, 1));
        if (s.cleared == 0) s.least_health = 0;
        std::vector<double>& t = times[i];
        std::sort(t.begin(), t.end());
        // An even count takes the mean of the middle two: 90, 100, 120 and 140 give 110, while 90,
        // 100 and 120 give 100.
        if (!t.empty())
            s.median_seconds =
                t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
    }
    return out;
}

std::string balance_summary_table(const std::vector<BalanceSummary>& rows) {
    std::string out = "level  skill   cleared  median s  damage  least health  deaths\n";
    char line[160];
    for (const BalanceSummary& s : rows) {
        std::snprintf(line, sizeof line, "%5d  %-6s  %3d/%-3d  %8.1f  %5.0f%%  %11.0f%%  %6d\n",
                      s.level, bot_skill_name(s.skill), s.cleared, s.runs, s.median_seconds,
                      s.damage * 100, s.least_health * 100, s.deaths);
        out += line;
    }
    return out;
}

// "all" is handled before the parser, and a name the parser does not know falls back to Expert.
std::vector<BotSkill> balance_skills(const AppOptions& options) {
    if (options.skill == "all") return {BotSkill::Novice, BotSkill::Casual, BotSkill::Expert};
    return {parse_bot_skill(options.skill).value_or(BotSkill::Expert)};
}

std::vector<BalanceRun> play_balance_runs(const AppOptions& options, const GameHooks& game,
                                          int levels, unsigned threads,
                                          const std::function<void(const BalanceRun&)>& row) {
    const std::vector<BotSkill> skills = balance_skills(options);
    const size_t per_level = skills.size() * kSeeds;
    const size_t count = levels > 0 ? size_t(levels) * per_level : 0;
    std::vector<BalanceRun> runs(count);
    std::vector<char> done(count, 0);
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<size_t> next{0};
    auto work = [&] {
        // Each thread takes the next free index until they run out, so a slow run holds up only
        // its own thread.
        for (size_t i; (i = next++) < count;) {
            // The index encodes level, skill and seed, the seed changing fastest. With three
            // skills there are 15 runs a level, so index 22 is level 2 (22 / 15 + 1), the second
            // skill (22 % 15 / 5 = 1) and the base seed plus 2 (22 % 5).
            BalanceRun run = play_balance_run(options, game, int(i / per_level) + 1,
                                              static_cast<int>(options.seed) + int(i % kSeeds),
                                              skills[i % per_level / kSeeds]);
            // Taken only after the run is played, so threads wait for each other just to store a
            // result.
            std::lock_guard lock(mutex);
            runs[i] = run;
            done[i] = 1;
            finished.notify_all();
        }
    };
    std::vector<std::thread> helpers;
    // No more helpers than runs; with one thread allowed there are none.
    const size_t wanted = threads > 1 ? std::min<size_t>(threads, count) : 0;
    for (size_t k = 0; k < wanted; ++k) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the others and this one do the rest
        }
    }
    // Alone, this thread plays them all; with helpers it hands the rows on in order.
    if (helpers.empty()) work();
    // Waits for each slot in turn, so a run that ends early is held back until those before it are
    // reported. A slot is not written again once done, so `row` can read it outside the lock and
    // slow printing does not block the helpers.
    for (size_t i = 0; i < count; ++i) {
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return done[i] != 0; });
        }
        if (row) row(runs[i]);
    }
    // The helpers use this function's locals by reference and must end before it returns.
    for (std::thread& t : helpers) t.join();
    return runs;
}

int run_balance(const AppOptions& options, const GameHooks& game) {
    // hardware_concurrency() may return 0 when the count is unknown; that becomes one thread.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::function<void(const BalanceRun&)> row;
    if (options.json)
        row = [](const BalanceRun& r) {
            std::printf("%s\n", balance_json_line(r).c_str());
            // Flushed per row, so a program reading a pipe gets each result as it comes.
            std::fflush(stdout);
        };
    // Content that does not load fails as the game would, before any row.
    const BalanceRun first = play_balance_run(options, game, 1, static_cast<int>(options.seed),
                                              balance_skills(options).front(), 0);
    if (!first.error.empty()) {
        std::fprintf(stderr, "%srecess: --balance: the level does not start\n",
                     first.error.c_str());
        return 1;
    }
    const std::vector<BalanceRun> runs =
        play_balance_runs(options, game, options.balance, threads, row);
    if (!options.json) {
        std::fputs(balance_table(runs).c_str(), stdout);
        std::fputs("\n", stdout);
        std::fputs(balance_summary_table(summarise_balance(runs)).c_str(), stdout);
    }
    return 0;
}

}  // namespace recess
