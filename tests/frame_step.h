#pragma once
// The frame step every test plays at unless it says otherwise: the game's own 60 frames a second.

namespace recess::test {

inline constexpr float kDt = 1.0f / 60;

}  // namespace recess::test
