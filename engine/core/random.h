#pragma once
// A small seeded generator whose numbers are the same on every standard library.
#include <cstdint>

namespace recess {

class Random {
  public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed) {
        state_ = seed ^ 0x9E3779B97F4A7C15ull;
        if (state_ == 0) state_ = 1;
        next();
    }
    uint64_t next() {  // xorshift64*
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [0, 1).
    float value() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
    // Uniform float in [lo, hi].
    float range(float lo, float hi) { return lo + (hi - lo) * value(); }
    // Uniform integer in [lo, hi) — hi excluded, as integer ranges are in the game's design.
    int range_int(int lo, int hi) {
        if (hi <= lo) return lo;
        return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo));
    }
    uint64_t state() const { return state_; }

  private:
    uint64_t state_ = 1;
};

}  // namespace recess
