#pragma once
// A sound held in memory as float samples, mono or interleaved stereo, ready for the mixer.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace recess {

// What a game clip can be; a file outside these is refused with a line naming it.
struct ClipBounds {
    static constexpr int kMinRate = 4000;
    static constexpr int kMaxRate = 192000;
    static constexpr int kMaxChannels = 8;  // more than two are folded to stereo
    static constexpr double kMaxSeconds = 300;
};

// How much of a file to read: its length only (a silent run times sounds, never hears them), or
// its samples at the file's own rate (the mixer plays any rate).
enum class ClipDetail { length_only, samples };

struct AudioClip {
    std::string name;
    int channels = 1;  // 1 or 2
    int sample_rate = 44100;
    std::vector<float> samples;  // frames() * channels, interleaved; empty for a length-only clip
    size_t length_frames = 0;    // the frames of a length-only clip

    size_t frames() const {
        return channels <= 0 ? 0 : samples.empty() ? length_frames : samples.size() / channels;
    }
    float length() const { return sample_rate > 0 ? float(frames()) / float(sample_rate) : 0.f; }
    bool has_samples() const { return !samples.empty(); }

    // Reads a WAV file (8, 16, 24 or 32-bit integer or 32/64-bit float PCM) and converts it to
    // float at `sample_rate`; more than two channels are folded to stereo. nullptr and `error`
    // naming the file on failure.
    static std::shared_ptr<const AudioClip> load_wav(const std::string& path, int sample_rate,
                                                     std::string& error);
    static std::shared_ptr<const AudioClip> load_wav_memory(const void* data, size_t size,
                                                            const std::string& name,
                                                            int sample_rate, std::string& error);
    // The same checks, at the file's own rate; with length_only nothing is decoded. Both are
    // kept for the process while the file holds the same bytes.
    static std::shared_ptr<const AudioClip> read_wav(const std::string& path, ClipDetail detail,
                                                     std::string& error);
    static std::shared_ptr<const AudioClip> read_wav_memory(const void* data, size_t size,
                                                            const std::string& name,
                                                            ClipDetail detail, std::string& error);
    // Samples made in code (tests, the sound maker); channels is clamped to 1..2.
    static std::shared_ptr<const AudioClip> from_samples(std::string name, int channels,
                                                         int sample_rate,
                                                         std::vector<float> samples);
};

}  // namespace recess
