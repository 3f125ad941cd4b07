/*
 * Runs AudioOutput with the SDL driver picked through environment variables: one that writes to
 * disk, one that discards its sound, and a name no driver has. The variables are process-wide and
 * must be set before the device opens. Two clocks can move the mixer: the device's own thread, or
 * pump() with the game's elapsed time when there is no device. As the device may be mixing
 * meanwhile, the tests reach the mixer through with_mixer().
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/output.h"
#include "fixtures.h"

namespace recess::test {
namespace {

// Reads the file as raw floats in the machine's own byte order. The division drops a last float
// that was only partly written.
std::vector<float> read_floats(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

// Waits (without a deadline on the result) until the device has written `bytes`.
void wait_for_file(const std::string& path, uintmax_t bytes) {
    // Gives up quietly after about 10 seconds; the caller's check on the sample count then reports
    // the shortfall.
    for (int i = 0; i < 1000; ++i) {
        std::error_code ec;
        // On failure, such as a file not there yet, file_size returns the largest uintmax_t, which
        // would pass the comparison, so ec has to be checked too.
        if (std::filesystem::file_size(path, ec) >= bytes && !ec) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(AudioOutput, DiskDeviceWritesTheMixOfAOneShot) {
    TempDir dir;
    std::string file = dir.file("out.raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);
    // The info callback writes here, so the vector is declared before the output and outlives it.
    std::vector<std::string> lines;
    {
        AudioOutput out(
            {.buffer_frames = 512, .info = [&](const std::string& l) { lines.push_back(l); }});
        ASSERT_TRUE(out.has_device()) << (lines.empty() ? "" : lines[0]);
        EXPECT_EQ(out.driver(), "disk");
        out.with_mixer([](Mixer& m) {
            VoiceSettings s;
            s.clip = constant_clip(0.25f, 3000);
            s.pan = 1;
            m.play(s);
        });
        // 20000 frames of two 4-byte floats, 160000 bytes: room for the 3000 frame clip, the
        // silence after it and what the device wrote before the clip began.
        wait_for_file(file, 20000 * 8);
    }
    auto samples = read_floats(file);
    // The device may have written silence before the voice was added. The skip goes by the right
    // channel, since the clip is panned right and its left side stays 0.
    size_t first = 0;
    while (first + 1 < samples.size() && samples[first + 1] == 0.f) first += 2;
    ASSERT_GE(samples.size(), first + 2 * 3000 + 2 * 100) << "the device wrote too little";
    for (size_t f = 0; f < 3000; ++f) {
        ASSERT_FLOAT_EQ(samples[first + 2 * f], 0.f) << f;  // panned hard right
        ASSERT_FLOAT_EQ(samples[first + 2 * f + 1], 0.25f) << f;
    }
    for (size_t f = 3000; f < 3100; ++f) EXPECT_EQ(samples[first + 2 * f + 1], 0.f) << f;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("disk"), std::string::npos);
}

TEST(AudioOutput, DummyDeviceDrivesTheMixerFromItsOwnThread) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioOutput out;
    ASSERT_TRUE(out.has_device());
    EXPECT_EQ(out.driver(), "dummy");
    auto play = [&](size_t frames) {
        return out.with_mixer([&](Mixer& m) {
            VoiceSettings s;
            s.clip = constant_clip(0.25f, frames);
            return m.play(s);
        });
    };
    // A minute of sound and a blip of 2205 frames, 0.05 s at 44100.
    VoiceHandle minute = play(60 * 44100), blip = play(2205);
    // The 120 seconds are twice the length of the long voice, so if pump() moved the mixer that
    // voice would be gone.
    out.pump(120);  // with a device the device keeps time, not the game
    EXPECT_TRUE(out.with_mixer([&](Mixer& m) { return m.playing(minute); }));
    bool playing = true;
    // Polls for up to about 5 seconds and stops as soon as the blip has ended, as the device's
    // thread runs in real time.
    for (int i = 0; i < 500 && playing; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        playing = out.with_mixer([&](Mixer& m) { return m.playing(blip); });
    }
    EXPECT_FALSE(playing);
}

TEST(AudioOutput, WithoutADeviceItRunsSilentlyOnTheGamesClock) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> lines;
    AudioOutput out({.info = [&](const std::string& l) { lines.push_back(l); }});
    EXPECT_FALSE(out.has_device());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("silently"), std::string::npos) << lines[0];

    VoiceHandle h = out.with_mixer([](Mixer& m) {
        VoiceSettings s;
        s.clip = constant_clip(0.25f, 4410);  // 0.1 s
        return m.play(s);
    });
    // Five steps of 1/60 s are 3675 frames, short of the clip's 4410; the two steps after them
    // bring it to 5145, past the end.
    for (int frame = 0; frame < 5; ++frame) out.pump(1.0 / 60);
    EXPECT_TRUE(out.with_mixer([&](Mixer& m) { return m.playing(h); }));
    out.pump(2.0 / 60);
    EXPECT_FALSE(out.with_mixer([&](Mixer& m) { return m.playing(h); }));
}

TEST(AudioOutput, AskedForSilenceItDoesNotTouchTheDevice) {
    std::vector<std::string> lines;
    AudioOutput out(
        {.open_device = false, .info = [&](const std::string& l) { lines.push_back(l); }});
    EXPECT_FALSE(out.has_device());
    EXPECT_EQ(out.driver(), "");
    EXPECT_EQ(lines.size(), 1u);
}

// A device asked for later is not touched until then, and the voices played meanwhile wait for
// it: a game's first screen shows before any sound system starts, and nothing it played is lost.
TEST(AudioOutput, ADeviceOpenedLaterHoldsTheVoicesTillThen) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> lines;
    AudioOutput out(
        {.open_later = true, .info = [&](const std::string& l) { lines.push_back(l); }});
    EXPECT_TRUE(out.device_waiting());
    EXPECT_TRUE(lines.empty());
    VoiceHandle h = out.with_mixer([](Mixer& m) {
        VoiceSettings s;
        s.clip = constant_clip(0.25f, 4410);  // 0.1 s
        return m.play(s);
    });
    // Twenty times the clip's length, yet the voice must not move while the device is still
    // waiting.
    out.pump(2.0);
    EXPECT_TRUE(out.with_mixer([&](Mixer& m) { return m.playing(h); }));
    out.open_device();  // fails here: silence on the game's clock from now on
    // A second call must not try again or report again: the line count below stays at 1.
    out.open_device();
    EXPECT_FALSE(out.device_waiting());
    EXPECT_FALSE(out.has_device());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("silently"), std::string::npos) << lines[0];
    out.pump(0.2);
    EXPECT_FALSE(out.with_mixer([&](Mixer& m) { return m.playing(h); }));

    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioOutput later({.open_later = true});
    EXPECT_FALSE(later.has_device());
    later.open_device();
    EXPECT_TRUE(later.has_device());
    EXPECT_FALSE(later.device_waiting());
}

}  // namespace
}  // namespace recess::test
