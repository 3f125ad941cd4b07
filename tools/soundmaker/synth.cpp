/*
 * Generates and shapes mono sound one sample at a time at kRate. Oscillators and filters keep
 * their state between calls, so each instance should follow one signal and be stepped once per
 * sample. Envelopes hold no state and depend only on the time passed in, while the buffer
 * functions change a whole Samples in place. voice shows how the parts join: a saw and seeded
 * noise form a source, three filters running side by side colour it, and an envelope scales their
 * sum. Randomness comes from the caller's Rng, so the order of draws is part of the result.
 */
#include "tools/soundmaker/synth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/loudness.h"

namespace recess::synth {

float midi_hz(float note) {
    return 440.f * std::pow(2.f, (note - 69.f) / 12.f);
}

// ---------------------------------------------------------------- noise

Rng::Rng(uint64_t seed) {
    // splitmix64 spreads a small seed over the whole state
    uint64_t z = seed + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    // The low bit is forced on because a zero state would stay zero through every shift and xor in
    // next().
    state_ = (z ^ (z >> 31)) | 1;
}

uint32_t Rng::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return uint32_t((state_ * 0x2545f4914f6cdd1dull) >> 32);
}

float Rng::uniform() {
    // Keeps the top 24 bits, which a float holds exactly. Dividing all 32 could round the largest
    // values up to 1.0.
    return float(next() >> 8) * (1.0f / 16777216.0f);
}
float Rng::noise() {
    return uniform() * 2.f - 1.f;
}

uint64_t seed_of(std::string_view name, int variant) {
    uint64_t h = 1469598103934665603ull;
    for (char c : name) h = (h ^ uint8_t(c)) * 1099511628211ull;
    return (h ^ uint64_t(variant + 1)) * 1099511628211ull;
}

// ---------------------------------------------------------------- oscillators

namespace {
// Smooths the jump of a saw or square at the wrap (polynomial band-limited step).
float blep(double t, double dt) {
    // With dt at 0 neither branch is taken, so a stopped oscillator never divides by zero. At t =
    // 0 the result is -1, which moves a saw's -1 to 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return float(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return float(t * t + t + t + 1.0);
    }
    return 0.f;
}
}  // namespace

float Osc::advance(float hz, double& t, double& dt) {
    // A step below half a cycle keeps the two blep zones from overlapping and lets a single
    // subtraction wrap the phase. Negative frequencies stand still.
    dt = std::clamp(double(hz) / kRate, 0.0, 0.49);
    t = phase;
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
    return float(t);
}

float Osc::sine(float hz) {
    double t, dt;
    advance(hz, t, dt);
    return std::sin(kTwoPi * float(t));
}

float Osc::saw(float hz) {
    double t, dt;
    advance(hz, t, dt);
    return float(2.0 * t - 1.0) - blep(t, dt);
}

float Osc::square(float hz, float duty) {
    double t, dt;
    advance(hz, t, dt);
    float v = t < duty ? 1.f : -1.f;
    v += blep(t, dt);
    // Shifts the phase so the falling edge at t = duty lands on blep's zero: with duty 0.25, t =
    // 0.25 becomes 0.
    v -= blep(std::fmod(t + 1.0 - duty, 1.0), dt);
    return v - (2.f * duty - 1.f);  // a narrow pulse would otherwise carry a constant offset
}

float Osc::triangle(float hz) {
    double t, dt;
    advance(hz, t, dt);
    return float(4.0 * std::fabs(t - 0.5) - 1.0);
}

// ---------------------------------------------------------------- filters

Filter::Out Filter::run(float x, float hz, float q) {
    // tan() runs off to infinity at half the sample rate, so the cutoff stops short of it, at
    // 9922.5 Hz.
    hz = std::clamp(hz, 10.f, 0.45f * kRate);
    float k = 1.f / std::max(q, 0.05f);
    float g = std::tan(3.14159265f * hz / kRate);
    float a1 = 1.f / (1.f + g * (g + k));
    float a2 = g * a1;
    float a3 = g * a2;
    float v3 = x - s2_;
    float v1 = a1 * s1_ + a2 * v3;
    float v2 = s2_ + a2 * s1_ + a3 * v3;
    s1_ = 2.f * v1 - s1_;
    s2_ = 2.f * v2 - s2_;
    // The three outputs add up to x. Multiplying v1 by k cancels the resonant gain, so a higher q
    // narrows the band without making its centre louder.
    return {v2, k * v1, x - k * v1 - v2};
}

float OnePole::low(float x, float hz) {
    float a = 1.f - std::exp(-kTwoPi * hz / kRate);
    z_ += a * (x - z_);
    return z_;
}

// ---------------------------------------------------------------- envelopes and buffers

float perc(float t, float attack, float decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) * decay);
}

float adsr(float t, float attack, float decay, float sustain, float gate, float release) {
    if (t < 0) return 0;
    auto held = [&](float u) {
        if (u < attack) return u / attack;
        if (u < attack + decay) return 1.f - (1.f - sustain) * (u - attack) / decay;
        return sustain;
    };
    if (t < gate) return held(t);
    // Release starts from the level reached at the gate, not from sustain. With attack 0.1 and
    // gate 0.05 it fades from 0.5, without a jump.
    return held(gate) * std::max(0.f, 1.f - (t - gate) / release);
}

float glide(float t, float from, float to, float rate) {
    return to + (from - to) * std::exp(-rate * t);
}

float soft_clip(float x) {
    return std::tanh(x);
}

float peak(const Samples& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

void normalize(Samples& s, float target) {
    float p = peak(s);
    if (p <= 0) return;
    for (float& v : s) v *= target / p;
}

void limit_peaks(Samples& s, float ceiling) {
    const long n = long(s.size());
    const long w = long(frames(0.0015f));
    // Measured between the samples too: a bright sound peaks higher there than at them.
    const std::vector<float> peaks = loudness::peak_envelope(s, 1);
    std::vector<float> want(s.size()), low(s.size());
    for (long i = 0; i < n; ++i) {
        float a = peaks[size_t(i)];
        want[size_t(i)] = a > ceiling ? ceiling / a : 1.f;
    }
    // Widens each dip to w samples (33 at this rate) on both sides. Otherwise the 67-sample
    // average below would dilute a one-sample dip to almost nothing.
    for (long i = 0; i < n; ++i) {
        float m = 1;
        for (long j = std::max(0l, i - w); j <= std::min(n - 1, i + w); ++j)
            m = std::min(m, want[size_t(j)]);
        low[size_t(i)] = m;
    }
    // The average of the lowest gains around a sample is at or under what that sample needs.
    for (long i = 0; i < n; ++i) {
        double sum = 0;
        for (long j = i - w; j <= i + w; ++j) sum += j < 0 || j >= n ? 1.0 : low[size_t(j)];
        s[size_t(i)] *= float(sum / double(2 * w + 1));
    }
}

void fade_out(Samples& s, float seconds) {
    size_t n = std::min(s.size(), frames(seconds));
    for (size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= float(i) / float(n);
}

void fade_in(Samples& s, float seconds) {
    size_t n = std::min(s.size(), frames(seconds));
    for (size_t i = 0; i < n; ++i) s[i] *= float(i) / float(n);
}

void add(Samples& dst, const Samples& src, size_t offset, float gain, bool wrap) {
    // Also keeps the modulo below from dividing by zero.
    if (dst.empty()) return;
    for (size_t i = 0; i < src.size(); ++i) {
        size_t j = offset + i;
        if (j >= dst.size()) {
            if (!wrap) break;
            j %= dst.size();
        }
        dst[j] += src[i] * gain;
    }
}

// ---------------------------------------------------------------- voice

Samples voice(const VoiceShape& v, Rng& rng) {
    Samples out(frames(v.h_sound + v.length));
    Osc osc;
    OnePole tilt;
    Filter f1, f2, f3;
    float wobble = 0, flutter = 0;  // slow pitch drift, faster loudness roughness
    for (size_t i = 0; i < out.size(); ++i) {
        float t = time_of(i);
        float tv = t - v.h_sound;
        float u = std::clamp(tv / v.length, 0.f, 1.f);
        float smooth = u * u * (3.f - 2.f * u);
        Vowel f{v.from.f1 + (v.to.f1 - v.from.f1) * smooth,
                v.from.f2 + (v.to.f2 - v.from.f2) * smooth,
                v.from.f3 + (v.to.f3 - v.from.f3) * smooth};
        // Each sample draws from rng three times, even when rasp or breath is 0, so changing those
        // amounts leaves the noise sequence alone. Adding or reordering draws changes the sound.
        wobble += (rng.noise() - wobble) * 0.02f;
        flutter += (rng.noise() - flutter) * 0.1f;
        // Glides by equal ratios, so both pitches must be above zero: 150 to 120 Hz passes about
        // 134 at the midpoint.
        float pitch = v.pitch_start * std::pow(v.pitch_end / v.pitch_start, u);
        pitch *= std::pow(2.f, v.vibrato * std::sin(kTwoPi * 5.5f * tv) / 12.f);
        pitch *= 1.f + v.rasp * 0.25f * wobble;
        float src, env;
        if (tv < 0) {
            // the breath before the vowel: noise shaped by the same mouth
            src = rng.noise() * 1.5f;
            env = 0.5f * t / v.h_sound;
        } else {
            float buzz = tilt.low(osc.saw(pitch), 700.f) * 3.f;
            src = buzz * (1.f - v.breath) + rng.noise() * v.breath;
            src *= 1.f + v.rasp * 2.f * flutter;
            env = tv < v.attack ? tv / v.attack : 1.f;
            if (tv > v.length - v.release) env *= std::max(0.f, (v.length - tv) / v.release);
        }
        // Each q is centre frequency over bandwidth, giving widths of 90, 110 and 150 Hz wherever
        // the vowel moves.
        float s = f1.band(src, f.f1, f.f1 / 90.f) + 0.55f * f2.band(src, f.f2, f.f2 / 110.f) +
                  0.25f * f3.band(src, f.f3, f.f3 / 150.f);
        out[i] = s * env;
    }
    return out;
}

}  // namespace recess::synth
