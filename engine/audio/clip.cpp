#include "engine/audio/clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <string_view>
#include <unordered_map>

// The implementation is in the stb library the project links.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/audio/ogg_pages.h"

namespace recess {

namespace {

// Ten minutes of stereo at 48 kHz in 32-bit samples; anything larger is not a game sound.
constexpr int64_t kMaxFileBytes = 256ll * 1024 * 1024;
// A length-only read looks at the file's start: the chunks before the samples live there.
constexpr size_t kHeaderBytes = 64 * 1024;

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// What the header says; the samples are `data_bytes` at `data_at`.
struct WavFormat {
    bool is_float = false;
    int channels = 0;
    int rate = 0;
    int bytes_per_sample = 0;
    size_t data_at = 0;
    size_t data_bytes = 0;
    size_t frames() const { return data_bytes / size_t(channels * bytes_per_sample); }
};

std::string read_format(const uint8_t* f, size_t length, WavFormat& w) {
    if (length < 16) return "has a format chunk of " + std::to_string(length) + " bytes";
    unsigned tag = le16(f);
    w.channels = le16(f + 2);
    uint32_t rate = le32(f + 4);
    unsigned bits = le16(f + 14);
    if (tag == 0xFFFE) {  // extensible: the real format is the first two bytes of the GUID
        if (length < 40)
            return "has an extensible format chunk of " + std::to_string(length) + " bytes";
        tag = le16(f + 24);
    }
    if (tag != 1 && tag != 3)
        return "is in sample format " + std::to_string(tag) + " (sounds are integer or float PCM)";
    w.is_float = tag == 3;
    if (w.is_float ? bits != 32 && bits != 64 : bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return "has " + std::to_string(bits) + "-bit " + (w.is_float ? "float" : "integer") +
               " samples";
    w.bytes_per_sample = int(bits / 8);
    if (w.channels < 1) return "has no channels";
    if (w.channels > ClipBounds::kMaxChannels)
        return "has " + std::to_string(w.channels) + " channels (a sound has 1 to " +
               std::to_string(ClipBounds::kMaxChannels) + ")";
    if (rate < uint32_t(ClipBounds::kMinRate) || rate > uint32_t(ClipBounds::kMaxRate))
        return "plays at " + std::to_string(rate) + " Hz (a sound plays at " +
               std::to_string(ClipBounds::kMinRate) + " to " +
               std::to_string(ClipBounds::kMaxRate) + " Hz)";
    w.rate = int(rate);
    return "";
}

// Walks the file's chunks: a header's sizes are checked against the bytes that are there before
// anything is allocated for them. `bytes` may be only the file's start (`size` of `total`);
// "" with data_at == 0 then means the start was too short to tell.
std::string read_header(const uint8_t* data, size_t size, size_t total, WavFormat& w) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return "is not a sound file (neither Ogg Vorbis nor WAV)";
    bool fmt = false;
    for (size_t at = 12; at + 8 <= total;) {
        if (at + 8 > size) return "";
        uint32_t length = le32(data + at + 4);
        size_t left = total - at - 8;
        if (std::memcmp(data + at, "fmt ", 4) == 0) {
            if (length > left)
                return "has a chunk claiming " + std::to_string(length) + " bytes but only " +
                       std::to_string(left) + " follow";
            if (at + 8 + std::min<size_t>(length, 40) > size) return "";
            if (std::string why = read_format(data + at + 8, length, w); !why.empty()) return why;
            fmt = true;
        }
        if (std::memcmp(data + at, "data", 4) == 0) {
            if (!fmt) return "has its sound data before its format";
            if (length == 0) return "holds no sound data";
            if (length > left)
                return "claims " + std::to_string(length) + " bytes of sound data but holds " +
                       std::to_string(left);
            w.data_at = at + 8;
            w.data_bytes = length;
            if (w.frames() == 0) return "holds no sound data";
            double seconds = double(w.frames()) / double(w.rate);
            if (seconds > ClipBounds::kMaxSeconds)
                return "lasts " + std::to_string(int(seconds)) + " s (a sound lasts at most " +
                       std::to_string(int(ClipBounds::kMaxSeconds)) + " s)";
            return "";
        }
        if (length > left)
            return "has a chunk claiming " + std::to_string(length) + " bytes but only " +
                   std::to_string(left) + " follow";
        at += 8 + size_t(length) + (length & 1);
    }
    return fmt ? "holds no sound data" : "has no format chunk";
}

float sample_at(const uint8_t* p, const WavFormat& w) {
    switch (w.bytes_per_sample) {
        case 1:
            return (float(p[0]) - 128.f) / 128.f;
        case 2:
            return float(int16_t(le16(p))) / 32768.f;
        case 3:
            return float(
                       int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24)) /
                   2147483648.f;
        case 4: {
            uint32_t u = le32(p);
            if (!w.is_float) return float(double(int32_t(u)) / 2147483648.0);
            float f;
            std::memcpy(&f, &u, 4);
            return f;
        }
        default: {
            uint64_t u = uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32;
            double d;
            std::memcpy(&d, &u, 8);
            return float(d);
        }
    }
}

// One output frame of `channels` input samples: more than two channels fold, even ones to the
// left and odd ones to the right.
void fold_frame(const float* in, int channels, float* out) {
    if (channels <= 2) {
        for (int c = 0; c < channels; ++c) out[c] = in[c];
        return;
    }
    float side[2] = {0, 0};
    for (int c = 0; c < channels; ++c) side[c & 1] += in[c];
    out[0] = side[0] / float((channels + 1) / 2);
    out[1] = side[1] / float(channels / 2);
}

// A file may carry NaN or huge values; one such sample would poison the whole mix.
void make_safe(float* from, float* to) {
    for (float* s = from; s != to; ++s)
        if (!std::isfinite(*s))
            *s = 0;
        else if (*s > 4.f)
            *s = 4.f;
        else if (*s < -4.f)
            *s = -4.f;
}
void make_safe(std::vector<float>& samples) {
    make_safe(samples.data(), samples.data() + samples.size());
}

std::vector<float> decode(const uint8_t* data, const WavFormat& w, int out_channels) {
    const size_t n = w.frames();
    std::vector<float> out(n * size_t(out_channels));
    const size_t frame_bytes = size_t(w.channels * w.bytes_per_sample);
    const uint8_t* p = data + w.data_at;
    float frame[ClipBounds::kMaxChannels];
    for (size_t i = 0; i < n; ++i, p += frame_bytes) {
        for (int c = 0; c < w.channels; ++c) frame[c] = sample_at(p + c * w.bytes_per_sample, w);
        fold_frame(frame, w.channels, &out[i * size_t(out_channels)]);
    }
    make_safe(out);
    return out;
}

// Ogg Vorbis through stb_vorbis. The decoder works inside one block of memory given to it, so
// a file whose headers ask for absurd tables fails to open instead of taking the machine's
// memory; the game's files need a few hundred kilobytes of it.
constexpr int kVorbisMemory = 4 * 1024 * 1024;

bool is_ogg(const uint8_t* bytes, size_t size) {
    return size >= 4 && std::memcmp(bytes, "OggS", 4) == 0;
}

// The comment header (the stream's second packet): a vendor string and a list of comments, each
// length-prefixed. The game reads none of it, but the decoder trusts those lengths, so they are
// checked against the packet first.
std::string check_vorbis_comments(const uint8_t* bytes, size_t size) {
    const std::vector<uint8_t> p = ogg_packet(bytes, size, 1, size);
    if (p.size() < 7 + 4 + 4 + 1 || p[0] != 3 || std::memcmp(p.data() + 1, "vorbis", 6) != 0)
        return "has no Vorbis comment header";
    size_t at = 7;
    auto length = [&]() -> uint64_t {
        if (at + 4 > p.size()) return UINT64_MAX;
        uint64_t v = uint64_t(p[at]) | uint64_t(p[at + 1]) << 8 | uint64_t(p[at + 2]) << 16 |
                     uint64_t(p[at + 3]) << 24;
        at += 4;
        return v;
    };
    auto skip = [&](uint64_t n) {
        if (n > p.size() - at) return false;
        at += size_t(n);
        return true;
    };
    if (!skip(length())) return "has a Vorbis comment header whose vendor runs past its end";
    const uint64_t comments = length();
    if (comments == UINT64_MAX || comments > (p.size() - at) / 4)
        return "has a Vorbis comment header with more comments than it holds";
    for (uint64_t i = 0; i < comments; ++i)
        if (!skip(length())) return "has a Vorbis comment header whose comments run past its end";
    return "";
}

// The identification header (the stream's first packet) gives the channels and the rate.
std::string read_vorbis_id(const uint8_t* bytes, size_t size, int& channels, uint32_t& rate) {
    const std::vector<uint8_t> p = ogg_packet(bytes, size, 0, 64);
    if (p.size() < 30 || p[0] != 1 || std::memcmp(p.data() + 1, "vorbis", 6) != 0)
        return "has no Vorbis identification header";
    const unsigned small_block = p[28] & 15, large_block = p[28] >> 4;
    if (le32(p.data() + 7) != 0 || small_block < 6 || small_block > large_block ||
        large_block > 13 || !(p[29] & 1))
        return "has a damaged Vorbis identification header";
    channels = p[11];
    rate = le32(p.data() + 12);
    if (channels < 1) return "has no channels";
    if (channels > ClipBounds::kMaxChannels)
        return "has " + std::to_string(channels) + " channels (a sound has 1 to " +
               std::to_string(ClipBounds::kMaxChannels) + ")";
    if (rate < uint32_t(ClipBounds::kMinRate) || rate > uint32_t(ClipBounds::kMaxRate))
        return "plays at " + std::to_string(rate) + " Hz (a sound plays at " +
               std::to_string(ClipBounds::kMinRate) + " to " +
               std::to_string(ClipBounds::kMaxRate) + " Hz)";
    return "";
}

// The checks every read makes, and the channels, rate and length (from the last page): a
// length-only read needs no decoder.
std::string check_vorbis(const uint8_t* bytes, size_t size, AudioClip& clip, int& channels) {
    if (size > size_t(std::numeric_limits<int>::max())) return "is too large for an Ogg file";
    if (std::string why = check_ogg_pages(bytes, size); !why.empty()) return why;
    if (std::string why = check_vorbis_comments(bytes, size); !why.empty()) return why;
    uint32_t rate = 0;
    if (std::string why = read_vorbis_id(bytes, size, channels, rate); !why.empty()) return why;
    // The last page's granule position is the number of frames the stream holds (the decoder
    // takes the first frame as frame 0, so no start offset is taken off).
    const int64_t granule = ogg_last_granule(bytes, size);
    if (granule < 0) return "gives no length on its last page";
    if (granule == 0) return "holds no sound data";
    const double seconds = double(granule) / double(rate);
    if (seconds > ClipBounds::kMaxSeconds)
        return "lasts " + std::to_string(int64_t(seconds)) + " s (a sound lasts at most " +
               std::to_string(int(ClipBounds::kMaxSeconds)) + " s)";
    clip.channels = channels >= 2 ? 2 : 1;
    clip.sample_rate = int(rate);
    clip.length_frames = size_t(granule);
    return "";
}

// stb_vorbis over a checked file, decoding into a clip's samples from the start on.
class VorbisDecoder {
  public:
    std::string open(const uint8_t* bytes, size_t size, const AudioClip& clip, int channels) {
        channels_ = channels;
        memory_.reset(new char[kVorbisMemory]);
        stb_vorbis_alloc alloc{memory_.get(), kVorbisMemory};
        int code = 0;
        v_.reset(stb_vorbis_open_memory(bytes, int(size), &code, &alloc));
        if (!v_)
            return "is not a readable Ogg Vorbis file (" +
                   std::string(code == VORBIS_outofmem ? "its tables need too much memory"
                                                       : "decoder error " + std::to_string(code)) +
                   ")";
        const stb_vorbis_info info = stb_vorbis_get_info(v_.get());
        if (info.channels != channels || int(info.sample_rate) != clip.sample_rate)
            return "is not a readable Ogg Vorbis file (its identification header reads two ways)";
        return "";
    }
    // Decodes into `out` (the clip's frames, interleaved) from frame `done` until at least
    // `until` (or the clip's end); `done` moves on. "" or why the stream stopped early.
    std::string decode(float* out, int out_channels, size_t frames, size_t& done, size_t until) {
        float frame[ClipBounds::kMaxChannels];
        const size_t first = done;
        until = std::min(until, frames);
        while (done < until) {
            int got = 0;
            float** pcm = nullptr;
            const int n = stb_vorbis_get_frame_float(v_.get(), &got, &pcm);
            if (n <= 0) break;
            if (got != channels_) return "changes its channels mid-stream";
            for (int i = 0; i < n && done < frames; ++i, ++done) {
                for (int c = 0; c < got; ++c) frame[c] = pcm[c][i];
                fold_frame(frame, got, &out[done * size_t(out_channels)]);
            }
        }
        make_safe(out + first * size_t(out_channels), out + done * size_t(out_channels));
        if (done < until)
            return "is cut short or damaged (its samples end after " + std::to_string(done) +
                   " of " + std::to_string(frames) + " frames)";
        return "";
    }

  private:
    int channels_ = 0;
    std::unique_ptr<char[]> memory_;
    std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> v_{nullptr, stb_vorbis_close};
};

std::string read_vorbis(const uint8_t* bytes, size_t size, AudioClip& clip, ClipDetail detail) {
    int channels = 0;
    if (std::string why = check_vorbis(bytes, size, clip, channels); !why.empty()) return why;
    if (detail == ClipDetail::length_only) return "";
    VorbisDecoder decoder;
    if (std::string why = decoder.open(bytes, size, clip, channels); !why.empty()) return why;
    const size_t frames = clip.length_frames;
    std::vector<float> out(frames * size_t(clip.channels));
    size_t done = 0;
    if (std::string why = decoder.decode(out.data(), clip.channels, frames, done, frames);
        !why.empty())
        return why;
    clip.samples = std::move(out);
    return "";
}

// A change of rate by straight lines between samples, as the mixer plays a clip at another
// speed; the output is exactly the clip's frames at the new rate, so the memory follows it.
std::vector<float> change_rate(const std::vector<float>& in, int channels, int from, int to) {
    const size_t n = in.size() / size_t(channels);
    if (from == to || n == 0) return in;
    const size_t out_frames =
        size_t((uint64_t(n) * uint64_t(to) + uint64_t(from) - 1) / uint64_t(from));
    std::vector<float> out(out_frames * size_t(channels));
    for (size_t o = 0; o < out_frames; ++o) {
        uint64_t num = uint64_t(o) * uint64_t(from);
        size_t i = size_t(num / uint64_t(to));
        float frac = float(num % uint64_t(to)) / float(to);
        size_t j = std::min(i + 1, n - 1);
        for (int c = 0; c < channels; ++c) {
            float a = in[i * size_t(channels) + size_t(c)],
                  b = in[j * size_t(channels) + size_t(c)];
            out[o * size_t(channels) + size_t(c)] = a + (b - a) * frac;
        }
    }
    return out;
}

// A decoded clip at `sample_rate` (0: its own).
std::shared_ptr<const AudioClip> converted(std::shared_ptr<AudioClip> clip, int sample_rate) {
    if (clip->has_samples() && sample_rate > 0 && sample_rate != clip->sample_rate) {
        clip->samples = change_rate(clip->samples, clip->channels, clip->sample_rate, sample_rate);
        clip->sample_rate = sample_rate;
    }
    if (clip->has_samples()) clip->length_frames = clip->frames();
    return clip;
}

std::shared_ptr<const AudioClip> parse(const uint8_t* bytes, size_t size, size_t total,
                                       const std::string& name, ClipDetail detail, int sample_rate,
                                       std::string& error) {
    auto fail = [&](const std::string& why) {
        error = name + ": " + why;
        return nullptr;
    };
    if (total > size_t(kMaxFileBytes))
        return fail("is " + std::to_string(total) + " bytes, more than a sound clip may hold");
    if (detail == ClipDetail::samples && sample_rate < 0)
        return fail("asked for a sample rate of " + std::to_string(sample_rate));
    if (!bytes || total == 0) return fail("is empty");
    if (is_ogg(bytes, size)) {
        // An Ogg file's length is on its last page: it is read whole.
        if (size < total) return fail("is cut short");
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        if (std::string why = read_vorbis(bytes, size, *clip, detail); !why.empty())
            return fail(why);
        return converted(std::move(clip), sample_rate);
    }
    WavFormat w;
    if (std::string why = read_header(bytes, size, total, w); !why.empty()) return fail(why);
    if (w.data_at == 0) return fail("is cut short");  // only reached with the whole file
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->channels = w.channels >= 2 ? 2 : 1;
    clip->sample_rate = w.rate;
    clip->length_frames = w.frames();
    if (detail == ClipDetail::length_only) return clip;
    if (w.data_at + w.data_bytes > size) return fail("is cut short");
    clip->samples = decode(bytes, w, clip->channels);
    return converted(std::move(clip), sample_rate);
}

// Decoding a sound costs far more than reading its file, and every World of a process (the
// balance report's runs, tests, benchmarks) asks for the same sounds. A read clip is kept for
// the process under its path and how it was read, and given out again while the file holds the
// same bytes; an edited file is read afresh.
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

// Reads the file (only its start when `limit` is smaller) and hands it to parse, through the
// process's cache.
std::shared_ptr<const AudioClip> read_file(const std::string& path, ClipDetail detail,
                                           int sample_rate, std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = path + ": cannot be opened";
        return nullptr;
    }
    std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFileBytes) {
        error = path + ": is " + std::to_string(size) + " bytes, more than a sound clip may hold";
        return nullptr;
    }
    const size_t total = size_t(size);
    auto attempt = [&](size_t want) -> std::shared_ptr<const AudioClip> {
        std::vector<uint8_t> bytes(want);
        in.clear();
        in.seekg(0);
        if (want > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(want))) {
            error = path + ": cannot be read";
            return nullptr;
        }
        const std::string key = path + '\n' + (detail == ClipDetail::length_only ? "length" : "") +
                                std::to_string(sample_rate);
        const size_t hash = std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (auto known = decoded_clips().find(key, total, hash)) return known;
        auto clip = parse(bytes.data(), want, total, path, detail, sample_rate, error);
        if (clip) decoded_clips().keep(key, total, hash, clip);
        return clip;
    };
    if (detail == ClipDetail::length_only && total > kHeaderBytes) {
        auto clip = attempt(kHeaderBytes);
        if (clip || error.find("is cut short") == std::string::npos) return clip;
    }
    return attempt(total);
}

}  // namespace

std::string sound_file(const std::string& stem) {
    for (std::string_view ext : kSoundExtensions) {
        std::string path = stem + std::string(ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return "";
}

std::string_view sound_stem(std::string_view name) {
    for (std::string_view ext : kSoundExtensions)
        if (name.size() > ext.size() && name.ends_with(ext))
            return name.substr(0, name.size() - ext.size());
    return name;
}

std::shared_ptr<const AudioClip> AudioClip::load(const std::string& path, int sample_rate,
                                                 std::string& error) {
    if (sample_rate <= 0) {
        error = path + ": asked for a sample rate of " + std::to_string(sample_rate);
        return nullptr;
    }
    return read_file(path, ClipDetail::samples, sample_rate, error);
}

std::shared_ptr<const AudioClip> AudioClip::load_memory(const void* data, size_t size,
                                                        const std::string& name, int sample_rate,
                                                        std::string& error) {
    if (sample_rate <= 0) {
        error = name + ": asked for a sample rate of " + std::to_string(sample_rate);
        return nullptr;
    }
    return parse(static_cast<const uint8_t*>(data), size, size, name, ClipDetail::samples,
                 sample_rate, error);
}

std::shared_ptr<const AudioClip> AudioClip::read(const std::string& path, ClipDetail detail,
                                                 std::string& error) {
    return read_file(path, detail, 0, error);
}

std::shared_ptr<const AudioClip> AudioClip::read_memory(const void* data, size_t size,
                                                        const std::string& name, ClipDetail detail,
                                                        std::string& error) {
    return parse(static_cast<const uint8_t*>(data), size, size, name, detail, 0, error);
}

// ---------------------------------------------------------------- ClipStream

struct ClipStream::Decoder {
    VorbisDecoder vorbis;
};

ClipStream::ClipStream() = default;
ClipStream::~ClipStream() = default;

std::unique_ptr<ClipStream> ClipStream::open(const std::string& path, std::string& error) {
    std::unique_ptr<ClipStream> s(new ClipStream());
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) {
            error = path + ": cannot be opened";
            return nullptr;
        }
        const std::streamoff size = in.tellg();
        if (size < 0 || size > kMaxFileBytes) {
            error =
                path + ": is " + std::to_string(size) + " bytes, more than a sound clip may hold";
            return nullptr;
        }
        s->bytes_.resize(size_t(size));
        in.seekg(0);
        if (size > 0 && !in.read(reinterpret_cast<char*>(s->bytes_.data()), size)) {
            error = path + ": cannot be read";
            return nullptr;
        }
    }
    if (!is_ogg(s->bytes_.data(), s->bytes_.size())) {
        auto whole = read_file(path, ClipDetail::samples, 0, error);
        if (!whole) return nullptr;
        s->clip_ = std::move(whole);
        s->bytes_.clear();
        s->done_ = true;
        return s;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = path;
    int channels = 0;
    std::string why = check_vorbis(s->bytes_.data(), s->bytes_.size(), *clip, channels);
    s->decoder_ = std::make_unique<Decoder>();
    if (why.empty())
        why = s->decoder_->vorbis.open(s->bytes_.data(), s->bytes_.size(), *clip, channels);
    if (!why.empty()) {
        error = path + ": " + why;
        return nullptr;
    }
    clip->samples.assign(clip->length_frames * size_t(clip->channels), 0.f);
    clip->ready_.store(0, std::memory_order_release);
    s->filling_ = clip.get();
    s->clip_ = std::move(clip);
    return s;
}

bool ClipStream::step(size_t frames, std::string& error) {
    if (done_) return true;
    AudioClip& c = *filling_;
    const size_t total = c.length_frames;
    std::string why = decoder_->vorbis.decode(c.samples.data(), c.channels, total, decoded_,
                                              decoded_ + std::max<size_t>(frames, 1));
    const bool ok = why.empty();
    if (!ok) {
        error = c.name + ": " + why;
        decoded_ = total;  // what could not be decoded stays silent
    }
    c.ready_.store(decoded_, std::memory_order_release);
    if (decoded_ >= total) {
        done_ = true;
        decoder_.reset();
        bytes_ = {};
    }
    return ok;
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
    clip->length_frames = clip->frames();
    return clip;
}

}  // namespace recess
