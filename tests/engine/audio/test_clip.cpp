/*
 * Checks how AudioClip turns WAV data into float samples at the mixer's rate. Each test writes its
 * files into a TempDir, loads them with load_wav and looks at the samples, or at the null result
 * and the error text. Comparing the returned pointers shows whether a file was decoded again or an
 * earlier clip was handed out. Damaged files are made by patching single header fields of a good
 * one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/audio/clip.h"
#include "fixtures.h"

namespace recess::test {
namespace {

TEST(AudioClip, ReadsMonoAndStereoAndResamplesToTheMixerRate) {
    TempDir dir;
    // 2205 frames at 22050 per second last 0.1 s. After resampling to 44100 the clip has about
    // 4410 frames but must keep that length.
    std::vector<float> mono(2205, 0.5f), stereo;
    // Adds 441 left and right pairs, 882 numbers in all, which count as 441 frames.
    for (int i = 0; i < 441; ++i) stereo.insert(stereo.end(), {0.25f, -0.25f});
    write_wav(dir.file("mono.wav"), mono, 22050);
    write_wav(dir.file("stereo.wav"), stereo, 44100, 2);

    std::string error;
    auto a = AudioClip::load_wav(dir.file("mono.wav"), 44100, error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->channels, 1);
    EXPECT_EQ(a->sample_rate, 44100);
    EXPECT_NEAR(a->length(), 0.1f, 0.002f);
    // Taken from the middle, as a resampler may bend the values near the two ends.
    EXPECT_NEAR(a->samples[a->frames() / 2], 0.5f, 0.01f);

    auto b = AudioClip::load_wav(dir.file("stereo.wav"), 44100, error);
    ASSERT_TRUE(b) << error;
    EXPECT_EQ(b->channels, 2);
    EXPECT_EQ(b->frames(), 441u);
    // Stereo samples are interleaved: index 100 is the left side of frame 50 and 101 its right
    // side.
    EXPECT_NEAR(b->samples[100], 0.25f, 1e-4f);
    EXPECT_NEAR(b->samples[101], -0.25f, 1e-4f);
}

TEST(AudioClip, AFileIsDecodedOnceWhileItHoldsTheSameBytes) {
    TempDir dir;
    const std::string path = dir.file("hit.wav");
    write_wav(path, std::vector<float>(2205, 0.5f), 22050);
    std::string error;
    auto first = AudioClip::load_wav(path, 44100, error);
    ASSERT_TRUE(first) << error;
    // Compares pointers, so equal sound in a second clip would not do. As first is still held, no
    // newer clip can take its address by chance.
    EXPECT_EQ(AudioClip::load_wav(path, 44100, error), first);
    auto other_rate = AudioClip::load_wav(path, 22050, error);
    ASSERT_TRUE(other_rate) << error;
    // The rate belongs to what identifies a decoded clip: the same bytes at 22050 need a clip of
    // their own.
    EXPECT_NE(other_rate, first);
    EXPECT_EQ(other_rate->sample_rate, 22050);

    // Edited in place (same length, other samples): read afresh.
    write_wav(path, std::vector<float>(2205, -0.25f), 22050);
    auto edited = AudioClip::load_wav(path, 44100, error);
    ASSERT_TRUE(edited) << error;
    EXPECT_NE(edited, first);
    EXPECT_NEAR(edited->samples[edited->frames() / 2], -0.25f, 0.01f);
    // Damaged afterwards: the error, not the sound it held before.
    write_bytes(path, {'h', 'e', 'l', 'l', 'o', '\n'});
    EXPECT_EQ(AudioClip::load_wav(path, 44100, error), nullptr);
    EXPECT_NE(error.find("hit.wav"), std::string::npos) << error;
}

// A 32-bit float WAV, which may hold numbers no sound has.
std::vector<uint8_t> float_wav(const std::vector<float>& samples) {
    // Twice as many 16-bit samples take up the same space as the floats, so the sizes in the
    // header are already right: 5 floats need 20 bytes, as do 10 int16_t.
    auto b = soundmaker::wav_bytes(std::vector<int16_t>(samples.size() * 2), 44100);
    uint16_t format = 3, bits = 32, align = 4;
    uint32_t rate_bytes = 44100 * 4;
    // Overwrites the format tag (3 means float), bytes per second, bytes per frame and bits per
    // sample, then the sound data from byte 44. memcpy uses the machine's byte order, so this
    // needs a little-endian one, as WAV is.
    std::memcpy(&b[20], &format, 2);
    std::memcpy(&b[28], &rate_bytes, 4);
    std::memcpy(&b[32], &align, 2);
    std::memcpy(&b[34], &bits, 2);
    std::memcpy(&b[44], samples.data(), samples.size() * 4);
    return b;
}

TEST(AudioClip, NonFiniteSamplesBecomeSilence) {
    TempDir dir;
    // The file already has the mixer's rate, so no resampling spreads the bad values into their
    // neighbours and each can be checked by index.
    write_bytes(dir.file("f.wav"), float_wav({0.5f, NAN, INFINITY, -1e30f, -0.5f}));
    std::string error;
    auto c = AudioClip::load_wav(dir.file("f.wav"), 44100, error);
    ASSERT_TRUE(c) << error;
    ASSERT_EQ(c->frames(), 5u);
    EXPECT_FLOAT_EQ(c->samples[0], 0.5f);
    EXPECT_EQ(c->samples[1], 0.f);
    EXPECT_EQ(c->samples[2], 0.f);
    // A finite but absurd value need not become silence; it only has to be held to -4 or above.
    EXPECT_GE(c->samples[3], -4.f);
    EXPECT_FLOAT_EQ(c->samples[4], -0.5f);
}

TEST(AudioClip, BadFilesGiveAnErrorNamingTheFile) {
    TempDir dir;
    auto good = soundmaker::wav_bytes(std::vector<int16_t>(1000, 100), 22050);
    std::vector<uint8_t> wrong_format = good;
    wrong_format[20] = 0x55;  // a compressed format SDL does not read
    std::vector<uint8_t> no_channels = good;
    no_channels[22] = 0;
    // The sound maker writes "fmt " at 12 and "data" at 36, its size at 40.
    auto set32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
    };
    // Keeps just the 44 header bytes and sets the data size to 0, so the header is consistent but
    // there is nothing to play.
    std::vector<uint8_t> empty_data(good.begin(), good.begin() + 44);
    set32(empty_data, 40, 0);
    std::vector<uint8_t> lying = good;
    set32(lying, 40, 0xFFFFFFF0u);  // claims 4 GiB in a 2 kB file
    std::vector<uint8_t> lying_chunk = good;
    // Bytes 16 to 19 hold the length of the format chunk, which now reaches far past the end of
    // the file.
    set32(lying_chunk, 16, 0x7FFFFFFFu);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty.wav", {}},
        {"text.wav", {'h', 'e', 'l', 'l', 'o', '\n'}},
        {"header_only.wav", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"wrong_format.wav", wrong_format},
        {"no_channels.wav", no_channels},
        {"empty_data.wav", empty_data},
        {"lying_header.wav", lying},
        {"lying_chunk.wav", lying_chunk},
    };
    // Each case goes through both ways of loading, from the file and from memory, and both must
    // return null.
    for (const Case& c : cases) {
        write_bytes(dir.file(c.name), c.bytes);
        std::string error;
        EXPECT_EQ(AudioClip::load_wav(dir.file(c.name), 44100, error), nullptr) << c.name;
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
        EXPECT_EQ(AudioClip::load_wav_memory(c.bytes.data(), c.bytes.size(), c.name, 44100, error),
                  nullptr)
            << c.name;
    }
    std::string why;
    AudioClip::load_wav_memory(lying.data(), lying.size(), "lying", 44100, why);
    // 4294967280 is 0xFFFFFFF0, the size patched in above, so the message must quote the header's
    // claim and not the real size.
    EXPECT_NE(why.find("claims 4294967280 bytes of sound data"), std::string::npos) << why;
    AudioClip::load_wav_memory(empty_data.data(), empty_data.size(), "empty", 44100, why);
    EXPECT_NE(why.find("holds no sound data"), std::string::npos) << why;
    std::string error;
    EXPECT_EQ(AudioClip::load_wav(dir.file("missing.wav"), 44100, error), nullptr);
    EXPECT_NE(error.find("missing.wav"), std::string::npos) << error;
    EXPECT_EQ(AudioClip::load_wav_memory(nullptr, 0, "nothing", 44100, error), nullptr);
    // The bytes are good here; the target rate of 0 alone must make the load fail.
    EXPECT_EQ(AudioClip::load_wav_memory(good.data(), good.size(), "rate", 0, error), nullptr);
}

}  // namespace
}  // namespace recess::test
