// Mixing cost: 32 voices for one second of 44.1 kHz stereo, in the device's 1024-frame blocks.
// The "core_%" counter is the share of one core the mix takes in real time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bench/frame_step.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"

using recess::bench::kDt;

namespace recess {
namespace {

std::shared_ptr<const AudioClip> noise_clip(size_t frames, int channels, uint32_t seed) {
    std::vector<float> s(frames * size_t(channels));
    for (float& v : s) {
        seed = seed * 1664525u + 1013904223u;
        v = float(seed >> 8) / float(1u << 24) - 0.5f;
    }
    return AudioClip::from_samples("noise", channels, 44100, std::move(s));
}

// 16 flat voices at their own speed, 8 bent in pitch (interpolating), 8 placed in the world,
// and a stereo one among them: what a busy fight sounds like.
void setup(Mixer& m) {
    auto mono = noise_clip(44100, 1, 1), stereo = noise_clip(44100, 2, 2);
    m.set_listener({0, 2, -10}, {1, 0, 0});
    for (int i = 0; i < 32; ++i) {
        VoiceSettings s;
        s.clip = i == 0 ? stereo : mono;
        s.loop = true;
        s.volume = 0.3f;
        s.group = i % 3;
        if (i >= 16 && i < 24) s.pitch = 0.9f + 0.02f * float(i - 16);
        if (i >= 24) {
            s.spatial_blend = 1;
            s.min_distance = 4;
            s.position = {float(i - 28) * 3, 0, 0};
        }
        m.play(s);
    }
}

void BM_Mix32VoicesOneSecond(benchmark::State& state) {
    Mixer m(44100, 64);
    setup(m);
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        for (int done = 0; done < 44100; done += 1024) {
            m.mix(out.data(), std::min(1024, 44100 - done));
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["core_%"] = benchmark::Counter(
        0.01, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix32VoicesOneSecond)->Unit(benchmark::kMillisecond);

// One 1024-frame device block at 8, 16 and 64 voices with the master limiter, as the output
// mixes it; "core_%" is the share of a core the mix takes in real time (a block is 23.2 ms).
void BM_MixBlockWithLimiter(benchmark::State& state) {
    const int voices = int(state.range(0));
    Mixer m(44100, 64);
    m.set_limiter({});
    auto mono = noise_clip(44100, 1, 3);
    m.set_listener({0, 2, -10}, {1, 0, 0});
    for (int i = 0; i < voices; ++i) {
        VoiceSettings s;
        s.clip = mono;
        s.loop = true;
        s.volume = 0.3f;
        s.pitch = 0.95f + 0.1f * float(i % 7) / 6;  // every play bent a little, as in the game
        s.group = 2;
        if (i % 2) {
            s.spatial_blend = 1;
            s.min_distance = 4;
            s.position = {float(i % 9 - 4) * 3, 0, 0};
        }
        m.play(s);
    }
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        m.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["core_%"] =
        benchmark::Counter(1024.0 / 44100 / 100, benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixBlockWithLimiter)->Arg(8)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// The game-thread side: one World frame moving 32 placed sources and the listener.
void BM_ServiceFrame32Sources(benchmark::State& state) {
    register_audio_types();
    World world(WorldOptions{.log_to_stderr = false});
    auto& audio = world.add_service<AudioService>(world);
    audio.with_mixer([](Mixer& m) {
        setup(m);
        m.stop_all();
    });
    Entity& cam = world.create("Camera");
    cam.add<AudioListener>();
    world.activate_new(cam);
    std::vector<Entity*> objects;
    for (int i = 0; i < 32; ++i) {
        Entity& e = world.create("Enemy");
        auto& s = e.add<AudioSource>();
        s.clip = {"Music"};
        s.loop = true;
        s.spatial_blend = 1;
        world.activate_new(e);
        objects.push_back(&e);
    }
    float t = 0;
    for (auto _ : state) {
        t += kDt;
        for (size_t i = 0; i < objects.size(); ++i)
            objects[i]->set_position({std::sin(t + float(i)) * 5, 0, 0});
        world.frame(kDt);
    }
}
BENCHMARK(BM_ServiceFrame32Sources)->Unit(benchmark::kMicrosecond);

// Every shipped sound file, read into memory once.
const std::vector<std::pair<std::string, std::vector<uint8_t>>>& shipped_sounds() {
    static const auto files = [] {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
        for (auto& e :
             std::filesystem::directory_iterator(std::string(RECESS_CONTENT_DIR) + "/sounds")) {
            const std::string ext = e.path().extension().string();
            if (ext != ".ogg" && ext != ".wav") continue;
            std::ifstream in(e.path(), std::ios::binary);
            out.emplace_back(e.path().filename().string(),
                             std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
        }
        return out;
    }();
    return files;
}

// What a World with sound on spends decoding the whole set (once per process: the clips are
// kept), and what a silent run or the content check spends reading only the lengths.
void BM_ReadShippedSounds(benchmark::State& state) {
    const ClipDetail detail = state.range(0) ? ClipDetail::samples : ClipDetail::length_only;
    double seconds = 0;
    for (auto _ : state) {
        seconds = 0;
        for (const auto& [name, bytes] : shipped_sounds()) {
            std::string error;
            auto clip = AudioClip::read_memory(bytes.data(), bytes.size(), name, detail, error);
            if (!clip) state.SkipWithError(error.c_str());
            if (clip) seconds += clip->length();
            benchmark::DoNotOptimize(clip);
        }
    }
    state.counters["files"] = double(shipped_sounds().size());
    state.counters["audio_s"] = seconds;
}
BENCHMARK(BM_ReadShippedSounds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
