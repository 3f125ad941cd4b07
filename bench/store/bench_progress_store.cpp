/*
 * Times the progress store under a load of 75 changing keys a frame, once for the writes alone and
 * once for flushing them to a file. Both benchmarks write the frame counter as the value, so the
 * keys differ from the previous iteration and a flush has something new to store.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/progress_store.h"

namespace {

namespace fs = std::filesystem;

// The course countdown near its end writes about 75 keys a frame.
constexpr int kKeysPerFrame = 75;

// 6 fixed names, 12 lights and 5 deaths make 23 keys; runner23 to runner74 fill up to 75.
std::vector<std::string> course_keys() {
    std::vector<std::string> keys = {"redgreen", "redgreen2", "redgreen3",
                                     "Death",    "Player",    "PlayerDeath"};
    for (int i = 1; i <= 12; ++i) keys.push_back("redgreenLight" + std::to_string(i));
    for (int i = 1; i <= 5; ++i) keys.push_back("Death" + std::to_string(i));
    while (keys.size() < kKeysPerFrame) keys.push_back("runner" + std::to_string(keys.size()));
    return keys;
}

struct TempDir {
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "recess-bench-store-XXXXXX").string();
        // mkdtemp writes the final name into `tmpl` itself.
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// One frame of writes, every value changing, against the in-memory map.
void BM_SetFrame(benchmark::State& state) {
    auto store = recess::ProgressStore::open(":memory:");
    const auto keys = course_keys();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (const std::string& key : keys) store->set(key, frame);
        benchmark::ClobberMemory();
    }
    state.counters["keys"] = kKeysPerFrame;
}
BENCHMARK(BM_SetFrame);

// One flush of a frame's worth of changed keys into a real file.
void BM_Flush75(benchmark::State& state) {
    // Declared before the store, so the store is destroyed before its directory is removed.
    TempDir dir;
    auto store = recess::ProgressStore::open((dir.path / "progress.db").string());
    const auto keys = course_keys();
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++frame;
        for (const std::string& key : keys) store->set(key, frame);
        state.ResumeTiming();
        if (!store->flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_Flush75)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
