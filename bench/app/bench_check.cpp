// `recess --check` on the shipped content, and on a tree ten times its size (every scene,
// template, asset and sound file ten times under other names): the check should grow with the
// content, not faster. The larger run reports how many times the shipped check it takes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/app/app.h"
#include "game/game.h"

namespace recess {
namespace {

namespace fs = std::filesystem;

const GameHooks& hooks() {
    static const GameHooks h = [] {
        register_engine_types();
        register_game_types();
        return game_hooks();
    }();
    return h;
}

// The shipped content with nine more copies of every file beside each one, removed at exit.
struct Tree {
    fs::path dir;
    ~Tree() { fs::remove_all(dir); }
};

const fs::path& ten_times_tree() {
    static const Tree tree{[] {
        fs::path d = fs::temp_directory_path() / ("recess_bench_check_" + std::to_string(getpid()));
        fs::remove_all(d);
        fs::copy(RECESS_CONTENT_DIR, d, fs::copy_options::recursive);
        for (const char* folder : {"scenes", "resources", "sounds"})
            for (auto& e : fs::directory_iterator(d / folder)) {
                if (!e.is_regular_file()) continue;
                for (int k = 2; k <= 10; ++k)
                    fs::copy_file(e.path(),
                                  e.path().parent_path() /
                                      (e.path().stem().string() + " copy " + std::to_string(k) +
                                       e.path().extension().string()));
            }
        return d;
    }()};
    return tree.dir;
}

// check_content prints nothing for content without problems; a problem would show here.
int check(const std::string& dir) {
    return check_content(dir, hooks());
}

double seconds_of_shipped_check() {
    static const double s = [] {
        check(RECESS_CONTENT_DIR);  // the first run reads the files into the page cache
        const int runs = 5;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) check(RECESS_CONTENT_DIR);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
    }();
    return s;
}

void BM_CheckShippedContent(benchmark::State& state) {
    int problems = 0;
    for (auto _ : state) problems = check(RECESS_CONTENT_DIR);
    state.counters["problems"] = problems;
}
BENCHMARK(BM_CheckShippedContent)->Unit(benchmark::kMillisecond);

void BM_CheckTenTimesTheContent(benchmark::State& state) {
    const std::string dir = ten_times_tree().string();
    const double shipped = seconds_of_shipped_check();
    int problems = 0;
    auto t0 = std::chrono::steady_clock::now();
    int runs = 0;
    for (auto _ : state) {
        problems = check(dir);
        ++runs;
    }
    const double each =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
    state.counters["problems"] = problems;
    state.counters["times_the_shipped_check"] = each / shipped;
}
BENCHMARK(BM_CheckTenTimesTheContent)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
