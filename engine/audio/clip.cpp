/*
 * Turns WAV data into clips of 32-bit float samples, mono or stereo, at the sample rate the caller
 * asks for. A file is read whole and looked up by path, rate and content in a process-wide cache;
 * on a miss, load() checks the chunks, lets SDL decode and convert, and tidies the samples. Data
 * already in memory goes straight to load() without the cache. Failures return null and put the
 * reason in error, which success leaves untouched.
 */
#include "engine/audio/clip.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace recess {

namespace {

// Ten minutes of stereo at 48 kHz in 32-bit samples; anything larger is not a game sound.
constexpr Sint64 kMaxWavBytes = 256ll * 1024 * 1024;

// Frees SDL's buffer on every way out of load(), including the many early failures. SDL accepts a
// null pointer here.
struct WavBuffer {
    Uint8* data = nullptr;
    ~WavBuffer() { SDL_FreeWAV(data); }
};

// Reads a little-endian number on any machine: the bytes 10 27 00 00 in hex give 10000. Widening
// each byte before the shift keeps a high top byte from overflowing a signed int.
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Walks the file's chunks before SDL sees it: SDL trusts a header's sizes and would allocate
// what a damaged one claims, and an empty data chunk gives it nothing to hand back.
std::string check_chunks(const uint8_t* data, size_t size) {
    // The length test comes first, so the comparisons never read past the end of a short file.
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return "is not a WAV file (no RIFF/WAVE header)";
    bool fmt = false;
    // The loop condition guarantees a full 8-byte chunk header, which also keeps the subtraction
    // for left from wrapping below zero.
    for (size_t at = 12; at + 8 <= size;) {
        uint32_t length = le32(data + at + 4);
        size_t left = size - at - 8;
        if (std::memcmp(data + at, "fmt ", 4) == 0) fmt = true;
        if (std::memcmp(data + at, "data", 4) == 0) {
            if (!fmt) return "has its sound data before its format";
            if (length == 0) return "holds no sound data";
            if (length > left)
                return "claims " + std::to_string(length) + " bytes of sound data but holds " +
                       std::to_string(left);
            // An empty string means the data is acceptable. Chunks after the sound data are not
            // examined.
            return "";
        }
        if (length > left)
            return "has a chunk claiming " + std::to_string(length) + " bytes but only " +
                   std::to_string(left) + " follow";
        // Chunks are padded to an even size: one of 5 bytes moves on by 8 + 5 + 1 = 14. The length
        // was checked against the remaining bytes just above, so the position cannot run far past
        // the end.
        at += 8 + size_t(length) + (length & 1);
    }
    return fmt ? "holds no sound data" : "has no format chunk";
}

std::shared_ptr<const AudioClip> load(const uint8_t* bytes, size_t size, const std::string& name,
                                      int sample_rate, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = name + ": " + why;
        return nullptr;
    };
    // Besides limiting memory, this bound makes the casts of size to int further down lossless.
    if (size > size_t(kMaxWavBytes))
        return fail("is " + std::to_string(size) + " bytes, more than a sound clip may hold");
    if (sample_rate <= 0) return fail("asked for a sample rate of " + std::to_string(sample_rate));
    if (!bytes || size == 0) return fail("is empty");
    if (std::string why = check_chunks(bytes, size); !why.empty()) return fail(why);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
    if (!rw) return fail(std::string("cannot be read (") + SDL_GetError() + ")");
    SDL_AudioSpec wav_format{};
    WavBuffer wav;
    Uint32 length = 0;
    // The 1 tells SDL to close rw itself, on failure as well, so no path here has to.
    if (!SDL_LoadWAV_RW(rw, 1, &wav_format, &wav.data, &length))
        return fail(std::string("is not a readable WAV file (") + SDL_GetError() + ")");
    if (wav_format.channels < 1) return fail("has no channels");
    if (!wav.data || length == 0) return fail("holds no sound data");
    // Mono stays mono; anything with two or more channels becomes stereo.
    int out_channels = wav_format.channels >= 2 ? 2 : 1;

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav_format.format, wav_format.channels, wav_format.freq,
                          AUDIO_F32SYS, out_channels, sample_rate) < 0)
        return fail(std::string("cannot be converted (") + SDL_GetError() + ")");
    // SDL converts in place in a buffer len_mult times the input.
    std::vector<Uint8> work(size_t(length) * size_t(cvt.len_mult > 0 ? cvt.len_mult : 1) + 16);
    std::memcpy(work.data(), wav.data, length);
    cvt.buf = work.data();
    cvt.len = int(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
        return fail(std::string("cannot be converted (") + SDL_GetError() + ")");
    // When the format already matches, no conversion runs and len_cvt holds no result, so the
    // input length is used.
    size_t out_bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(length);

    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->channels = out_channels;
    clip->sample_rate = sample_rate;
    size_t count = out_bytes / sizeof(float);
    // Drops an incomplete last frame. For stereo, 1001 floats become 1000, so left and right
    // always come in pairs.
    count -= count % size_t(out_channels);
    clip->samples.resize(count);
    std::memcpy(clip->samples.data(), work.data(), count * sizeof(float));
    // A float file may carry NaN or huge values; one such sample would poison the whole mix.
    for (float& s : clip->samples)
        if (!std::isfinite(s))
            s = 0;
        else if (s > 4.f)
            s = 4.f;
        else if (s < -4.f)
            s = -4.f;
    return clip;
}

// Decoding and resampling a sound costs far more than reading its file, and every World of a
// process (the balance report's runs, tests, benchmarks) asks for the same sounds. A decoded
// clip is kept for the process under its path and rate, and given out again while the file
// holds the same bytes; an edited file is decoded afresh.
class DecodedClips {
  public:
    std::shared_ptr<const AudioClip> find(const std::string& key, size_t size, size_t hash) {
        std::lock_guard lock(mutex_);
        auto it = clips_.find(key);
        // Size and hash must both match the bytes just read. A mismatch counts as a miss, and the
        // following keep() replaces the outdated entry.
        if (it == clips_.end() || it->second.size != size || it->second.hash != hash)
            return nullptr;
        return it->second.clip;
    }
    void keep(const std::string& key, size_t size, size_t hash,
              std::shared_ptr<const AudioClip> clip) {
        std::lock_guard lock(mutex_);
        // Overwrites any entry under the key. Clips already handed out stay alive through their
        // shared pointers.
        clips_[key] = {size, hash, std::move(clip)};
    }

  private:
    struct Entry {
        size_t size = 0;
        size_t hash = 0;
        std::shared_ptr<const AudioClip> clip;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> clips_;
};

DecodedClips& decoded_clips() {
    // Created on first use, and the language makes that initialisation thread-safe.
    static DecodedClips clips;
    return clips;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::load_wav(const std::string& path, int sample_rate,
                                                     std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = path + ": cannot be opened";
        return nullptr;
    }
    // The stream was opened at its end, so the position is the file's size; the seek below returns
    // to the start before reading.
    std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxWavBytes) {
        error = path + ": is " + std::to_string(size) + " bytes, more than a sound clip may hold";
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    // An empty file skips the read and is reported by load() as empty.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = path + ": cannot be read";
        return nullptr;
    }
    // The rate is part of the key because the stored samples are already resampled to it.
    const std::string key = path + '\n' + std::to_string(sample_rate);
    const size_t hash = std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The file is still read and hashed on each call, since that is how an edit is noticed; only
    // the decoding is saved.
    if (auto known = decoded_clips().find(key, bytes.size(), hash)) return known;
    auto clip = load(bytes.data(), bytes.size(), path, sample_rate, error);
    // Failures are not kept, so a later call tries the file again.
    if (clip) decoded_clips().keep(key, bytes.size(), hash, clip);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::load_wav_memory(const void* data, size_t size,
                                                            const std::string& name,
                                                            int sample_rate, std::string& error) {
    return load(static_cast<const uint8_t*>(data), size, name, sample_rate, error);
}

std::shared_ptr<const AudioClip> AudioClip::from_samples(std::string name, int channels,
                                                         int sample_rate,
                                                         std::vector<float> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // Forces the arguments into the ranges load() produces: one or two channels and a positive
    // rate.
    clip->channels = channels >= 2 ? 2 : 1;
    clip->sample_rate = sample_rate > 0 ? sample_rate : 44100;
    clip->samples = std::move(samples);
    // Cuts an incomplete last frame, as load() does: five stereo samples become four.
    clip->samples.resize(clip->samples.size() - clip->samples.size() % size_t(clip->channels));
    return clip;
}

}  // namespace recess
