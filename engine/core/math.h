/*
 * Does small vector, rotation and colour arithmetic on structs passed by value; among the
 * operators here, Vec3's compound assignments are the ones that change their object. Rotations are
 * built with axis_angle(), euler() or look_rotation(), combined with operator* and applied with
 * rotate(). rotate() and conjugate() expect unit length, and operator* does not restore it, so
 * long chains of products need normalized(). axis_angle() takes radians, while euler(),
 * to_euler(), angle_between() and rotate_towards() work in degrees.
 */
#pragma once
// Vectors, rotations and colours of the runtime. Plain value types, no SIMD tricks.
#include <algorithm>
#include <cmath>

namespace recess {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Exact comparison per component: values that went through different arithmetic may differ by
    // rounding. For Vec3 there is approx_equal().
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float length_squared() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        float l = length();
        // A vector no longer than 0.00001 gives the zero vector instead of a division by almost
        // nothing, so callers must expect a result without direction.
        return l > 1e-5f ? *this / l : Vec3{};
    }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
};
constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    // The order matters: cross(right, up) is (0, 0, 1), which is forward, and swapping the
    // arguments flips the sign.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float distance(Vec3 a, Vec3 b) {
    return (a - b).length();
}
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
// Vectors count as equal when closer than 0.00001.
inline bool approx_equal(Vec3 a, Vec3 b) {
    // Compares squares, which saves the square root; the limit is squared to match.
    return (a - b).length_squared() < 1e-5f * 1e-5f;
}

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr bool operator==(const Quat&) const = default;
    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    // A quaternion stores half the angle: 90 degrees about y gives (0, 0.7071, 0, 0.7071). The
    // axis may have any length above the limit in normalized().
    static Quat axis_angle(Vec3 axis, float radians) {
        Vec3 a = axis.normalized();
        float s = std::sin(radians * 0.5f);
        return {a.x * s, a.y * s, a.z * s, std::cos(radians * 0.5f)};
    }
    // Euler angles in degrees, applied z, then x, then y (yaw last).
    static Quat euler(Vec3 degrees);
    Vec3 to_euler() const;  // degrees, inverse of euler()
    // Equals the inverse rotation only while the quaternion has unit length.
    constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        // All zeros become the identity, since dividing by a zero length would fill the result
        // with NaN.
        return l > 0 ? Quat{x / l, y / l, z / l, w / l} : identity();
    }
    // The right-hand rotation acts first: (a * b).rotate(v) matches a.rotate(b.rotate(v)), so the
    // operands cannot be swapped.
    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Same result as q * v * conjugate for a unit q, with two cross products. For 90 degrees about
    // y and v = (0, 0, 1), t is (1.4142, 0, 0), v + t * w is (1, 0, 1), and adding cross(u, t) =
    // (0, 0, -1) gives (1, 0, 0).
    constexpr Vec3 rotate(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
};
constexpr Vec3 operator*(Quat q, Vec3 v) {
    return q.rotate(v);
}
inline float dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
// Angle between two rotations, in degrees.
inline float angle_between(Quat a, Quat b) {
    // q and -q are the same rotation, hence the absolute value. Rounding can lift the dot product
    // just above 1, where acos would return NaN.
    float d = std::min(std::fabs(dot(a, b)), 1.0f);
    // The dot product is the cosine of half the angle: identity against a 90 degree turn gives
    // 0.7071, acos gives 45 degrees, doubled to 90.
    return 2.0f * std::acos(d) * kRadToDeg;
}
Quat slerp(Quat a, Quat b, float t);
// Rotation whose forward (+z) looks along `forward`, with `up` kept as close as possible.
Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());
// Turns `from` towards `to` by at most `max_degrees`.
Quat rotate_towards(Quat from, Quat to, float max_degrees);

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};
constexpr Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// t is not limited, so it extrapolates: lerp(10, 20, 1.5) is 25, where lerp_clamped() stops at 20.
constexpr float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// Like lerp, with t clamped to 0..1.
constexpr float lerp_clamped(float a, float b, float t) {
    return lerp(a, b, clamp01(t));
}
constexpr float sign_of(float v) {
    // Zero counts as positive, so the result is never 0.
    return v >= 0 ? 1.0f : -1.0f;
}

}  // namespace recess
