// libFuzzer target over sound files: any bytes go through the WAV reader as the game reads them
// (length only, samples at the file's rate, converted to the mixer's rate), and what it accepts
// is played through a mixer with the master limiter.
//   make fuzz                   # runs this after the loader's target
//   build-fuzz/tools/fuzz/fuzz_wav CORPUS_DIR -max_total_time=60
// An empty corpus folder is filled with the shipped sounds first.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/audio/mixer.h"

namespace fs = std::filesystem;
using recess::AudioClip;
using recess::ClipDetail;

namespace {

void make_seeds(const fs::path& corpus) {
    int n = 0;
    for (auto& e : fs::directory_iterator(fs::path(RECESS_CONTENT_DIR) / "sounds")) {
        // Short files only: a seed is worth more as a shape than as length.
        if (e.path().extension() != ".wav" || fs::file_size(e.path()) > 64 * 1024) continue;
        fs::copy_file(e.path(), corpus / e.path().filename(), fs::copy_options::skip_existing);
        ++n;
    }
    std::fprintf(stderr, "fuzz_wav: %d seeds from the shipped sounds in %s\n", n, corpus.c_str());
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_wav: %s\n", what);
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto length =
        AudioClip::read_wav_memory(data, size, "fuzz.wav", ClipDetail::length_only, error);
    auto clip = AudioClip::read_wav_memory(data, size, "fuzz.wav", ClipDetail::samples, error);
    if (bool(length) != bool(clip)) fail("a length-only read and a full read disagree");
    if (!clip) {
        if (error.rfind("fuzz.wav: ", 0) != 0) fail("an error line that does not name the file");
        return 0;
    }
    if (length->frames() != clip->frames() || length->sample_rate != clip->sample_rate)
        fail("the length-only read gives another length");
    if (clip->sample_rate < recess::ClipBounds::kMinRate ||
        clip->sample_rate > recess::ClipBounds::kMaxRate || clip->frames() == 0)
        fail("a clip outside the bounds was accepted");
    // The conversion's memory follows the result: at most the clip at the new rate.
    auto converted = AudioClip::load_wav_memory(data, size, "fuzz.wav", 48000, error);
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
