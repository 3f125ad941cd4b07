/*
 * Plays clips of known samples through a Mixer, pulls stereo blocks out of it and compares the
 * floats with values worked out by hand. Small builders make the voice settings, run() does the
 * pulling, and a table of gain cases feeds one parameterized test. Other tests follow a voice's
 * life: when its handle goes stale, how pitch and looping set its end, and which voice gives way
 * when the mixer is full. Time passes in a mixer through mix() or advance(), so the frame counts
 * passed in decide which voices are still alive at a check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/loudness.h"
#include "engine/audio/mixer.h"
#include "fixtures.h"
#include "tools/soundmaker/sounds.h"

namespace recess::test {
namespace {

// Returns one block as left and right pairs, so frame i sits at 2 * i and 2 * i + 1. The buffer
// starts at 99, far outside the range of a mix, so a sample that mix() left unwritten would fail
// the comparisons.
std::vector<float> run(Mixer& m, int frames) {
    std::vector<float> out(size_t(frames) * 2, 99.f);
    m.mix(out.data(), frames);
    return out;
}

// Leaves the other settings at their defaults, which the tests rely on to mean full volume,
// centred, normal speed and no loop.
VoiceSettings with(std::shared_ptr<const AudioClip> clip) {
    VoiceSettings s;
    s.clip = std::move(clip);
    return s;
}

// The 100 frame clip spans two blocks of 64: it fills the first, and the second holds its last 36
// frames and then 28 of silence. Once it has ended the handle no longer resolves, so voice() gives
// null.
TEST(Mixer, OneShotPlaysItsClipOnceAndEnds) {
    Mixer m;
    VoiceHandle h = m.play(with(constant_clip(0.5f, 100)));
    ASSERT_TRUE(h.valid());
    auto a = run(m, 64);
    EXPECT_TRUE(m.playing(h));
    auto b = run(m, 64);
    EXPECT_FALSE(m.playing(h));
    EXPECT_EQ(m.voice_count(), 0);
    EXPECT_EQ(m.voice(h), nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_FLOAT_EQ(a[2 * i], 0.5f) << i;
    for (int i = 0; i < 36; ++i) EXPECT_FLOAT_EQ(b[2 * i + 1], 0.5f) << i;
    for (int i = 36; i < 64; ++i) EXPECT_FLOAT_EQ(b[2 * i], 0.f) << i;
}

// With 10 frames in the clip, 35 frames of output wrap three times; output frame 23, for example,
// must hold clip sample 3.
TEST(Mixer, LoopWrapsAroundAndKeepsPlaying) {
    Mixer m;
    auto clip = ramp_clip(10);
    VoiceSettings s = with(clip);
    s.loop = true;
    VoiceHandle h = m.play(s);
    auto out = run(m, 35);
    for (int i = 0; i < 35; ++i) EXPECT_FLOAT_EQ(out[2 * i], clip->samples[size_t(i % 10)]) << i;
    run(m, 1000);
    EXPECT_TRUE(m.playing(h));
    m.stop(h);
    EXPECT_FALSE(m.playing(h));
}

// One row of the gain table. The rows fill it by position, so a field added or moved here shifts
// the values in the table.
struct GainCase {
    const char* name;
    VoiceSettings settings;
    float sfx_volume = 1, master_volume = 1;
    // Here right is the direction of the listener's right side, while right_out below is the level
    // expected in the right channel.
    Vec3 listener{}, right{1, 0, 0};
    float left, right_out;  // for a clip of constant 0.5
};

// GoogleTest finds this by argument lookup and prints the row's name on a failure instead of its
// raw bytes.
void PrintTo(const GainCase& c, std::ostream* os) {
    *os << c.name;
}

class MixerGain : public ::testing::TestWithParam<GainCase> {};

TEST_P(MixerGain, LevelsInEachEar) {
    const GainCase& c = GetParam();
    Mixer m;
    // The table's SFX row puts its voice in group 2, so it depends on this name resolving to that
    // index.
    m.set_group_volume(m.group("SFX"), c.sfx_volume);
    m.set_group_volume(Mixer::kMaster, c.master_volume);
    // The ear is chosen by the source's offset along the right vector: at x = 8 it is heard on the
    // right when that vector is +x and on the left when it is -x, both times at 4 / 8 * 0.5 =
    // 0.25.
    m.set_listener(c.listener, c.right);
    VoiceSettings s = c.settings;
    s.clip = constant_clip(0.5f, 1000);
    m.play(s);
    auto out = run(m, 16);
    // Indices 30 and 31 are the two sides of frame 15, the last of the block. The clip's 1000
    // frames outlast it, so the clip's end cannot affect the level.
    EXPECT_NEAR(out[30], c.left, 1e-5f);
    EXPECT_NEAR(out[31], c.right_out, 1e-5f);
}

VoiceSettings flat(float volume, float pan = 0, int group = Mixer::kMaster) {
    VoiceSettings s;
    s.volume = volume;
    s.pan = pan;
    s.group = group;
    return s;
}

// A blend of 1 makes the voice fully positional, and the default min distance of 4 is the base of
// the distances in the table.
VoiceSettings placed(Vec3 at, float blend = 1, float min_distance = 4) {
    VoiceSettings s;
    s.position = at;
    s.spatial_blend = blend;
    s.min_distance = min_distance;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Audio, MixerGain,
    ::testing::Values(
        GainCase{"VolumeHalf", flat(0.5f), 1, 1, {}, {1, 0, 0}, 0.25f, 0.25f},
        GainCase{"PanHardLeft", flat(1, -1), 1, 1, {}, {1, 0, 0}, 0.5f, 0.f},
        GainCase{"PanHalfRight", flat(1, 0.5f), 1, 1, {}, {1, 0, 0}, 0.25f, 0.5f},
        GainCase{"SfxGroupAndMaster", flat(1, 0, 2), 0.5f, 0.5f, {}, {1, 0, 0}, 0.125f, 0.125f},
        GainCase{"MasterOnlyForMasterVoices", flat(1), 0.f, 0.5f, {}, {1, 0, 0}, 0.25f, 0.25f},
        GainCase{
            "InsideMinDistanceFullAndCentred", placed({0, 0, 2}), 1, 1, {}, {1, 0, 0}, 0.5f, 0.5f},
        GainCase{
            "FourTimesMinDistanceQuarter", placed({0, 0, 16}), 1, 1, {}, {1, 0, 0}, 0.125f, 0.125f},
        GainCase{"TwiceMinDistanceToTheRight", placed({8, 0, 0}), 1, 1, {}, {1, 0, 0}, 0.f, 0.25f},
        GainCase{
            "ListenerTurnedRoundHearsItLeft", placed({8, 0, 0}), 1, 1, {}, {-1, 0, 0}, 0.25f, 0.f},
        GainCase{"DistanceFromTheListener",
                 placed({10, 0, 16}),
                 1,
                 1,
                 {10, 0, 0},
                 {1, 0, 0},
                 0.125f,
                 0.125f},
        GainCase{"HalfBlendMeetsFlatHalfway",
                 placed({0, 0, 16}, 0.5f),
                 1,
                 1,
                 {},
                 {1, 0, 0},
                 0.3125f,
                 0.3125f},
        GainCase{
            "NoBlendIgnoresPosition", placed({100, 0, 0}, 0), 1, 1, {}, {1, 0, 0}, 0.5f, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// NaN compares unequal to everything, so the exact comparison with 0 catches it as well as stray
// sound. One voice has a bad position and the other a bad volume and pan.
TEST(Mixer, BadNumbersGiveSilenceNotNaN) {
    Mixer m;
    VoiceSettings s = placed({NAN, 0, INFINITY});
    s.clip = constant_clip(0.5f, 100);
    m.play(s);
    VoiceSettings t = flat(NAN, NAN);
    t.clip = constant_clip(0.5f, 100);
    m.play(t);
    for (float v : run(m, 32)) EXPECT_EQ(v, 0.f);
}

// Three voices of 0.5 add up to 1.5, which must come out as 1 even with no limiter set.
TEST(Mixer, SumIsClippedToFullScale) {
    Mixer m;
    for (int i = 0; i < 3; ++i) m.play(with(constant_clip(0.5f, 100)));
    auto out = run(m, 8);
    EXPECT_FLOAT_EQ(out[0], 1.f);
}

TEST(Mixer, VolumeChangeGlidesOverTheNextBlock) {
    Mixer m;
    // The clip is far longer than the 576 frames mixed here, so the zero at frame 300 must come
    // from the glide and not from the clip's end.
    VoiceHandle h = m.play(with(constant_clip(0.5f, 10000)));
    // Gets the voice sounding at full volume first, so that the change has a level to glide from.
    run(m, 64);
    m.voice(h)->volume = 0;
    auto out = run(m, 512);
    EXPECT_GT(out[0], 0.49f);        // no jump at the block edge
    EXPECT_LT(out[2 * 128], 0.26f);  // halfway down the glide
    EXPECT_EQ(out[2 * 300], 0.f);    // and there
}

TEST(Mixer, PitchAndClipRateSetTheSpeed) {
    struct Case {
        float pitch;
        int clip_rate;
        // The clip's 100 frames times 44100 / clip_rate, divided by the pitch: 100 / 2 = 50, 100 *
        // 2 = 200 and 100 / 0.5 = 200.
        int frames_until_end;
    };
    for (Case c : {Case{2.f, 44100, 50}, Case{1.f, 22050, 200}, Case{0.5f, 44100, 200}}) {
        Mixer m(44100);
        auto clip = ramp_clip(100, c.clip_rate);
        VoiceSettings s = with(clip);
        s.pitch = c.pitch;
        VoiceHandle h = m.play(s);
        // Stopping one frame short pins the end to an exact output frame: in the first case the
        // voice is alive after 49 frames and gone after 50.
        run(m, c.frames_until_end - 1);
        EXPECT_TRUE(m.playing(h)) << c.pitch << " " << c.clip_rate;
        run(m, 1);
        EXPECT_FALSE(m.playing(h)) << c.pitch << " " << c.clip_rate;
    }
    // Twice as fast reads every other sample; half as fast lands between them.
    Mixer m;
    auto clip = ramp_clip(100);
    VoiceSettings fast = with(clip);
    fast.pitch = 2;
    m.play(fast);
    auto out = run(m, 10);
    // The two equal indices mean different things: in the output 2 * i is the left side of frame
    // i, in the mono clip it is the sample that double speed has reached.
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(out[2 * i], clip->samples[size_t(2 * i)], 1e-6f);
    Mixer m2;
    VoiceSettings slow = with(clip);
    slow.pitch = 0.5f;
    m2.play(slow);
    out = run(m2, 4);
    // Index 2 is the left side of output frame 1, which at half speed reads clip position 0.5 and
    // so gets the mean of samples 0 and 1.
    EXPECT_NEAR(out[2], (clip->samples[0] + clip->samples[1]) / 2, 1e-6f);
}

TEST(Mixer, StereoClipKeepsItsSides) {
    Mixer m;
    // The four values are two interleaved frames of 0.25 left and -0.5 right.
    m.play(with(AudioClip::from_samples("lr", 2, 44100, {0.25f, -0.5f, 0.25f, -0.5f})));
    auto out = run(m, 2);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], -0.5f);
}

TEST(Mixer, FullMixerGivesWayWithTheOldestOneShotNeverALoop) {
    // Four slots hold the loop, a, b and c, so d needs one of them. The loop is the oldest voice
    // but is passed over, and a stops instead.
    Mixer m(44100, 4);
    VoiceSettings loop = with(constant_clip(0.1f, 1000));
    loop.loop = true;
    VoiceHandle music = m.play(loop);
    VoiceHandle a = m.play(with(constant_clip(0.1f, 1000)));
    VoiceHandle b = m.play(with(constant_clip(0.1f, 1000)));
    VoiceHandle c = m.play(with(constant_clip(0.1f, 1000)));
    VoiceHandle d = m.play(with(constant_clip(0.1f, 1000)));
    EXPECT_TRUE(d.valid());
    EXPECT_FALSE(m.playing(a));
    for (VoiceHandle h : {music, b, c, d}) EXPECT_TRUE(m.playing(h));

    // With loops in both slots nothing can give way, so play() returns an invalid handle and the
    // loops carry on.
    Mixer loops(44100, 2);
    loops.play(loop);
    loops.play(loop);
    EXPECT_FALSE(loops.play(with(constant_clip(0.1f, 10))).valid());
    EXPECT_EQ(loops.voice_count(), 2);
}

TEST(Mixer, StaleHandleCannotReachTheVoiceThatReusedItsSlot) {
    Mixer m(44100, 1);
    VoiceHandle old = m.play(with(constant_clip(0.1f, 10)));
    m.stop(old);
    VoiceHandle now = m.play(with(constant_clip(0.1f, 10)));
    // Both handles name the same slot, so the slot alone cannot tell the voices apart. Stopping
    // the old handle again must leave the new voice playing.
    EXPECT_EQ(old.slot, now.slot);
    m.stop(old);
    EXPECT_EQ(m.voice(old), nullptr);
    EXPECT_TRUE(m.playing(now));
    EXPECT_FALSE(m.play(VoiceSettings{}).valid());  // nothing to play
}

TEST(Mixer, SameCallsGiveTheSameSamples) {
    auto script = [](Mixer& m) {
        std::vector<float> all;
        auto clip = ramp_clip(777);
        for (int i = 0; i < 12; ++i) {
            VoiceSettings s = placed({float(i) - 6, 0, 3}, float(i % 3) / 2);
            s.clip = clip;
            s.pitch = 0.75f + 0.1f * float(i);
            s.loop = i % 4 == 0;
            s.group = i % 3;
            m.play(s);
            m.set_listener({float(i) * 0.1f, 0, 0}, {1, 0, 0});
            auto out = run(m, 300 + 17 * i);
            all.insert(all.end(), out.begin(), out.end());
        }
        return all;
    };
    Mixer a, b;
    // Compared exactly, with no tolerance: the output may depend on nothing but the calls made.
    // The script's uneven block lengths, 300 to 487 frames, also move the block edges about.
    EXPECT_EQ(script(a), script(b));
}

TEST(Mixer, SilentAdvanceEndsVoicesWhereMixingWould) {
    Mixer mixed, silent;
    for (Mixer* m : {&mixed, &silent})
        for (int i = 1; i <= 5; ++i) {
            VoiceSettings s = with(constant_clip(0.1f, size_t(100 * i)));
            s.pitch = 1.3f;
            s.loop = i == 5;
            m->play(s);
        }
    // At pitch 1.3 the one-shots of 100 to 400 frames end after about 77, 154, 231 and 308 output
    // frames. Eight blocks of 50 make 400, so their ends fall inside the run and the counts go
    // from 5 down to 1.
    for (int block = 0; block < 8; ++block) {
        run(mixed, 50);
        silent.advance(50);
        EXPECT_EQ(mixed.voice_count(), silent.voice_count()) << block;
    }
    EXPECT_EQ(silent.voice_count(), 1);  // the loop
}

// With the limiter on the master bus, a worst case (every voice one of the game's blows, all
// in one block at four times full volume) stays under -1 dB true peak; a mix under the ceiling
// passes unchanged, only delayed by the look-ahead, and one just over it is brought down.
TEST(Mixer, TheLimiterHoldsTheCeilingAndLeavesQuieterMixesAlone) {
    std::vector<std::shared_ptr<const AudioClip>> blows;
    for (const auto& sound : soundmaker::catalogue())
        if (sound.kind == "hit")
            for (int v = 0; v < sound.variants; ++v)
                blows.push_back(AudioClip::from_samples(sound.name, 1, synth::kRate,
                                                        soundmaker::render(sound, v)));
    // As many slots as voices, so no blow has to give way to another.
    Mixer worst(44100, 64);
    worst.set_limiter({});
    for (int i = 0; i < 64; ++i) {
        VoiceSettings s = with(blows[size_t(i) % blows.size()]);
        s.volume = 4;
        s.pan = float(i % 3) - 1;
        worst.play(s);
    }
    auto out = run(worst, 8192 + 64);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    // 0.8913 is -1 dB as an amplitude, 10 to the power of -1/20, rounded up.
    EXPECT_LE(peak, 0.8913f);
    EXPECT_GT(peak, 0.85f);  // limited, not silenced
    // The peaks between samples, away from the end (where the cut itself would ring).
    auto between = loudness::peak_envelope(out, 2);
    EXPECT_LE(*std::max_element(between.begin(), between.end() - 64), 0.8913f);

    // A smooth tone (its peaks between samples are its samples' peaks) on each side of the
    // ceiling: under it, the tone comes out as it went in, one look-ahead later.
    const int delay = LimiterSettings{}.lookahead;
    for (float level : {0.5f, 0.86f, 0.95f}) {
        std::vector<float> tone(20000);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = level * std::sin(6.2831853f * float(i) / 100.f);
        Mixer m;
        m.set_limiter({});
        m.play(with(AudioClip::from_samples("tone", 1, 44100, tone)));
        auto o = run(m, 4096);
        EXPECT_EQ(o[0], 0.f) << level;  // the look-ahead's delay
        float peak = 0;
        for (float v : o) peak = std::max(peak, std::fabs(v));
        if (level < 0.87f) {
            // The sine has a period of 100 frames, so these are crests. Input frame i comes out at
            // frame i + delay, and the factor 2 picks its left side.
            for (int i : {25, 1025, 2025})
                EXPECT_FLOAT_EQ(o[2 * size_t(i + delay)], tone[size_t(i)]) << level << " " << i;
            EXPECT_FLOAT_EQ(peak, level);
        } else {
            EXPECT_LE(peak, 0.8913f) << level;
            EXPECT_GT(peak, 0.85f) << level;
        }
    }
}

// With every voice busy, a new sound takes the voice of the least important one-shot (the
// oldest of those), never a loop, and is refused when all matter more than it does.
TEST(Mixer, ABusyMixerGivesWayByPriority) {
    struct Case {
        int newcomer;
        int gives_way;  // index of the voice that stops; -1: the newcomer is refused
    };
    // Voices: 0 loop of priority 0; 1 and 2 priority 1 (1 older); 3 priority 3.
    for (Case c : {Case{1, 1}, Case{2, 1}, Case{3, 1}, Case{0, -1}}) {
        // A newcomer of priority 1, 2 or 3 takes voice 1, the older of the two at priority 1;
        // matching that priority is enough. At priority 0 it ranks below the three one-shots, and
        // the loop, though equal, cannot be taken, so it is refused.
        Mixer m(44100, 4);
        VoiceSettings music = with(constant_clip(0.1f, 1000));
        music.loop = true;
        std::vector<VoiceHandle> h{m.play(music)};
        for (int p : {1, 1, 3}) {
            VoiceSettings s = with(constant_clip(0.1f, 1000));
            s.priority = p;
            h.push_back(m.play(s));
        }
        VoiceSettings s = with(constant_clip(0.1f, 1000));
        s.priority = c.newcomer;
        VoiceHandle fresh = m.play(s);
        EXPECT_EQ(fresh.valid(), c.gives_way >= 0) << c.newcomer;
        // When gives_way is -1 no index matches it, so the four voices must still be playing.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(m.playing(h[size_t(i)]), i != c.gives_way) << c.newcomer << " " << i;
    }
}

}  // namespace
}  // namespace recess::test
