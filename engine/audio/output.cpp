/*
 * Runs one mixer from one of two clocks: SDL's thread calls fill() once a device is open;
 * otherwise pump() turns the caller's seconds into frames. The mutex guards the mixer and the
 * recording target. An open is tried at most once, and a failed try clears waiting_, so pump()
 * takes over and voices still end.
 */
#include "engine/audio/output.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace recess {

namespace {

void SDLCALL feed(void* self, Uint8* stream, int len) {
    // SDL counts bytes and a stereo float frame has 8 of them, so 4096 bytes are 512 frames.
    static_cast<AudioOutput*>(self)->fill(reinterpret_cast<float*>(stream),
                                          len / int(2 * sizeof(float)));
}

}  // namespace

// Members are set in the order they are declared: mixer_ reads the parameter before it is moved
// from, and mix_offline_ comes after the move, so it must read options_.
AudioOutput::AudioOutput(AudioOutputOptions options)
    : mixer_(options.sample_rate, options.max_voices),
      options_(std::move(options)),
      mix_offline_(options_.mix_offline) {
    mixer_.set_limiter({});
    if (mix_offline_) {
        say("audio: mixing offline, without an output device");
        return;
    }
    if (!options_.open_device) {
        say("audio: no output device asked for; sounds are mixed silently");
        return;
    }
    waiting_ = true;
    if (!options_.open_later) open_device();
}

void AudioOutput::say(const std::string& line) {
    if (options_.info) options_.info(line);
}

void AudioOutput::open_device() {
    if (!waiting_) return;
    waiting_ = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        say(std::string("audio: no sound system (") + SDL_GetError() +
            "); sounds are mixed silently");
        return;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = mixer_.sample_rate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // A size outside 1 to 8192 falls back to 1024, which also keeps the cast to Uint16 from
    // wrapping.
    want.samples =
        Uint16(options_.buffer_frames > 0 && options_.buffer_frames <= 8192 ? options_.buffer_frames
                                                                            : 1024);
    want.callback = feed;
    want.userdata = this;
    // No changes allowed: SDL converts to the hardware's format, so the mixer's rate holds.
    const uint32_t device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        say(std::string("audio: no output device (") + SDL_GetError() +
            "); sounds are mixed silently");
        // Given back here with the flag cleared, so the destructor does not quit the subsystem a
        // second time.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return;
    }
    device_ = device;
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "?";
    say("audio: output through '" + driver_ + "' at " + std::to_string(mixer_.sample_rate()) +
        " Hz");
    // SDL opens a device paused; callbacks start asking for sound from here on.
    SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
    // Closing waits for a running callback, so the mixer outlives the device thread.
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::pump(double seconds) {
    // A device on its way keeps the voices where they are: they start when it is heard.
    if (device_ || waiting_ || !(seconds > 0)) return;
    // The fraction of a frame is carried to the next call, so short steps do not lose time: at
    // 44100 Hz, 0.0005 s is 22.05 frames, of which 22 are used and 0.05 stays.
    pending_frames_ += seconds * mixer_.sample_rate();
    double whole = std::floor(pending_frames_);
    pending_frames_ -= whole;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!mix_offline_) {
        // The cap keeps the conversion to int in range.
        mixer_.advance(int(std::min(whole, 1e9)));
        return;
    }
    // A stall of many seconds is mixed in blocks, never held in one buffer.
    for (double left = std::min(whole, 1e9); left > 0;) {
        int frames = int(std::min(left, 4096.0));
        scratch_.resize(size_t(frames) * 2);
        mixer_.mix(scratch_.data(), frames);
        if (record_) record_->insert(record_->end(), scratch_.begin(), scratch_.end());
        left -= frames;
    }
}

// The vector stays the caller's and must live until another target or null is set. The lock keeps
// a switch from falling between the blocks of one pump().
void AudioOutput::record(std::vector<float>* into) {
    std::lock_guard<std::mutex> lock(mutex_);
    record_ = into;
}

void AudioOutput::fill(float* out, int frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_.mix(out, frames);
}

}  // namespace recess
