#pragma once
// A sound held in memory as float samples, mono or interleaved stereo, ready for the mixer.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

// Sound files are found by their path without the extension: STEM.ogg, or STEM.wav when only
// that is there. sound_file gives "" when neither exists.
inline constexpr std::string_view kSoundExtensions[] = {".ogg", ".wav"};
std::string sound_file(const std::string& stem);
// `name` without a ".ogg" or ".wav" ending.
std::string_view sound_stem(std::string_view name);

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
    // The frames whose samples are in: all of them, but for a clip a ClipStream still decodes
    // (its samples are silence past this point, and the mixer plays no further).
    size_t ready_frames() const {
        const size_t ready = ready_.load(std::memory_order_acquire);
        return ready < frames() ? ready : frames();
    }

    // Reads a sound file — Ogg Vorbis (what the game ships) or WAV (8, 16, 24 or 32-bit
    // integer or 32/64-bit float PCM), told apart by their first bytes — and converts it to
    // float at `sample_rate`; more than two channels are folded to stereo. nullptr and `error`
    // naming the file on failure.
    static std::shared_ptr<const AudioClip> load(const std::string& path, int sample_rate,
                                                 std::string& error);
    static std::shared_ptr<const AudioClip> load_memory(const void* data, size_t size,
                                                        const std::string& name, int sample_rate,
                                                        std::string& error);
    // The same checks, at the file's own rate; with length_only nothing is decoded (an Ogg
    // file's length is read from its last page). Both are kept for the process while the file
    // holds the same bytes.
    static std::shared_ptr<const AudioClip> read(const std::string& path, ClipDetail detail,
                                                 std::string& error);
    static std::shared_ptr<const AudioClip> read_memory(const void* data, size_t size,
                                                        const std::string& name, ClipDetail detail,
                                                        std::string& error);
    // Samples made in code (tests, the sound maker); channels is clamped to 1..2.
    static std::shared_ptr<const AudioClip> from_samples(std::string name, int channels,
                                                         int sample_rate,
                                                         std::vector<float> samples);

  private:
    friend class ClipStream;
    std::atomic<size_t> ready_{SIZE_MAX};
};

// A sound decoded a slice at a time, so a long one (the music) is not a long wait: its length,
// rate and channels are known once it is opened, and its clip fills from the start while it may
// already play. Decoding writes only past the clip's ready frames, which is all another thread's
// mixer reads.
class ClipStream {
  public:
    // The checks of AudioClip::read; nullptr and `error` naming the file when they fail. A WAV
    // file is read whole at once (it needs no decoding).
    static std::unique_ptr<ClipStream> open(const std::string& path, std::string& error);
    ~ClipStream();

    std::shared_ptr<const AudioClip> clip() const { return clip_; }
    bool done() const { return done_; }
    // Decodes about `frames` more. A file found damaged on the way gives false and `error`
    // naming it; the rest of its clip stays silent and the stream is done.
    bool step(size_t frames, std::string& error);

  private:
    ClipStream();
    struct Decoder;
    std::shared_ptr<const AudioClip> clip_;
    AudioClip* filling_ = nullptr;  // clip_, while its samples are being written
    std::vector<uint8_t> bytes_;
    std::unique_ptr<Decoder> decoder_;
    size_t decoded_ = 0;
    bool done_ = false;
};

}  // namespace recess
