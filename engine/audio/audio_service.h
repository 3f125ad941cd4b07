#pragma once
// The World's sound: owns the mixer and its output, loads clips by name from content/sounds,
// and each frame moves the voices of every AudioSource with its object and the listener.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/audio/output.h"
#include "engine/core/service.h"

namespace recess {

class AudioSource;
class Entity;
class AudioListener;

struct AudioOptions {
    bool open_device = false;  // headless runs and tests stay silent
    // The device is opened once the first frame is out (the first screen waits for no sound
    // system), and the voices played before wait for it.
    bool open_after_first_frame = true;
    // Decode and mix without a device (the mix goes nowhere unless read through the mixer):
    // what an offline render of the game's sound asks for.
    bool mix_offline = false;
    int sample_rate = 44100;
    int max_voices = 64;
    std::string sounds_dir;  // "" is <content>/sounds
};

class AudioService : public Service {
  public:
    explicit AudioService(World& world, AudioOptions options = {});
    ~AudioService() override;

    // "PunchHit1" (or "PunchHit1.ogg", "PunchHit1.wav") from the sounds folder, read once. A
    // missing or bad file is one error line, naming the source's object and `use` when given, and
    // null from then on.
    std::shared_ptr<const AudioClip> clip(std::string_view name, const Entity* wanted_by = nullptr,
                                          std::string_view use = "");

    bool has_device() const { return output_.has_device(); }
    // Whether anything is heard or rendered: a device opened or about to open, or an offline
    // mix. Otherwise clips are read for their length only and nothing is decoded or mixed.
    bool audible() const {
        return output_.has_device() || output_.device_waiting() || mix_offline_;
    }
    // Whether the run asked for sound (a window, the browser), device or not: what decides if
    // clips are worth decoding before they are first played.
    bool sound_wanted() const { return sound_wanted_; }
    bool has_clip(std::string_view name) const;  // read already (or failed to read)
    // Asks for a clip to be decoded in the frames to come, so its first play finds it ready:
    // from the second frame on (the first screen waits for none), shortest first (the taps'
    // clicks before the music), within a couple of milliseconds a frame and at least one a
    // frame. A clip played before its turn is decoded then. A silent run decodes nothing.
    void decode_soon(std::string_view name, const Entity* wanted_by = nullptr,
                     std::string_view use = "");
    // Clips asked for by decode_soon and not decoded yet, and long clips still decoding.
    size_t decodes_waiting() const { return soon_.size() + streams_.size(); }
    int group(const std::string& name);
    void set_group_volume(const std::string& name, float volume);
    float group_volume(const std::string& name);

    // Runs f(Mixer&) with the mixer locked against the device thread.
    template <class F>
    decltype(auto) with_mixer(F&& f) {
        return output_.with_mixer(std::forward<F>(f));
    }

    void on_frame_end(World& world) override;
    // With mix_offline, what the mixer makes from now on is appended to `into` (null stops).
    void record(std::vector<float>* into) { output_.record(into); }
    // Turns a silent service into an offline mix (renders of the game's sound); clips read so
    // far for their length only are read again with their samples.
    void start_offline_mix();

    // Kept up to date by the components themselves.
    void attach(AudioSource& source);
    void detach(AudioSource& source);
    void attach(AudioListener& listener);
    void detach(AudioListener& listener);

    // A clip longer than this is decoded a slice a frame while it plays, so its first play (the
    // music, as the first scene starts) waits for no more than a slice.
    static constexpr double kStreamAboveSeconds = 2.0;
    static constexpr double kStreamSliceSeconds = 0.25;

  private:
    struct Soon {
        std::string name;
        std::string who;  // " for 'Object' AudioSource use", for the error line
        uintmax_t bytes = 0;
    };
    std::shared_ptr<const AudioClip> load(std::string_view name, const std::string& who);
    void decode_some();
    void refresh(Mixer& mixer, AudioSource& source);

    World& world_;
    bool sound_wanted_ = false;
    bool mix_offline_ = false;
    std::string dir_;
    AudioOutput output_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
    std::vector<Soon> soon_;  // shortest last
    bool soon_sorted_ = true;
    std::vector<std::unique_ptr<ClipStream>> streams_;
    uint64_t frames_ended_ = 0;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
};

}  // namespace recess
