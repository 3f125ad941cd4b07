/*
 * Builds, converts and blends rotations held as quaternions. Euler angles are in degrees and
 * combine as y * x * z, and to_euler undoes that same order, so the two must change together. The
 * results built here are normalized, which keeps rounding from piling up over repeated use.
 */
#include "engine/core/math.h"

namespace recess {

Quat Quat::euler(Vec3 d) {
    Quat qz = axis_angle({0, 0, 1}, d.z * kDegToRad);
    Quat qx = axis_angle({1, 0, 0}, d.x * kDegToRad);
    Quat qy = axis_angle({0, 1, 0}, d.y * kDegToRad);
    return (qy * qx * qz).normalized();
}

Vec3 Quat::to_euler() const {
    // Inverse of y * x * z.
    float sinx = 2.0f * (w * x - y * z);
    // Rounding can push the sine just past 1, where asin would return NaN.
    sinx = std::clamp(sinx, -1.0f, 1.0f);
    float ex = std::asin(sinx);
    float ey, ez;
    if (std::fabs(sinx) < 0.9999f) {
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    } else {
        // Near a pitch of 90 degrees, yaw and roll turn about the same axis and cannot be told
        // apart, so roll is set to 0 and yaw takes both: (90, 30, 10) comes back as about (90, 20,
        // 0).
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0;
    }
    return {ex * kRadToDeg, ey * kRadToDeg, ez * kRadToDeg};
}

Quat slerp(Quat a, Quat b, float t) {
    float d = dot(a, b);
    // A quaternion and its negative are the same rotation; flipping one takes the shorter way
    // round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) is close to 0, so a plain blend replaces the division
    // below.
    if (d > 0.9995f) {
        Quat r{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t), lerp(a.w, b.w, t)};
        return r.normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quat look_rotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.length_squared() == 0) return Quat::identity();
    Vec3 r = cross(up, f);
    if (r.length_squared() < 1e-8f) r = cross(Vec3{1, 0, 0}, f);  // forward parallel to up
    r = r.normalized();
    Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f to a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by a term that is large in its case. A half turn about y has diagonal
    // (-1, 1, -1): the y branch gives s = 4 and y = 1, while the trace branch would take the root
    // of 0.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat rotate_towards(Quat from, Quat to, float max_degrees) {
    float angle = angle_between(from, to);
    if (angle <= max_degrees || angle == 0) return to;
    // A limit of 10 degrees on a 40 degree gap gives t = 0.25.
    return slerp(from, to, max_degrees / angle);
}

}  // namespace recess
