#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace recess {

namespace {

constexpr int kRampFrames = 256;  // ~6 ms: volume and pan changes glide instead of clicking
// One whole clip frame in a 32.32 cursor: the high 32 bits hold the frame index, the low 32 the
// fraction.
constexpr double kFixedOne = 4294967296.0;
constexpr float kFracScale = 1.0f / 4294967296.0f;

float non_negative(float v) {
    return v > 0 ? v : 0;
}  // also turns NaN into 0

// NaN is caught first because std::clamp would hand it back unchanged.
float clamp_unit(float v, float lo) {
    if (!(v == v)) return 0;
    return std::clamp(v, lo, 1.f);
}

}  // namespace

Mixer::Mixer(int sample_rate, int max_voices)
    : sample_rate_(sample_rate > 0 ? sample_rate : 44100),
      voices_(size_t(std::max(1, max_voices))) {
    // Master must come first: its index has to equal kMaster, and gains() reads groups_[0] as the
    // master volume.
    groups_.push_back({"Master", 1});
    groups_.push_back({"Music", 1});
    groups_.push_back({"SFX", 1});
}

// ---------------------------------------------------------------- groups and listener

int Mixer::group(std::string_view name) {
    if (name.empty()) return kMaster;
    int g = find_group(name);
    if (g >= 0) return g;
    // Groups are only ever appended, so an index handed out earlier keeps its meaning.
    groups_.push_back({std::string(name), 1});
    return int(groups_.size()) - 1;
}

int Mixer::find_group(std::string_view name) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == name) return int(i);
    return -1;
}

// An unknown index reads as the master's name. The reference points into groups_, so it may dangle
// once group() adds another.
const std::string& Mixer::group_name(int g) const {
    return groups_[g >= 0 && size_t(g) < groups_.size() ? size_t(g) : 0].name;
}

void Mixer::set_group_volume(int g, float volume) {
    if (g >= 0 && size_t(g) < groups_.size()) groups_[size_t(g)].volume = non_negative(volume);
}

float Mixer::group_volume(int g) const {
    return g >= 0 && size_t(g) < groups_.size() ? groups_[size_t(g)].volume : 0.f;
}

void Mixer::set_listener(Vec3 position, Vec3 right) {
    if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z))
        listener_ = position;
    Vec3 r = right.normalized();
    // A unit vector has a squared length near 1; anything too short, or NaN, fails the test and
    // falls back to +x.
    listener_right_ = r.length_squared() > 0.5f ? r : Vec3{1, 0, 0};
}

// ---------------------------------------------------------------- voices

Mixer::Voice* Mixer::find(VoiceHandle h) {
    if (!h.valid() || h.slot >= voices_.size()) return nullptr;
    Voice& v = voices_[h.slot];
    return v.active && v.generation == h.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::find(VoiceHandle h) const {
    return const_cast<Mixer*>(this)->find(h);
}

// Bumping the generation makes every old handle to this slot stale. Zero is skipped on wrap-around
// because it marks an empty handle, and the early return keeps active_ from being counted down
// twice.
void Mixer::end(Voice& v) {
    if (!v.active) return;
    v.active = false;
    v.settings.clip.reset();
    if (++v.generation == 0) v.generation = 1;
    --active_;
}

VoiceHandle Mixer::play(VoiceSettings settings) {
    if (!settings.clip || settings.clip->frames() == 0) return {};
    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (!v.active) {
            slot = &v;
            break;
        }
    if (!slot) {
        // Every voice is busy: of the sounds that end by themselves (never a loop) and matter no
        // more than the new one, the least important gives way, the oldest of those first.
        for (Voice& v : voices_) {
            if (v.settings.loop || v.settings.priority > settings.priority) continue;
            if (!slot || v.settings.priority < slot->settings.priority ||
                (v.settings.priority == slot->settings.priority && v.started < slot->started))
                slot = &v;
        }
        if (!slot) return {};
        end(*slot);
    }
    slot->settings = std::move(settings);
    slot->active = true;
    slot->fresh = true;
    slot->cursor = 0;
    slot->started = ++start_counter_;
    slot->last = {};
    ++active_;
    return {uint32_t(slot - voices_.data()), slot->generation};
}

void Mixer::stop(VoiceHandle h) {
    if (Voice* v = find(h)) end(*v);
}

void Mixer::stop_all() {
    for (Voice& v : voices_) end(v);
}

bool Mixer::playing(VoiceHandle h) const {
    return find(h) != nullptr;
}

// The pointer leads into a pool slot that a later play() may reuse, so fetch it anew instead of
// keeping it. A caller can swap or clear the clip through it, which is why the mixing code checks
// the clip again.
VoiceSettings* Mixer::voice(VoiceHandle h) {
    Voice* v = find(h);
    return v ? &v->settings : nullptr;
}

double Mixer::playhead(VoiceHandle h) const {
    const Voice* v = find(h);
    if (!v || !v->settings.clip) return 0;
    // The cursor counts clip frames, so the clip's own rate applies: frame 22050 of a 44100 Hz
    // clip is 0.5 s, whatever the pitch.
    return double(v->cursor) / kFixedOne / double(v->settings.clip->sample_rate);
}

Mixer::Gains Mixer::gains(VoiceHandle h) const {
    const Voice* v = find(h);
    return v ? gains(v->settings) : Gains{};
}

Mixer::Gains Mixer::gains(const VoiceSettings& s) const {
    size_t g = s.group >= 0 && size_t(s.group) < groups_.size() ? size_t(s.group) : 0;
    // The master factor is left out for voices on the master itself, or it would count twice.
    // Volume 0.5 in a group at 0.8 under a master at 0.5 gives 0.2.
    float gain = non_negative(s.volume) * groups_[g].volume * (g ? groups_[0].volume : 1.f);
    float pan = clamp_unit(s.pan, -1);
    float blend = clamp_unit(s.spatial_blend, 0);
    if (blend > 0) {
        Vec3 d = s.position - listener_;
        float dist = d.length();
        float inner = s.min_distance > 1e-3f ? s.min_distance : 1e-3f;
        float rolloff = 0, side = 0;
        if (std::isfinite(dist)) {
            rolloff = dist <= inner ? 1.f : inner / dist;
            // Inside the minimum distance the pan fades to the middle instead of flipping.
            side = std::clamp(dot(d, listener_right_) / std::max(dist, inner), -1.f, 1.f);
        }
        // Blends between flat and placed loudness: at distance 4 with min_distance 1 the rolloff
        // is 0.25, so a blend of 0.5 scales the gain by 0.625.
        gain *= 1.f + (rolloff - 1.f) * blend;
        pan += (side - pan) * blend;
    }
    // Panning only turns down the far ear: pan 0.5 halves the left and leaves the right whole, and
    // the centre keeps both at full gain.
    return {gain * (pan > 0 ? 1.f - pan : 1.f), gain * (pan < 0 ? 1.f + pan : 1.f)};
}

// Clip frames to move per output frame, in 32.32. A 22050 Hz clip in a 44100 Hz mixer at pitch 1
// steps by 0.5, or 2^31. The negated test also sends a NaN pitch to the lower limit.
uint64_t Mixer::step_of(const Voice& v) const {
    float pitch = v.settings.pitch;
    if (!(pitch > 1.f / 64)) pitch = 1.f / 64;
    if (pitch > 16) pitch = 16;
    double ratio = double(pitch) * double(v.settings.clip->sample_rate) / double(sample_rate_);
    return uint64_t(std::llround(ratio * kFixedOne));
}

bool Mixer::move_on(Voice& v, uint64_t amount) {
    if (!v.settings.clip) return false;
    uint64_t end = uint64_t(v.settings.clip->frames()) << 32;
    if (end == 0) return false;
    v.cursor += amount;
    if (v.cursor < end) return true;
    if (!v.settings.loop) return false;
    // Modulo, since one move may span several loops: at frame 90 of a 100-frame clip, moving 250
    // on lands on frame 40.
    v.cursor %= end;
    return true;
}

// ---------------------------------------------------------------- mixing

void Mixer::mix_voice(Voice& v, float* out, int frames) {
    const AudioClip* clip = v.settings.clip.get();
    size_t n = clip ? clip->frames() : 0;
    if (n == 0) return end(v);
    const uint64_t end_fixed = uint64_t(n) << 32;
    const bool loop = v.settings.loop;
    if (v.cursor >= end_fixed) {  // the clip was swapped for a shorter one
        if (!loop) return end(v);
        v.cursor %= end_fixed;
    }

    Gains target = gains(v.settings);
    if (!clip->has_samples()) {  // only its length is known: it keeps time in silence
        v.fresh = false;
        v.last = target;
        if (!move_on(v, uint64_t(frames) * step_of(v))) end(v);
        return;
    }
    Gains g = v.fresh ? target : v.last;
    v.fresh = false;
    int ramp =
        (g.left != target.left || g.right != target.right) ? std::min(frames, kRampFrames) : 0;
    float dl = ramp ? (target.left - g.left) / float(ramp) : 0.f;
    float dr = ramp ? (target.right - g.right) / float(ramp) : 0.f;

    const float* s = clip->samples.data();
    const bool stereo = clip->channels == 2;
    const uint64_t step = step_of(v);
    // A clip still being decoded plays as far as its samples are in; there the voice waits.
    const size_t ready = clip->ready_frames();
    uint64_t pos = v.cursor;
    bool finished = false;
    for (int i = 0; i < frames; ++i) {
        size_t idx = size_t(pos >> 32);
        if (ready < n && idx + 1 >= ready) break;
        float frac = float(uint32_t(pos)) * kFracScale;
        size_t next = idx + 1 < n ? idx + 1 : (loop ? 0 : idx);
        float l, r;
        if (stereo) {
            l = s[2 * idx] + (s[2 * next] - s[2 * idx]) * frac;
            r = s[2 * idx + 1] + (s[2 * next + 1] - s[2 * idx + 1]) * frac;
        } else {
            l = r = s[idx] + (s[next] - s[idx]) * frac;
        }
        out[2 * i] += l * g.left;
        out[2 * i + 1] += r * g.right;
        if (i < ramp) {
            if (i + 1 == ramp)
                g = target;
            else
                g.left += dl, g.right += dr;
        }
        pos += step;
        if (pos >= end_fixed) {
            if (!loop) {
                finished = true;
                break;
            }
            pos %= end_fixed;
        }
    }
    v.last = target;
    v.cursor = pos;
    if (finished) end(v);
}

void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::memset(out, 0, sizeof(float) * size_t(frames) * 2);
    for (Voice& v : voices_)
        if (v.active) mix_voice(v, out, frames);
    if (limiter_on_)
        limit(out, frames);
    else
        for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

// ---------------------------------------------------------------- the master limiter

namespace {

constexpr int kDetectHalf = 8;  // taps each side of the points the detector reconstructs
constexpr int kDetectTaps = 2 * kDetectHalf;

// Windowed-sinc weights for the points a quarter, a half and three quarters of the way from
// the sample kDetectHalf frames back to the next one, over the last kDetectTaps samples: the
// detector sees the peaks between samples.
const float (&detector_weights())[3][kDetectTaps] {
    static const auto table = [] {
        struct Table {
            float w[3][kDetectTaps];
        } t{};
        constexpr double pi = 3.14159265358979323846;
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < kDetectTaps; ++j) {
                const double x = double(j - (kDetectHalf - 1)) - 0.25 * (k + 1);
                const double sinc = std::sin(pi * x) / (pi * x);
                const double win = 0.42 + 0.5 * std::cos(pi * x / (kDetectHalf + 1)) +
                                   0.08 * std::cos(2 * pi * x / (kDetectHalf + 1));
                t.w[k][j] = float(sinc * win);
            }
        return t;
    }();
    return table.w;
}

}  // namespace

void Mixer::set_limiter(const LimiterSettings& settings) {
    limiter_on_ = true;
    limiter_ = settings;
    if (!(limiter_.ceiling > 0.01f && limiter_.ceiling <= 1.f)) limiter_.ceiling = 0.8913f;
    limiter_.lookahead = std::clamp(limiter_.lookahead, kDetectHalf + 2, 4096);
    if (!(limiter_.release > 0.001f)) limiter_.release = 0.001f;
    const size_t n = size_t(limiter_.lookahead);
    const size_t window = n - size_t(kDetectHalf);
    delay_.assign(2 * n, 0.f);
    wanted_.assign(window + 1, 1.f);
    envelope_.assign(window, 1.f);
    envelope_last_ = 1;
    ring_at_ = 0;
    history_.assign(2 * kDetectTaps, 0.f);
    release_step_ = float(1.0 - std::exp(-1.0 / (double(limiter_.release) * sample_rate_)));
}

void Mixer::limit(float* out, int frames) {
    const size_t n = size_t(limiter_.lookahead);
    const size_t window = n - size_t(kDetectHalf);
    // The detector aims a shade under the ceiling for what its short reconstruction misses.
    const float aim = limiter_.ceiling * 0.97f;
    const auto& w = detector_weights();
    double envelope_sum = 0;
    for (float e : envelope_) envelope_sum += double(e);
    for (int i = 0; i < frames; ++i) {
        // The last kDetectTaps input frames per side, in a ring, read oldest first.
        const size_t h = ring_at_ % kDetectTaps;
        float peak = 0;
        for (int c = 0; c < 2; ++c) {
            float* line = history_.data() + size_t(c) * kDetectTaps;
            line[h] = out[2 * i + c];
            float taps[kDetectTaps];
            for (int j = 0; j < kDetectTaps; ++j) taps[j] = line[(h + 1 + size_t(j)) % kDetectTaps];
            peak = std::max(peak, std::fabs(taps[kDetectHalf - 1]));
            for (int k = 0; k < 3; ++k) {
                float y = 0;
                for (int j = 0; j < kDetectTaps; ++j) y += taps[j] * w[k][j];
                peak = std::max(peak, std::fabs(y));
            }
        }
        // What the frame kDetectHalf back asks for; the window of the lowest such gains,
        // held and let go slowly, then averaged over the same window, is at or under every
        // wanted gain of the frame leaving the delay now.
        const float want = peak > aim ? aim / peak : 1.f;
        wanted_[ring_at_ % (window + 1)] = want;
        float low = 1;
        for (float g : wanted_) low = std::min(low, g);
        // Let go in decibels, so a deep reduction comes back as smoothly as a light one.
        float env = low;
        if (envelope_last_ < low)
            env = envelope_last_ >= 0.9999f
                      ? low
                      : std::min(low, std::exp(std::log(envelope_last_) * (1.f - release_step_)));
        envelope_last_ = env;
        const size_t e = ring_at_ % window;
        envelope_sum += double(env) - double(envelope_[e]);
        envelope_[e] = env;
        const float gain = float(envelope_sum / double(window));
        const size_t d = ring_at_ % n;
        const float l = delay_[2 * d], r = delay_[2 * d + 1];
        delay_[2 * d] = out[2 * i];
        delay_[2 * d + 1] = out[2 * i + 1];
        out[2 * i] = std::clamp(l * gain, -limiter_.ceiling, limiter_.ceiling);
        out[2 * i + 1] = std::clamp(r * gain, -limiter_.ceiling, limiter_.ceiling);
        limiter_gain_out_ = gain;
        ++ring_at_;
    }
}

void Mixer::advance(int frames) {
    if (frames <= 0) return;
    // Keeps frames * step inside 64 bits; a stall that long ends every sound that can end.
    frames = std::min(frames, 1 << 26);
    for (Voice& v : voices_) {
        if (!v.active) continue;
        // Must come before step_of(), which reads the clip without a check.
        if (!v.settings.clip) {
            end(v);
            continue;
        }
        if (!move_on(v, uint64_t(frames) * step_of(v))) end(v);
        v.fresh = false;
        // Stores the current gains so that a later mix() ramps from them and not from an outdated
        // level.
        v.last = v.active ? gains(v.settings) : Gains{};
    }
}

}  // namespace recess
