// libFuzzer target over sound files: any bytes go through the sound reader as the game reads
// them (length only, samples at the file's rate, converted to the mixer's rate), and what it
// accepts is played through a mixer with the master limiter. Built twice: fuzz_wav seeds and
// names its inputs as WAV files; fuzz_ogg as Ogg Vorbis files, and stamps every whole page's
// checksum before the read, so that mutations get past the page check into the decoder.
//   make fuzz                   # runs both after the loader's target
//   build-fuzz/tools/fuzz/fuzz_ogg CORPUS_DIR -max_total_time=60
// An empty corpus folder is filled with the shipped sounds of its kind first.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/audio/mixer.h"
#include "engine/audio/ogg_pages.h"

namespace fs = std::filesystem;
using recess::AudioClip;
using recess::ClipDetail;

namespace {

#if RECESS_FUZZ_OGG
constexpr const char* kTarget = "fuzz_ogg";
constexpr const char* kExtension = ".ogg";
#else
constexpr const char* kTarget = "fuzz_wav";
constexpr const char* kExtension = ".wav";
#endif
const std::string kName = std::string("fuzz") + kExtension;

#if !RECESS_FUZZ_OGG
// The start of a decoded sound as a 16-bit WAV file: the sounds ship as Ogg files only.
std::vector<uint8_t> wav_seed(const AudioClip& clip) {
    const size_t samples = std::min<size_t>(clip.samples.size(), 8000);
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    put(uint32_t(36 + samples * 2), 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(uint32_t(clip.channels), 2);
    put(uint32_t(clip.sample_rate), 4);
    put(uint32_t(clip.sample_rate * clip.channels * 2), 4);
    put(uint32_t(clip.channels * 2), 2);
    put(16, 2);
    tag("data");
    put(uint32_t(samples * 2), 4);
    for (size_t i = 0; i < samples; ++i)
        put(uint32_t(int32_t(std::lround(std::clamp(clip.samples[i], -1.f, 1.f) * 32767))), 2);
    return b;
}
#endif

void make_seeds(const fs::path& corpus) {
    int n = 0;
    for (auto& e : fs::directory_iterator(fs::path(RECESS_CONTENT_DIR) / "sounds")) {
        // Short files only: a seed is worth more as a shape than as length.
        if (e.path().extension() != ".ogg" || fs::file_size(e.path()) > 64 * 1024) continue;
        const fs::path seed = corpus / e.path().filename().replace_extension(kExtension);
#if RECESS_FUZZ_OGG
        fs::copy_file(e.path(), seed, fs::copy_options::skip_existing);
#else
        std::string error;
        auto clip = AudioClip::read(e.path().string(), ClipDetail::samples, error);
        if (!clip) continue;
        const auto bytes = wav_seed(*clip);
        std::ofstream(seed, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
#endif
        ++n;
    }
    std::fprintf(stderr, "%s: %d seeds from the shipped sounds in %s\n", kTarget, n,
                 corpus.c_str());
}

void fail(const char* what) {
    std::fprintf(stderr, "%s: %s\n", kTarget, what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i) {
        const char* a = (*argv)[i];
        if (a[0] == '-') continue;
        if (fs::is_directory(a) && fs::is_empty(a)) make_seeds(a);
        break;
    }
    return 0;
}

// Every whole page gets the checksum of its bytes.
std::vector<uint8_t> stamped(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out(data, data + size);
    for (size_t at = 0; at < size;) {
        const size_t whole = recess::ogg_page_size(out.data() + at, size - at);
        if (whole == 0) break;
        const uint32_t crc = recess::ogg_page_crc(out.data() + at, whole);
        for (int i = 0; i < 4; ++i) out[at + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
        at += whole;
    }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t input_size) {
#if RECESS_FUZZ_OGG
    const std::vector<uint8_t> bytes = stamped(input, input_size);
    const uint8_t* data = bytes.data();
    const size_t size = bytes.size();
#else
    const uint8_t* data = input;
    const size_t size = input_size;
#endif
    std::string error;
    auto length = AudioClip::read_memory(data, size, kName, ClipDetail::length_only, error);
    auto clip = AudioClip::read_memory(data, size, kName, ClipDetail::samples, error);
    if (clip && !length) fail("a full read accepted what the length-only read refused");
#if !RECESS_FUZZ_OGG
    // A WAV file's header says all; an Ogg file's audio packets are only seen by decoding them.
    if (length && !clip) fail("a length-only read and a full read disagree");
#endif
    if (!clip) {
        if (error.rfind(kName + ": ", 0) != 0) fail("an error line that does not name the file");
        return 0;
    }
    if (length->frames() != clip->frames() || length->sample_rate != clip->sample_rate)
        fail("the length-only read gives another length");
    if (clip->sample_rate < recess::ClipBounds::kMinRate ||
        clip->sample_rate > recess::ClipBounds::kMaxRate || clip->frames() == 0)
        fail("a clip outside the bounds was accepted");
    // The conversion's memory follows the result: at most the clip at the new rate.
    auto converted = AudioClip::load_memory(data, size, kName, 48000, error);
    if (!converted) fail("a readable clip could not be converted");
    const double ratio = 48000.0 / clip->sample_rate;
    if (double(converted->frames()) > double(clip->frames()) * ratio + 2)
        fail("the converted clip is longer than the original");

    recess::Mixer mixer(44100, 4);
    mixer.set_limiter({});
    recess::VoiceSettings v;
    v.clip = clip;
    v.volume = 4;
    for (int i = 0; i < 3; ++i) mixer.play(v);
    std::vector<float> out(2 * 256);
    for (int block = 0; block < 4; ++block) {
        mixer.mix(out.data(), 256);
        for (float s : out)
            if (!(std::fabs(s) <= 0.8913f)) fail("the mix went past the limiter's ceiling");
    }
    return 0;
}
