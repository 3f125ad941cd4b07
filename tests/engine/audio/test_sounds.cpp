/*
 * Holds the committed sound files to the recipes that make them, and both to limits on loudness,
 * peak, size and length. The first two tests walk the catalogue and render each variant afresh;
 * the last two start from the index and open the files it lists under kSounds. The first test also
 * compares the committed index.json with soundmaker::index(), and that match is what lets the
 * later tests use the index built in memory in place of the file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/audio/clip.h"
#include "engine/audio/loudness.h"
#include "tools/soundmaker/sounds.h"

namespace recess::test {
namespace {

const std::string kSounds = std::string(RECESS_CONTENT_DIR) + "/sounds";

// A file that cannot be opened gives an empty vector, not an error, so a caller must know that the
// bytes it compares with are not empty.
std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The committed files are what the sound maker makes today: a recipe changed without running
// `soundmaker` shows up here. Decoded, each holds its recipe's samples, frame for frame.
TEST(SoundMaker, CommittedSoundsMatchTheirRecipes) {
    for (const auto& sound : soundmaker::catalogue()) {
        for (int v = 0; v < sound.variants; ++v) {
            const std::string file = kSounds + "/" + soundmaker::file_name(sound, v);
            std::string error;
            auto made = soundmaker::file_bytes(sound, v, error);
            // Besides reporting a recipe that fails, this makes the comparison below sound: a
            // missing file reads as no bytes, which can't equal a result known to hold some.
            ASSERT_FALSE(made.empty()) << file << ": " << error;
            EXPECT_TRUE(read_bytes(file) == made)
                << file << " differs from its recipe; run soundmaker";
            auto clip = AudioClip::read(file, ClipDetail::samples, error);
            ASSERT_TRUE(clip) << error;
            EXPECT_EQ(clip->channels, 1) << file;
            EXPECT_EQ(clip->sample_rate, synth::kRate) << file;
            EXPECT_EQ(clip->frames(), soundmaker::render(sound, v).size()) << file;
            EXPECT_LE(made.size(), 320u * 1024u) << file;
        }
    }
    std::ifstream in(kSounds + "/index.json");
    // Stops here because parsing an unopened stream would throw and hide the plain message.
    ASSERT_TRUE(in) << "no index.json";
    EXPECT_EQ(nlohmann::json::parse(in), soundmaker::index());
}

TEST(SoundMaker, EverySoundIsAudibleLevelledAndSmall) {
    for (const auto& sound : soundmaker::catalogue()) {
        for (int v = 0; v < sound.variants; ++v) {
            auto s = soundmaker::render(sound, v);
            SCOPED_TRACE(soundmaker::file_name(sound, v));
            EXPECT_NEAR(loudness::integrated(s, 1, synth::kRate, soundmaker::kLoopedSeconds),
                        soundmaker::target_loudness(sound.kind), 1.0);
            EXPECT_LE(loudness::true_peak_db(s, 1), soundmaker::kTruePeakCeiling);
            if (!sound.loop) {
                EXPECT_EQ(s.back(), 0.f);  // ends without a click
            }
        }
    }
    // Variants of one sound differ.
    const auto* punch = soundmaker::find_sound("PunchHit");
    // The pointer is dereferenced on the next line, so a missing name has to end the test here.
    ASSERT_TRUE(punch);
    EXPECT_NE(soundmaker::render(*punch, 0), soundmaker::render(*punch, 1));
}

// The highest normalised correlation of two sounds, shifted up to 10 ms against each other.
double likeness(const std::vector<float>& a, const std::vector<float>& b) {
    // Only the length both sounds share is compared, and the energies below cover that same
    // stretch.
    const long n = long(std::min(a.size(), b.size()));
    double best = 0, ea = 0, eb = 0;
    for (long i = 0; i < n; ++i) ea += double(a[size_t(i)]) * a[size_t(i)];
    for (long i = 0; i < n; ++i) eb += double(b[size_t(i)]) * b[size_t(i)];
    // The shift is counted in samples, so 220 stands for 10 ms only near 22,050 samples a second.
    for (long lag = -220; lag <= 220; ++lag) {
        double sum = 0;
        // The start keeps i + lag from going below zero: at lag -220, i begins at 220 and reads b
        // from 0. The second condition does the same for the far end when lag is positive.
        for (long i = std::max(0l, -lag); i < n && i + lag < n; ++i)
            sum += double(a[size_t(i)]) * b[size_t(i + lag)];
        // The absolute value makes an inverted copy count as alike. The tiny term keeps two silent
        // sounds from dividing zero by zero; they score 0.
        best = std::max(best, std::fabs(sum) / std::sqrt(ea * eb + 1e-30));
    }
    return best;
}

// The shipped files as the game reads them: every file within 2 LU of its kind's loudness
// (looped) and under -1 dB true peak, the two light signals equally loud, variants that really
// differ, and swings at their loudest within 20 ms of the start.
TEST(SoundMaker, TheShippedSetHasOneLoudnessPerKind) {
    auto idx = soundmaker::index();
    std::map<std::string, double> level;
    for (const auto& [name, entry] : idx["sounds"].items()) {
        const std::string kind = entry["kind"];
        std::vector<std::vector<float>> variants;
        for (const auto& f : entry["files"]) {
            const std::string file = f.get<std::string>();
            std::string error;
            auto clip = AudioClip::read(kSounds + "/" + file, ClipDetail::samples, error);
            ASSERT_TRUE(clip) << error;
            const double lufs = loudness::integrated(clip->samples, clip->channels,
                                                     clip->sample_rate, soundmaker::kLoopedSeconds);
            const double tp = loudness::true_peak_db(clip->samples, clip->channels);
            EXPECT_NEAR(lufs, soundmaker::target_loudness(kind), 2.0)
                << file << " (" << kind << ")";
            EXPECT_LE(tp, soundmaker::kTruePeakCeiling) << file;
            // Each file of a sound overwrites the last, so the comparison after the loop uses the
            // final variant's loudness.
            level[name] = lufs;
            variants.push_back(clip->samples);
            if (name == "Whoosh") {
                // Loudest 10 ms window of the swing.
                const size_t w = size_t(clip->sample_rate) / 100;
                size_t loudest = 0;
                double most = 0;
                // Windows overlap by half, so a peak on the border of one lies well inside the
                // next.
                for (size_t at = 0; at + w <= clip->samples.size(); at += w / 2) {
                    double e = 0;
                    for (size_t i = at; i < at + w; ++i) e += clip->samples[i] * clip->samples[i];
                    // The strict comparison keeps the earliest of equally loud windows.
                    if (e > most) most = e, loudest = at;
                }
                // The window's middle is what counts. At 22,050 samples a second w is 220: a
                // window starting at 330 has its middle at 440, or 19.95 ms, and passes; the next,
                // at 440, gives 24.9 ms and fails.
                EXPECT_LE(double(loudest + w / 2) / clip->sample_rate, 0.020) << file;
            }
        }
        // Visits each pair once and never a sound with itself, which would score about 1. A sound
        // with a single file has no pairs.
        for (size_t a = 0; a < variants.size(); ++a)
            for (size_t b = a + 1; b < variants.size(); ++b)
                EXPECT_LT(likeness(variants[a], variants[b]), 0.8) << name << " " << a << " " << b;
    }
    EXPECT_NEAR(level["RedLight"], level["RedWarning"], 1.0);
}

TEST(SoundMaker, TheNamesTheGameAsksForExist) {
    auto idx = soundmaker::index();
    for (const char* name : {"EnemyDeath", "EnemyGroundPunchHit", "Drop", "DefendHit", "FootStep",
                             "ButtonStart", "Music"}) {
        // Must come before the lookups below, since indexing this non-const document with an
        // absent key would add a null entry.
        ASSERT_TRUE(idx["sounds"].contains(name)) << name;
        for (const auto& f : idx["sounds"][name]["files"]) {
            std::string error;
            EXPECT_TRUE(AudioClip::load(kSounds + "/" + f.get<std::string>(), 44100, error))
                << error;
        }
    }
    EXPECT_TRUE(idx["sounds"]["Music"]["loop"].get<bool>());
    // A level's music plays at least 45 s before it comes round again.
    for (const char* name : {"Music", "MusicCourse"}) {
        std::string error;
        auto clip =
            AudioClip::read(kSounds + "/" + idx["sounds"][name]["files"][0].get<std::string>(),
                            ClipDetail::length_only, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_GE(clip->length(), 45.f) << name;
    }
}

}  // namespace
}  // namespace recess::test
