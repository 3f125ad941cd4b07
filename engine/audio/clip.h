#pragma once
// A sound held in memory as float samples, mono or interleaved stereo, ready for the mixer.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace recess {

struct AudioClip {
    std::string name;
    int channels = 1;  // 1 or 2
    int sample_rate = 44100;
    std::vector<float> samples;  // frames() * channels, interleaved

    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    float length() const { return sample_rate > 0 ? float(frames()) / float(sample_rate) : 0.f; }

    // Reads a WAV file (any format SDL reads) and converts it to float at `sample_rate`; more
    // than two channels are folded to stereo. nullptr and `error` naming the file on failure.
    static std::shared_ptr<const AudioClip> load_wav(const std::string& path, int sample_rate,
                                                     std::string& error);
    static std::shared_ptr<const AudioClip> load_wav_memory(const void* data, size_t size,
                                                            const std::string& name,
                                                            int sample_rate, std::string& error);
    // Samples made in code (tests, the sound maker); channels is clamped to 1..2.
    static std::shared_ptr<const AudioClip> from_samples(std::string name, int channels,
                                                         int sample_rate,
                                                         std::vector<float> samples);
};

}  // namespace recess
