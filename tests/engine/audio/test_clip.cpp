#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/audio/clip.h"
#include "engine/audio/mixer.h"
#include "engine/audio/ogg_pages.h"
#include "fixtures.h"
#include "tools/soundmaker/ogg_file.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace recess::test {
namespace {

TEST(AudioClip, ReadsMonoAndStereoAndResamplesToTheMixerRate) {
    TempDir dir;
    std::vector<float> mono(2205, 0.5f), stereo;
    for (int i = 0; i < 441; ++i) stereo.insert(stereo.end(), {0.25f, -0.25f});
    write_wav(dir.file("mono.wav"), mono, 22050);
    write_wav(dir.file("stereo.wav"), stereo, 44100, 2);

    std::string error;
    auto a = AudioClip::load(dir.file("mono.wav"), 44100, error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->channels, 1);
    EXPECT_EQ(a->sample_rate, 44100);
    EXPECT_NEAR(a->length(), 0.1f, 0.002f);
    EXPECT_NEAR(a->samples[a->frames() / 2], 0.5f, 0.01f);

    auto b = AudioClip::load(dir.file("stereo.wav"), 44100, error);
    ASSERT_TRUE(b) << error;
    EXPECT_EQ(b->channels, 2);
    EXPECT_EQ(b->frames(), 441u);
    EXPECT_NEAR(b->samples[100], 0.25f, 1e-4f);
    EXPECT_NEAR(b->samples[101], -0.25f, 1e-4f);
}

TEST(AudioClip, AFileIsDecodedOnceWhileItHoldsTheSameBytes) {
    TempDir dir;
    const std::string path = dir.file("hit.wav");
    write_wav(path, std::vector<float>(2205, 0.5f), 22050);
    std::string error;
    auto first = AudioClip::load(path, 44100, error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(AudioClip::load(path, 44100, error), first);
    auto other_rate = AudioClip::load(path, 22050, error);
    ASSERT_TRUE(other_rate) << error;
    EXPECT_NE(other_rate, first);
    EXPECT_EQ(other_rate->sample_rate, 22050);

    // Edited in place (same length, other samples): read afresh.
    write_wav(path, std::vector<float>(2205, -0.25f), 22050);
    auto edited = AudioClip::load(path, 44100, error);
    ASSERT_TRUE(edited) << error;
    EXPECT_NE(edited, first);
    EXPECT_NEAR(edited->samples[edited->frames() / 2], -0.25f, 0.01f);
    // Damaged afterwards: the error, not the sound it held before.
    write_bytes(path, {'h', 'e', 'l', 'l', 'o', '\n'});
    EXPECT_EQ(AudioClip::load(path, 44100, error), nullptr);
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
    write_bytes(dir.file("f.wav"), float_wav({0.5f, NAN, INFINITY, -1e30f, -0.5f}));
    std::string error;
    auto c = AudioClip::load(dir.file("f.wav"), 44100, error);
    ASSERT_TRUE(c) << error;
    ASSERT_EQ(c->frames(), 5u);
    EXPECT_FLOAT_EQ(c->samples[0], 0.5f);
    EXPECT_EQ(c->samples[1], 0.f);
    EXPECT_EQ(c->samples[2], 0.f);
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
    std::vector<uint8_t> empty_data(good.begin(), good.begin() + 44);
    set32(empty_data, 40, 0);
    std::vector<uint8_t> lying = good;
    set32(lying, 40, 0xFFFFFFF0u);  // claims 4 GiB in a 2 kB file
    std::vector<uint8_t> lying_chunk = good;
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
    for (const Case& c : cases) {
        write_bytes(dir.file(c.name), c.bytes);
        std::string error;
        EXPECT_EQ(AudioClip::load(dir.file(c.name), 44100, error), nullptr) << c.name;
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
        EXPECT_EQ(AudioClip::load_memory(c.bytes.data(), c.bytes.size(), c.name, 44100, error),
                  nullptr)
            << c.name;
    }
    std::string why;
    AudioClip::load_memory(lying.data(), lying.size(), "lying", 44100, why);
    EXPECT_NE(why.find("claims 4294967280 bytes of sound data"), std::string::npos) << why;
    AudioClip::load_memory(empty_data.data(), empty_data.size(), "empty", 44100, why);
    EXPECT_NE(why.find("holds no sound data"), std::string::npos) << why;
    std::string error;
    EXPECT_EQ(AudioClip::load(dir.file("missing.wav"), 44100, error), nullptr);
    EXPECT_NE(error.find("missing.wav"), std::string::npos) << error;
    EXPECT_EQ(AudioClip::load_memory(nullptr, 0, "nothing", 44100, error), nullptr);
    EXPECT_EQ(AudioClip::load_memory(good.data(), good.size(), "rate", 0, error), nullptr);
}

std::vector<float> tone(size_t frames) {
    std::vector<float> t(frames);
    for (size_t i = 0; i < frames; ++i) t[i] = 0.5f * std::sin(float(i) * 0.05f);
    return t;
}

std::vector<uint8_t> ogg_tone(size_t frames, int rate = 22050) {
    std::string error;
    auto bytes = soundmaker::ogg_bytes(tone(frames), rate, 0.3f, 7, error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
}

// An Ogg Vorbis file gives back exactly the frames it was made of (short ones and ones across
// many blocks alike), close to the samples, at its own rate; its length alone is read without
// decoding; and it is kept for the process like a WAV file.
TEST(AudioClip, ReadsOggVorbisFramesExactly) {
    TempDir dir;
    for (size_t frames : {size_t(1), size_t(100), size_t(2048), size_t(22050), size_t(100001)}) {
        const std::string path = dir.file("t" + std::to_string(frames) + ".ogg");
        write_bytes(path, ogg_tone(frames));
        std::string error;
        auto length = AudioClip::read(path, ClipDetail::length_only, error);
        auto full = AudioClip::read(path, ClipDetail::samples, error);
        ASSERT_TRUE(length && full) << error;
        EXPECT_FALSE(length->has_samples());
        EXPECT_EQ(length->frames(), frames);
        EXPECT_EQ(full->frames(), frames);
        EXPECT_EQ(full->sample_rate, 22050);
        EXPECT_EQ(full->channels, 1);
        if (frames < 2048) continue;
        const auto want = tone(frames);
        double error_energy = 0, energy = 0;
        for (size_t i = 0; i < frames; ++i) {
            error_energy += std::pow(double(full->samples[i]) - want[i], 2);
            energy += double(want[i]) * want[i];
        }
        EXPECT_GT(10 * std::log10(energy / error_energy), 20.0) << path;  // dB of signal to noise
        EXPECT_EQ(AudioClip::read(path, ClipDetail::samples, error), full);
        auto converted = AudioClip::load(path, 44100, error);
        ASSERT_TRUE(converted) << error;
        EXPECT_EQ(converted->sample_rate, 44100);
        EXPECT_EQ(converted->frames(), frames * 2);
    }
}

// Damaged Ogg files are refused by the length-only read and the full read alike, with a line
// naming the file and what is wrong; none is played as noise.
TEST(AudioClip, DamagedOggFilesGiveAnErrorNamingTheFile) {
    const auto good = ogg_tone(22050);
    auto flipped = [&](size_t at) {
        auto b = good;
        b[at] ^= 0x5a;
        return b;
    };
    auto cut = [&](size_t from, size_t to) {
        return std::vector<uint8_t>(good.begin() + long(from), good.begin() + long(to));
    };
    const size_t first_page = ogg_page_size(good.data(), good.size());
    // The comment header claims more comments than it holds; the page's checksum is made right.
    auto comments_overrun = good;
    {
        const size_t page2 = first_page;
        const size_t body = page2 + 27 + comments_overrun[page2 + 26];
        const size_t vendor = comments_overrun[body + 7];  // under 256 for our encoder's vendor
        comments_overrun[body + 11 + vendor] = 41;
        const size_t whole = ogg_page_size(&comments_overrun[page2], good.size() - page2);
        const uint32_t crc = ogg_page_crc(&comments_overrun[page2], whole);
        for (int i = 0; i < 4; ++i)
            comments_overrun[page2 + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
    }
    auto two_streams = good;
    two_streams.insert(two_streams.end(), good.begin(), good.end());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* refusal;
    };
    const Case cases[] = {
        {"magic_only.ogg", {'O', 'g', 'g', 'S'}, "is cut short (page 1"},
        {"first_page.ogg", cut(0, first_page), "is cut short (its last page is missing)"},
        {"headers_cut.ogg", cut(0, 400), "is cut short (page 2"},
        {"rate_hit.ogg", flipped(40), "page 1 is damaged"},
        {"setup_hit.ogg", flipped(200), "is damaged"},
        {"tail_cut.ogg", cut(0, good.size() - 100), "is cut short"},
        {"samples_hit.ogg", flipped(good.size() - 500), "is damaged"},
        {"no_first_page.ogg", cut(first_page, good.size()), "does not start a stream"},
        {"comments_overrun.ogg", comments_overrun, "more comments than it holds"},
        {"two_streams.ogg", two_streams, "goes on after its last page"},
        {"junk_between_pages.ogg",
         [&] {
             auto b = good;
             b.insert(b.begin() + long(first_page), 40, 'x');
             return b;
         }(),
         "page 2 is not an Ogg page"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        write_bytes(dir.file(c.name), c.bytes);
        for (ClipDetail detail : {ClipDetail::length_only, ClipDetail::samples}) {
            std::string error;
            EXPECT_EQ(AudioClip::read(dir.file(c.name), detail, error), nullptr) << c.name;
            EXPECT_EQ(error.rfind(dir.file(c.name) + ": ", 0), 0u) << error;
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        }
    }
}

// The frames the decoder gives out from the file's start to its end.
size_t decoded_frames(const std::string& path) {
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &code, nullptr);
    EXPECT_NE(v, nullptr) << path << ": decoder error " << code;
    if (!v) return 0;
    size_t frames = 0;
    for (int n; (n = stb_vorbis_get_frame_float(v, nullptr, nullptr)) > 0;) frames += size_t(n);
    stb_vorbis_close(v);
    return frames;
}

// A silent run reads a sound's length from its headers alone (the last page's position); for
// every shipped sound that is the length the decoder gives out to the stream's end.
TEST(AudioClip, AnOggFilesLengthFromItsHeadersIsItsDecodedLength) {
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(RECESS_CONTENT_DIR) + "/sounds")) {
        if (entry.path().extension() != ".ogg") continue;
        ++files;
        const std::string path = entry.path().string();
        std::string error;
        auto length = AudioClip::read(path, ClipDetail::length_only, error);
        ASSERT_TRUE(length) << error;
        EXPECT_FALSE(length->has_samples());
        EXPECT_EQ(length->frames(), decoded_frames(path)) << path;
    }
    EXPECT_GT(files, 0);
}

// The headers a length is read from, edited with their page's checksum made right: what they
// say wrongly is refused by both reads with a line naming the file; a last page that claims
// fewer frames than the stream holds is what both reads give.
TEST(AudioClip, AnOggFilesHeadersAreCheckedWithoutTheDecoder) {
    const auto good = ogg_tone(22050);
    const size_t id_body = 27 + size_t(good[26]);
    size_t last_page = 0;
    for (size_t at = 0; at < good.size(); at += ogg_page_size(&good[at], good.size() - at))
        last_page = at;
    auto edited = [&](size_t page, size_t at, std::vector<uint8_t> put) {
        auto b = good;
        std::copy(put.begin(), put.end(), b.begin() + long(at));
        const uint32_t crc = ogg_page_crc(&b[page], ogg_page_size(&b[page], b.size() - page));
        for (int i = 0; i < 4; ++i) b[page + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
        return b;
    };
    auto granule = [&](uint64_t g) {
        std::vector<uint8_t> v(8);
        for (int i = 0; i < 8; ++i) v[size_t(i)] = uint8_t(g >> (8 * i));
        return edited(last_page, last_page + 6, v);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* refusal;  // "" when it reads
        size_t frames;
    };
    const Case cases[] = {
        {"no_granule.ogg", granule(~uint64_t(0)), "gives no length on its last page", 0},
        {"negative_granule.ogg", granule(uint64_t(1) << 63), "gives no length", 0},
        {"zero_granule.ogg", granule(0), "holds no sound data", 0},
        {"too_long.ogg", granule(301 * 22050), "lasts 301 s", 0},
        {"huge_granule.ogg", granule(uint64_t(1) << 62), "a sound lasts at most", 0},
        {"shorter_granule.ogg", granule(22050 - 1000), "", 22050 - 1000},
        {"one_frame_granule.ogg", granule(1), "", 1},
        {"rate_1hz.ogg", edited(0, id_body + 12, {1, 0, 0, 0}), "plays at 1 Hz", 0},
        {"no_channels.ogg", edited(0, id_body + 11, {0}), "has no channels", 0},
        {"nine_channels.ogg", edited(0, id_body + 11, {9}), "has 9 channels", 0},
        {"version_1.ogg", edited(0, id_body + 7, {1}), "damaged Vorbis identification header", 0},
        {"blocks_swapped.ogg", edited(0, id_body + 28, {0x8b}),
         "damaged Vorbis identification header", 0},
        {"not_vorbis.ogg", edited(0, id_body + 1, {'V'}), "no Vorbis identification header", 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        write_bytes(path, c.bytes);
        for (ClipDetail detail : {ClipDetail::length_only, ClipDetail::samples}) {
            std::string error;
            auto clip = AudioClip::read(path, detail, error);
            if (*c.refusal) {
                EXPECT_EQ(clip, nullptr) << c.name;
                EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
                EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            } else {
                ASSERT_TRUE(clip) << c.name << ": " << error;
                EXPECT_EQ(clip->frames(), c.frames) << c.name;
            }
        }
    }
}

// A header with any rate, channel count and length over silent 8-bit samples.
std::vector<uint8_t> wav_with(uint32_t rate, uint16_t channels, uint32_t frames) {
    std::vector<uint8_t> b(44 + size_t(frames) * channels, 128);
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    std::memcpy(&b[0], "RIFF", 4);
    put(4, uint32_t(b.size() - 8), 4);
    std::memcpy(&b[8], "WAVEfmt ", 8);
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, channels, 2);
    put(24, rate, 4);
    put(28, rate * channels, 4);
    put(32, channels, 2);
    put(34, 8, 2);
    std::memcpy(&b[36], "data", 4);
    put(40, frames * channels, 4);
    return b;
}

// What a game clip can be: rates, channels and lengths on both sides of each bound; a refusal
// names the file and the bound, by the full read and by the length-only read alike.
TEST(AudioClip, FilesOutsideAGameClipsBoundsAreRefused) {
    struct Case {
        uint32_t rate;
        uint16_t channels;
        uint32_t frames;
        const char* refusal;  // "" when it reads
    };
    const Case cases[] = {
        {1, 1, 40000, "plays at 1 Hz"},
        {3999, 1, 4000, "plays at 3999 Hz"},
        {4000, 1, 4000, ""},
        {192000, 2, 1000, ""},
        {192001, 1, 1000, "plays at 192001 Hz"},
        {22050, 8, 100, ""},
        {22050, 9, 100, "has 9 channels"},
        {4000, 1, 4000 * 300, ""},
        {4000, 1, 4000 * 300 + 4000, "lasts 301 s"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string name = "r" + std::to_string(c.rate) + "c" + std::to_string(c.channels) +
                                 "f" + std::to_string(c.frames) + ".wav";
        auto bytes = wav_with(c.rate, c.channels, c.frames);
        write_bytes(dir.file(name), bytes);
        for (ClipDetail detail : {ClipDetail::length_only, ClipDetail::samples}) {
            std::string error;
            auto clip = AudioClip::read(dir.file(name), detail, error);
            if (*c.refusal) {
                EXPECT_EQ(clip, nullptr) << name;
                EXPECT_NE(error.find(name), std::string::npos) << error;
                EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            } else {
                ASSERT_TRUE(clip) << error;
                EXPECT_EQ(clip->frames(), c.frames) << name;
                EXPECT_EQ(clip->sample_rate, int(c.rate));
                EXPECT_EQ(clip->channels, c.channels >= 2 ? 2 : 1);
                EXPECT_EQ(clip->has_samples(), detail == ClipDetail::samples) << name;
            }
        }
        // Converted to the mixer's rate, a clip takes its length at that rate and no more.
        std::string error;
        auto converted = AudioClip::load_memory(bytes.data(), bytes.size(), name, 44100, error);
        if (*c.refusal) {
            EXPECT_EQ(converted, nullptr) << name;
        } else {
            ASSERT_TRUE(converted) << error;
            const double want = std::ceil(double(c.frames) * 44100.0 / double(c.rate));
            EXPECT_EQ(double(converted->samples.capacity()), want * converted->channels) << name;
        }
    }
}

// A length-only read decodes nothing, gives the length a full read gives, and still sees a
// sound's header damage.
TEST(AudioClip, ALengthOnlyReadDecodesNothing) {
    TempDir dir;
    std::vector<float> tone(22050);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(float(i) * 0.1f);
    write_wav(dir.file("tone.wav"), tone, 22050);
    std::string error;
    auto length = AudioClip::read(dir.file("tone.wav"), ClipDetail::length_only, error);
    auto full = AudioClip::read(dir.file("tone.wav"), ClipDetail::samples, error);
    ASSERT_TRUE(length && full) << error;
    EXPECT_FALSE(length->has_samples());
    EXPECT_EQ(length->frames(), 22050u);
    EXPECT_EQ(full->frames(), 22050u);
    EXPECT_FLOAT_EQ(length->length(), 1.f);
    EXPECT_EQ(full->sample_rate, 22050);  // kept at the file's own rate: nothing converted
    EXPECT_NEAR(full->samples[100], tone[100], 1e-4f);
}

// A long sound decoded a slice at a time ends with the very samples of a whole read; until then
// the samples past what is decoded are silence, and a voice playing it waits there rather than
// skipping ahead, then goes on from where it waited.
TEST(ClipStream, FillsSliceBySliceAndAVoiceWaitsForIt) {
    TempDir dir;
    const size_t frames = 100001;
    write_bytes(dir.file("long.ogg"), ogg_tone(frames));
    std::string error;
    auto whole = AudioClip::read(dir.file("long.ogg"), ClipDetail::samples, error);
    auto stream = ClipStream::open(dir.file("long.ogg"), error);
    ASSERT_TRUE(whole && stream) << error;
    auto clip = stream->clip();
    EXPECT_EQ(clip->frames(), frames);  // the length is known before anything is decoded
    EXPECT_EQ(clip->ready_frames(), 0u);
    ASSERT_TRUE(stream->step(4000, error)) << error;
    const size_t ready = clip->ready_frames();
    EXPECT_GE(ready, 4000u);
    EXPECT_LT(ready, 4000u + 4096u);  // a slice is what was asked for and the rest of a block
    EXPECT_FALSE(stream->done());
    EXPECT_EQ(clip->samples[ready], 0.f);

    Mixer m(22050);
    VoiceSettings v;
    v.clip = clip;
    const VoiceHandle h = m.play(v);
    std::vector<float> out(2 * 8192);
    m.mix(out.data(), 8192);  // more than is decoded
    const double waited_at = m.playhead(h);
    EXPECT_TRUE(m.playing(h));
    EXPECT_NEAR(waited_at * 22050, double(ready - 1), 1.0);
    EXPECT_EQ(out[2 * 8191], 0.f);
    EXPECT_NE(out[2 * 100], 0.f);

    int steps = 1;
    for (; !stream->done() && steps < 100; ++steps) ASSERT_TRUE(stream->step(4000, error)) << error;
    EXPECT_TRUE(stream->done());
    EXPECT_GT(steps, 20);
    EXPECT_EQ(clip->ready_frames(), frames);
    EXPECT_EQ(clip->samples, whole->samples);
    m.mix(out.data(), 64);
    EXPECT_NEAR(m.playhead(h), waited_at + 64.0 / 22050, 1e-6);
    EXPECT_FLOAT_EQ(out[0], clip->samples[ready - 1]);

    // What a stream cannot open is refused as a read is, naming the file; a WAV file is in whole.
    auto damaged = ogg_tone(22050);
    damaged[damaged.size() - 500] ^= 0x5a;
    write_bytes(dir.file("damaged.ogg"), damaged);
    for (const char* name : {"damaged.ogg", "missing.ogg"}) {
        error.clear();
        EXPECT_EQ(ClipStream::open(dir.file(name), error), nullptr) << name;
        EXPECT_EQ(error.rfind(dir.file(name) + ": ", 0), 0u) << error;
    }
    write_wav(dir.file("tone.wav"), tone(22050), 22050);
    auto wav = ClipStream::open(dir.file("tone.wav"), error);
    ASSERT_TRUE(wav) << error;
    EXPECT_TRUE(wav->done());
    EXPECT_EQ(wav->clip()->ready_frames(), 22050u);
}

}  // namespace
}  // namespace recess::test
