// The game's sound end to end on the shipped content: what a silent run skips changes nothing
// a player keeps, and the mix a player hears holds its balance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/audio/audio_service.h"
#include "engine/audio/loudness.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "game/autoplay/autoplay.h"
#include "game/game.h"
#include "tests/frame_step.h"

namespace recess {
namespace {

using test::kDt;

struct Playthrough {
    std::vector<std::string> log;
    std::vector<std::pair<std::string, int>> store;
    std::vector<float> mix;
    std::set<float> pitches;  // of the effects heard
};

// The bot plays LEVEL 1 from its first screen for `seconds`; with `audible` the sound is mixed
// to memory as a device would hear it.
Playthrough play(bool audible, double seconds, const char* silenced_group = nullptr) {
    auto world = make_game_world(WorldOptions{.seed = 5, .log_to_stderr = false});
    Playthrough r;
    LogCapture cap(world->log());
    auto* audio = world->service<AudioService>();
    if (audible) {
        audio->start_offline_mix();
        audio->record(&r.mix);
        if (silenced_group) audio->set_group_volume(silenced_group, 0);
    }
    EXPECT_TRUE(world->load_scene_now("LEVEL 1"));
    start_autoplay(*world);
    for (int i = 0; i < int(seconds / kDt); ++i) {
        world->frame(kDt);
        if (audible && i % 7 == 0)
            audio->with_mixer([&](Mixer& m) {
                for (const VoiceSettings& v : m.playing_voices())
                    if (!v.loop) r.pitches.insert(v.pitch);
            });
    }
    audio->record(nullptr);
    for (const auto& l : cap.lines)
        if (l.rfind("audio:", 0) != 0) r.log.push_back(l);
    r.store = world->store().entries();
    return r;
}

// Sound never decides gameplay: a run that decodes and mixes every sound and one that only
// times them give the same log and store, and the heard run's effects vary in pitch.
TEST(GameSound, SilentAndHeardRunsPlayAlike) {
    Playthrough silent = play(false, 30);
    Playthrough heard = play(true, 30);
    EXPECT_EQ(silent.log, heard.log);
    EXPECT_EQ(silent.store, heard.store);
    EXPECT_TRUE(silent.mix.empty());
    ASSERT_GT(heard.mix.size(), size_t(2 * 44100 * 25));
    float peak = 0;
    for (float s : heard.mix) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.05f);               // something was heard
    EXPECT_LE(peak, 0.8913f);             // and the master never went past -1 dB
    EXPECT_GT(heard.pitches.size(), 3u);  // no two blows alike
    for (float p : heard.pitches) EXPECT_NEAR(p, 1.f, 0.0501f);
}

// The mix a player hears in a fight, rendered offline over a minute of the bot on LEVEL 1 and
// measured by stem: the effects sit at least 3 LU over the music, and the whole mix lands at
// -16 to -14 LUFS.
TEST(GameSound, TheFightIsOnTopOfTheMusic) {
    const double seconds = 60;
    auto lufs = [](const Playthrough& p) { return loudness::integrated(p.mix, 2, 44100); };
    const double whole = lufs(play(true, seconds));
    const double effects = lufs(play(true, seconds, "Music"));
    const double music = lufs(play(true, seconds, "SFX"));
    std::printf("fight mix: whole %.1f LUFS, effects %.1f, music %.1f (effects %+.1f LU)\n", whole,
                effects, music, effects - music);
    EXPECT_GE(effects - music, 3.0);
    EXPECT_GE(whole, -16.0);
    EXPECT_LE(whole, -14.0);
}

}  // namespace
}  // namespace recess
