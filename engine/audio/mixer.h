#pragma once
// Our own float mixer: voices playing clips into named output groups, heard by one listener.
// mix() depends only on the calls made before it, so it runs the same with or without a device.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/core/math.h"

namespace recess {

// A playing voice; reads as ended once the voice finished, was stopped or was taken over.
struct VoiceHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 is never a live generation
    bool valid() const { return generation != 0; }
    bool operator==(const VoiceHandle&) const = default;
};

struct VoiceSettings {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    float pitch = 1;  // playback speed; 2 is an octave up
    bool loop = false;
    float pan = 0;            // -1 left .. 1 right, the flat part of the sound
    float spatial_blend = 0;  // 0 flat .. 1 fully placed at `position`
    float min_distance = 1;   // full loudness inside, min/d beyond
    Vec3 position{};
    int group = 0;  // Mixer::kMaster
    // With every voice busy, a new sound takes over the oldest voice of lower or equal
    // priority that does not loop; one of lower priority than all of them is not played.
    int priority = 0;
};

// The master bus's last stage: a limiter that looks `lookahead` frames ahead and brings the
// gain down before a peak arrives, so the output (and the peaks between its samples) stays
// under `ceiling`; it lets go over `release` seconds.
struct LimiterSettings {
    float ceiling = 0.8913f;  // -1 dB
    int lookahead = 40;       // frames of delay (0.9 ms at 44.1 kHz)
    float release = 0.15f;
};

class Mixer {
  public:
    static constexpr int kMaster = 0;

    explicit Mixer(int sample_rate = 44100, int max_voices = 64);

    int sample_rate() const { return sample_rate_; }
    int max_voices() const { return int(voices_.size()); }

    // Output groups. "Master", "Music" and "SFX" exist from the start; every other group feeds
    // the master too. group() finds or makes one ("" is the master); find_group() gives -1 for
    // an unknown name.
    int group(std::string_view name);
    int find_group(std::string_view name) const;
    const std::string& group_name(int group) const;
    void set_group_volume(int group, float volume);
    float group_volume(int group) const;

    // Where the listener is and which way its right hand points (for the pan).
    void set_listener(Vec3 position, Vec3 right);

    // Starts a voice. With every voice busy the oldest one that does not loop and whose priority
    // is not above the new one's gives way; with none such, or nothing to play, the handle is
    // empty.
    VoiceHandle play(VoiceSettings settings);
    void stop(VoiceHandle voice);
    void stop_all();
    bool playing(VoiceHandle voice) const;
    // The settings of a playing voice, to change while it plays; null once it ended.
    VoiceSettings* voice(VoiceHandle voice);
    double playhead(VoiceHandle voice) const;  // seconds into the clip

    struct Gains {
        float left = 0, right = 0;
    };
    // What the voice's mono signal is multiplied by in each ear now, groups included.
    Gains gains(VoiceHandle voice) const;
    Gains gains(const VoiceSettings& settings) const;
    int voice_count() const { return active_; }
    // The settings of every playing voice, for a look at what sounds now.
    std::vector<VoiceSettings> playing_voices() const {
        std::vector<VoiceSettings> out;
        for (const Voice& v : voices_)
            if (v.active) out.push_back(v.settings);
        return out;
    }

    // Overwrites `out_stereo` (frames * 2 floats, left first) and moves every voice on. Without
    // the limiter the sum is clamped to full scale.
    void mix(float* out_stereo, int frames);
    // Puts the limiter on the master bus (the output does); it delays the mix by its look-ahead.
    void set_limiter(const LimiterSettings& settings);
    bool limiting() const { return limiter_on_; }
    float limiter_gain() const { return limiter_gain_out_; }  // 1 while nothing is limited
    // Moves every voice on as mix() would, without making the sound (silent output).
    void advance(int frames);

  private:
    struct Voice {
        VoiceSettings settings;
        uint32_t generation = 1;
        bool active = false;
        bool fresh = true;     // first block: no ramp from the previous gains
        uint64_t cursor = 0;   // frames in 32.32 fixed point
        uint64_t started = 0;  // start order, for taking over the oldest
        Gains last;
    };
    struct Group {
        std::string name;
        float volume = 1;
    };

    Voice* find(VoiceHandle h);
    const Voice* find(VoiceHandle h) const;
    void end(Voice& v);
    uint64_t step_of(const Voice& v) const;
    // Moves the cursor `frames` on; false when a voice that does not loop ran out.
    bool move_on(Voice& v, uint64_t frames_fixed);
    void mix_voice(Voice& v, float* out, int frames);
    void limit(float* out, int frames);

    int sample_rate_;
    std::vector<Voice> voices_;
    std::vector<Group> groups_;
    int active_ = 0;
    uint64_t start_counter_ = 0;
    Vec3 listener_{};
    Vec3 listener_right_{1, 0, 0};

    bool limiter_on_ = false;
    LimiterSettings limiter_;
    float release_step_ = 0;
    std::vector<float> delay_;     // lookahead + 1 stereo frames, a ring
    std::vector<float> wanted_;    // the gain each frame in the ring asks for
    std::vector<float> envelope_;  // the last lookahead envelope values, a ring
    float envelope_last_ = 1;
    std::vector<float> history_;  // the last input frames per side, for the peaks between
    size_t ring_at_ = 0;
    float limiter_gain_out_ = 1;
};

}  // namespace recess
