#include "engine/audio/clip.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

namespace recess {

namespace {

// Ten minutes of stereo at 48 kHz in 32-bit samples; anything larger is not a game sound.
constexpr Sint64 kMaxWavBytes = 256ll * 1024 * 1024;

struct WavBuffer {
    Uint8* data = nullptr;
    ~WavBuffer() { SDL_FreeWAV(data); }
};

std::shared_ptr<const AudioClip> load(SDL_RWops* rw, const std::string& name, int sample_rate,
                                      std::string& error) {
    auto fail = [&](const std::string& why) {
        error = name + ": " + why;
        return nullptr;
    };
    if (!rw) return fail(std::string("cannot be opened (") + SDL_GetError() + ")");
    Sint64 size = SDL_RWsize(rw);
    if (size > kMaxWavBytes) {
        SDL_RWclose(rw);
        return fail("is " + std::to_string(size) + " bytes, more than a sound clip may hold");
    }
    if (sample_rate <= 0) {
        SDL_RWclose(rw);
        return fail("asked for a sample rate of " + std::to_string(sample_rate));
    }
    SDL_AudioSpec wav_format{};
    WavBuffer wav;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &wav_format, &wav.data, &length))
        return fail(std::string("is not a readable WAV file (") + SDL_GetError() + ")");
    if (wav_format.channels < 1) return fail("has no channels");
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
    size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(length);

    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->channels = out_channels;
    clip->sample_rate = sample_rate;
    size_t count = bytes / sizeof(float);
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

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::load_wav(const std::string& path, int sample_rate,
                                                     std::string& error) {
    return load(SDL_RWFromFile(path.c_str(), "rb"), path, sample_rate, error);
}

std::shared_ptr<const AudioClip> AudioClip::load_wav_memory(const void* data, size_t size,
                                                            const std::string& name,
                                                            int sample_rate, std::string& error) {
    if (!data || size == 0) {
        error = name + ": is empty";
        return nullptr;
    }
    if (size > size_t(kMaxWavBytes)) {
        error = name + ": is " + std::to_string(size) + " bytes, more than a sound clip may hold";
        return nullptr;
    }
    return load(SDL_RWFromConstMem(data, int(size)), name, sample_rate, error);
}

std::shared_ptr<const AudioClip> AudioClip::from_samples(std::string name, int channels,
                                                         int sample_rate,
                                                         std::vector<float> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = channels >= 2 ? 2 : 1;
    clip->sample_rate = sample_rate > 0 ? sample_rate : 44100;
    clip->samples = std::move(samples);
    clip->samples.resize(clip->samples.size() - clip->samples.size() % size_t(clip->channels));
    return clip;
}

}  // namespace recess
