#pragma once
// The frame step the benchmarks play at: the game's own 60 frames a second.

namespace recess::bench {

inline constexpr float kDt = 1.0f / 60;

}  // namespace recess::bench
