#pragma once
// The sound maker's building blocks: seeded noise, band-limited oscillators, filters that
// stay stable while their frequency moves, envelopes, and a formant voice.
#include <cstdint>
#include <string_view>
#include <vector>

namespace recess::synth {

inline constexpr int kRate = 22050;  // every sound is made mono at this rate
inline constexpr float kTwoPi = 6.28318530717958647692f;

using Samples = std::vector<float>;

inline size_t frames(float seconds) {
    return seconds > 0 ? size_t(seconds * kRate + 0.5f) : 0;
}
inline float time_of(size_t i) {
    return float(i) / float(kRate);
}
float midi_hz(float note);  // 69 is A4, 440 Hz

// A small fast generator with a fixed seed: the same recipe always makes the same file.
class Rng {
  public:
    explicit Rng(uint64_t seed);
    uint32_t next();
    float uniform();  // [0, 1)
    float noise();    // [-1, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

  private:
    uint64_t state_;
};
uint64_t seed_of(std::string_view name, int variant);

// An oscillator keeps its phase, so its frequency may change every sample without clicks.
class Osc {
  public:
    float sine(float hz);
    float saw(float hz);                        // band-limited
    float square(float hz, float duty = 0.5f);  // band-limited
    float triangle(float hz);
    double phase = 0;  // 0..1

  private:
    float advance(float hz, double& t, double& dt);
    float tri_state_ = 0;
};

// Two-pole state-variable filter; `band` has unity gain at the centre.
class Filter {
  public:
    float low(float x, float hz, float q = 0.707f) { return run(x, hz, q).lo; }
    float band(float x, float hz, float q = 1) { return run(x, hz, q).bp; }
    float high(float x, float hz, float q = 0.707f) { return run(x, hz, q).hi; }

  private:
    struct Out {
        float lo, bp, hi;
    };
    Out run(float x, float hz, float q);
    float s1_ = 0, s2_ = 0;
};

// One-pole smoothing, for gentle tone tilts and DC removal.
class OnePole {
  public:
    float low(float x, float hz);
    float high(float x, float hz) { return x - low(x, hz); }

  private:
    float z_ = 0;
};

// Linear attack then exponential decay (rate per second).
float perc(float t, float attack, float decay);
// Attack, decay to sustain, hold until `gate`, then release.
float adsr(float t, float attack, float decay, float sustain, float gate, float release);
// Exponential glide from a to b with `rate` per second.
float glide(float t, float from, float to, float rate);

float soft_clip(float x);
void normalize(Samples& s, float peak);
// Brings every sample under `ceiling` with a gain that falls and rises smoothly over a couple
// of milliseconds around each peak (the whole sound is known, so it looks both ways).
void limit_peaks(Samples& s, float ceiling);
void fade_out(Samples& s, float seconds);
void fade_in(Samples& s, float seconds);
// Adds src * gain at `offset`; with `wrap`, what runs past the end comes in at the start
// (music loops stay seamless).
void add(Samples& dst, const Samples& src, size_t offset, float gain = 1, bool wrap = false);
float peak(const Samples& s);

// A formant voice: a buzzing source through three vowel resonances.
struct Vowel {
    float f1, f2, f3;
};
namespace vowel {
inline constexpr Vowel ah{730, 1090, 2440};
inline constexpr Vowel uh{640, 1190, 2390};
inline constexpr Vowel oh{570, 840, 2410};
inline constexpr Vowel eh{530, 1840, 2480};
inline constexpr Vowel ee{300, 2250, 2950};
inline constexpr Vowel oo{320, 800, 2240};
}  // namespace vowel

struct VoiceShape {
    float length = 0.3f;
    float pitch_start = 150, pitch_end = 120;  // Hz, glides over the length
    Vowel from = vowel::uh, to = vowel::uh;
    float attack = 0.02f, release = 0.08f;
    float breath = 0.15f;  // noise in the source
    float rasp = 0.0f;     // roughness: random pitch and loudness wobble
    float vibrato = 0.0f;  // depth in semitones, at 5.5 Hz
    float h_sound = 0.0f;  // seconds of breathy "h" before the vowel
};
Samples voice(const VoiceShape& shape, Rng& rng);

}  // namespace recess::synth
