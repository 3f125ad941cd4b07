/*
 * Samples keyed numbers or colours at a time t. With no keys the result is a default, a time
 * outside the keys takes the value of the nearer end, and a time between two keys is blended by
 * its fraction of their span. The search stops at the first key at or after t, so it depends on
 * ascending key times, which nothing here sorts or checks.
 */
#pragma once
// Piecewise-linear curves and colour gradients, as tuning fields.
#include <vector>

#include "engine/core/math.h"

namespace recess {

struct Curve {
    struct Key {
        float time = 0, value = 0;
        bool operator==(const Key&) const = default;
    };
    std::vector<Key> keys;  // sorted by time
    bool operator==(const Curve&) const = default;

    float evaluate(float t) const {
        if (keys.empty()) return 0;
        if (t <= keys.front().time) return keys.front().value;
        if (t >= keys.back().time) return keys.back().value;
        for (size_t i = 1; i < keys.size(); ++i) {
            if (t <= keys[i].time) {
                const Key& a = keys[i - 1];
                const Key& b = keys[i];
                float span = b.time - a.time;
                // Keys (0, 10) and (2, 20) at t = 0.5 give the fraction 0.25 and the value 12.5.
                return span > 0 ? lerp(a.value, b.value, (t - a.time) / span) : b.value;
            }
        }
        return keys.back().value;
    }
};

struct Gradient {
    struct Key {
        float time = 0;
        Color color;
        bool operator==(const Key&) const = default;
    };
    // Must ascend by time too, since evaluate takes the first and last keys as the limits.
    std::vector<Key> keys;
    bool operator==(const Gradient&) const = default;

    Color evaluate(float t) const {
        if (keys.empty()) return Color::white();
        if (t <= keys.front().time) return keys.front().color;
        if (t >= keys.back().time) return keys.back().color;
        for (size_t i = 1; i < keys.size(); ++i) {
            if (t <= keys[i].time) {
                const Key& a = keys[i - 1];
                const Key& b = keys[i];
                float span = b.time - a.time;
                return span > 0 ? lerp(a.color, b.color, (t - a.time) / span) : b.color;
            }
        }
        return keys.back().color;
    }
};

}  // namespace recess
