// The whole program as a process, as a player starts it: boot to the first screen headless
// (the dynamic loader, the content, the first scene and one frame, then exit), and the high
// water mark of its memory over a ten-level autoplay. One process per iteration; the
// repetitions give min, median and max over separate runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Exit {
    bool ok = false;
    long max_rss_kib = 0;
};

// Runs the game with its output thrown away and waits for it. With `until` given, the run ends
// (killed) once that many lines of its log contain `until`.
Exit run_game(const std::vector<std::string>& args, const char* until = nullptr, int times = 0) {
    std::vector<std::string> all{RECESS_BIN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int log[2] = {-1, -1};
    if (until && pipe(log) != 0) return {};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    if (until) {
        posix_spawn_file_actions_adddup2(&files, log[1], 2);
        posix_spawn_file_actions_addclose(&files, log[0]);
    } else {
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&files);
    if (!started) return {};
    bool reached = false;
    if (until) {
        close(log[1]);
        std::string pending;
        char buf[4096];
        int seen = 0;
        ssize_t got = 0;
        while (!reached && (got = read(log[0], buf, sizeof buf)) > 0) {
            pending.append(buf, static_cast<size_t>(got));
            for (size_t nl; !reached && (nl = pending.find('\n')) != std::string::npos;) {
                if (pending.substr(0, nl).find(until) != std::string::npos)
                    reached = ++seen >= times;
                pending.erase(0, nl + 1);
            }
        }
        if (reached) kill(pid, SIGKILL);
        close(log[0]);
    }
    int status = 0;
    rusage use{};
    Exit out;
    if (wait4(pid, &status, 0, &use) == pid) {
        out.ok = until ? reached : WIFEXITED(status) && WEXITSTATUS(status) == 0;
        out.max_rss_kib = use.ru_maxrss;
    }
    return out;
}

double minimum(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}
double maximum(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

void BM_BootToFirstScreen(benchmark::State& state) {
    for (auto _ : state) {
        if (!run_game({"--headless", "--frames", "1", "--store", ":memory:"}).ok) {
            state.SkipWithError("the game did not start");
            return;
        }
    }
}
BENCHMARK(BM_BootToFirstScreen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(25)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);

// The bot clearing LEVEL 1 from its scene, as `recess --headless --scene "LEVEL 1" --autoplay`
// plays it: 93.93 s of game time, boot and exit included; "x_real" is how many times faster than
// real time each run was.
void BM_BotClearsLevel1(benchmark::State& state) {
    constexpr double kGameSeconds = 93.93;
    for (auto _ : state) {
        if (!run_game({"--headless", "--scene", "LEVEL 1", "--autoplay", "--seconds", "93.93",
                       "--store", ":memory:"})
                 .ok) {
            state.SkipWithError("the bot's run failed");
            return;
        }
    }
    state.counters["x_real"] = benchmark::Counter(
        kGameSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotClearsLevel1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->UseRealTime()
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);

// Levels 1 to 10 won by the bot (seed 1, about 1,400 s of game time); the run ends at the
// tenth win.
void BM_PeakMemoryTenLevels(benchmark::State& state) {
    long peak = 0;
    for (auto _ : state) {
        Exit e = run_game({"--headless", "--autoplay", "--seconds", "3000", "--store", ":memory:"},
                          " won; balance ", 10);
        if (!e.ok) {
            state.SkipWithError("the autoplay run failed");
            return;
        }
        peak = std::max(peak, e.max_rss_kib);
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_PeakMemoryTenLevels)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);

}  // namespace

BENCHMARK_MAIN();
