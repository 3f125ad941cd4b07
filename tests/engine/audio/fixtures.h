#pragma once
// Small helpers for the sound tests: a temporary folder and WAV files made on the spot.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/clip.h"
#include "tools/soundmaker/wav_file.h"

namespace recess::test {

// A folder under /tmp that goes away with the object.
struct TempDir {
    TempDir() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "recess_audio_XXXXXX").string();
        path = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

inline void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A 16-bit WAV holding `samples` (interleaved when stereo).
inline void write_wav(const std::string& path, const std::vector<float>& samples, int rate,
                      int channels = 1) {
    write_bytes(path, soundmaker::wav_bytes(soundmaker::to_pcm16(samples), rate, channels));
}

inline std::shared_ptr<const AudioClip> constant_clip(float value, size_t frames,
                                                      int rate = 44100) {
    return AudioClip::from_samples("constant", 1, rate, std::vector<float>(frames, value));
}

inline std::shared_ptr<const AudioClip> ramp_clip(size_t frames, int rate = 44100) {
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; ++i) s[i] = float(i) / float(frames);
    return AudioClip::from_samples("ramp", 1, rate, std::move(s));
}

}  // namespace recess::test
