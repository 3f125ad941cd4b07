#pragma once
// Easing between two values by a progress `value` in 0..1.
#include <cmath>

#include "engine/core/math.h"

namespace recess::MathUtilities {

// Fast start, slow end.
inline float Sinerp(float start, float end, float value) {
    return lerp_clamped(start, end, std::sin(value * kPi * 0.5f));
}

// Slow start, fast end.
inline float Coserp(float start, float end, float value) {
    return lerp_clamped(start, end, 1.0f - std::cos(value * kPi * 0.5f));
}

// Smooth step; the factor is not clamped, so values outside 0..1 overshoot.
inline float CoSinLerp(float start, float end, float value) {
    return lerp(start, end, value * value * (3.0f - 2.0f * value));
}

}  // namespace recess::MathUtilities
