#pragma once
// The sound device: SDL feeds it from the mixer in its own thread. When no device opens (no
// sound card, headless) the mixer runs silently on the game's clock, so sounds still end.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"

namespace recess {

struct AudioOutputOptions {
    bool open_device = true;  // false: silence without trying a device
    int sample_rate = 44100;
    // 512 frames (12 ms at 44.1 kHz): a blow is heard on the frame it lands, and the device
    // still has time to spare between two fills.
#ifdef __EMSCRIPTEN__
    int buffer_frames = 1024;  // the browser's audio thread wants larger blocks
#else
    int buffer_frames = 512;
#endif
    // No device: the mixer still makes the sound on the game's clock (for an offline render
    // read with record()), instead of only moving its voices on.
    bool mix_offline = false;
    int max_voices = 64;
    // With open_device: wait for open_device() before opening it; until then no voice moves on.
    bool open_later = false;
    std::function<void(const std::string&)> info;  // one line saying where the sound goes
};

class AudioOutput {
  public:
    explicit AudioOutput(AudioOutputOptions options = {});
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool has_device() const { return device_ != 0; }
    // A device asked for with open_later and not opened yet.
    bool device_waiting() const { return waiting_; }
    // Opens the device asked for with open_later (once; a failure is told as at construction).
    void open_device();
    const std::string& driver() const { return driver_; }  // "" when silent
    int sample_rate() const { return mixer_.sample_rate(); }

    // Runs f(Mixer&) with the mixer locked against the device's thread. Keep f short.
    template <class F>
    decltype(auto) with_mixer(F&& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        return f(mixer_);
    }
    // Silent output: moves the voices on by `seconds`. With a device the device keeps time.
    void pump(double seconds);
    // What the device thread calls: mixes `frames` stereo frames under the lock.
    void fill(float* out_stereo, int frames);
    // An offline mix appends what it makes to `into` (null stops it).
    void record(std::vector<float>* into);
    // Without a device: mix from now on instead of only moving the voices on.
    void start_offline_mix() {
        if (device_) return;
        mix_offline_ = true;
        waiting_ = false;
    }

  private:
    void say(const std::string& line);

    std::mutex mutex_;
    Mixer mixer_;
    AudioOutputOptions options_;
    uint32_t device_ = 0;
    bool waiting_ = false;
    bool subsystem_ = false;
    std::string driver_;
    double pending_frames_ = 0;
    bool mix_offline_ = false;
    std::vector<float> scratch_;
    std::vector<float>* record_ = nullptr;
};

}  // namespace recess
