/*
 * Compares the WAV files in the content folder with what the sound maker's recipes render, and
 * checks the rendered sounds themselves. The catalogue drives the first two tests, so a new recipe
 * is covered without touching them. The last test works from a fixed list of names and loads the
 * files through the engine's own clip loader.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/clip.h"
#include "tools/soundmaker/sounds.h"
#include "tools/soundmaker/wav_file.h"

namespace recess::test {
namespace {

const std::string kSounds = std::string(RECESS_CONTENT_DIR) + "/sounds";

std::vector<int16_t> read_pcm16(const std::string& path, SDL_AudioSpec& wav_format) {
    Uint8* data = nullptr;
    Uint32 length = 0;
    // An empty result means the load failed, and SDL_GetError() then holds the reason. The samples
    // come back in the file's own format, which the caller has to check.
    if (!SDL_LoadWAV(path.c_str(), &wav_format, &data, &length)) return {};
    std::vector<int16_t> out(length / 2);
    std::memcpy(out.data(), data, out.size() * 2);
    // SDL owns this buffer, so the samples are copied out before it is released.
    SDL_FreeWAV(data);
    return out;
}

// The committed files are what the sound maker makes today: a recipe changed without running
// `soundmaker` shows up here.
TEST(SoundMaker, CommittedSoundsMatchTheirRecipes) {
    for (const auto& sound : soundmaker::catalogue()) {
        for (int v = 0; v < sound.variants; ++v) {
            std::string file = kSounds + "/" + soundmaker::file_name(sound, v);
            SDL_AudioSpec wav_format{};
            auto pcm = read_pcm16(file, wav_format);
            ASSERT_FALSE(pcm.empty()) << file << ": " << SDL_GetError();
            EXPECT_EQ(wav_format.format, AUDIO_S16LSB) << file;
            EXPECT_EQ(wav_format.channels, 1) << file;
            EXPECT_EQ(wav_format.freq, synth::kRate) << file;
            // Exact equality, so a change of a single step in one sample counts as a difference.
            EXPECT_EQ(pcm, soundmaker::to_pcm16(soundmaker::render(sound, v)))
                << file << " differs from its recipe; run soundmaker";
        }
    }
    std::ifstream in(kSounds + "/index.json");
    ASSERT_TRUE(in) << "no index.json";
    // Compares parsed values, so spacing in the file does not matter.
    EXPECT_EQ(nlohmann::json::parse(in), soundmaker::index());
}

TEST(SoundMaker, EverySoundIsAudibleLevelledAndSmall) {
    for (const auto& sound : soundmaker::catalogue()) {
        for (int v = 0; v < sound.variants; ++v) {
            auto s = soundmaker::render(sound, v);
            SCOPED_TRACE(soundmaker::file_name(sound, v));
            EXPECT_NEAR(synth::peak(s), sound.peak, 1e-4f);
            // Two bytes per sample, so the limit of 1 MiB allows 524288 samples.
            EXPECT_LE(s.size() * 2, 1024u * 1024u);
            // Loops are exempt because their last sample runs on into the first.
            if (!sound.loop) {
                EXPECT_EQ(s.back(), 0.f);  // ends without a click
            }
        }
    }
    // Variants of one sound differ.
    const auto* punch = soundmaker::find_sound("PunchHit");
    ASSERT_TRUE(punch);
    EXPECT_NE(soundmaker::render(*punch, 0), soundmaker::render(*punch, 1));
}

TEST(SoundMaker, TheNamesTheGameAsksForExist) {
    auto idx = soundmaker::index();
    for (const char* name : {"EnemyDeath", "EnemyGroundPunchHit", "Drop", "DefendHit", "FootStep",
                             "ButtonStart", "Music"}) {
        // Has to stop the test on a missing name: the lookup below uses operator[], which would
        // add an empty entry to this non-const object.
        ASSERT_TRUE(idx["sounds"].contains(name)) << name;
        for (const auto& f : idx["sounds"][name]["files"]) {
            std::string error;
            EXPECT_TRUE(AudioClip::load_wav(kSounds + "/" + f.get<std::string>(), 44100, error))
                << error;
        }
    }
    EXPECT_TRUE(idx["sounds"]["Music"]["loop"].get<bool>());
}

}  // namespace
}  // namespace recess::test
