#include "engine/anim/clip.h"

namespace recess {
namespace {

// Normalised linear blend: for keys up to 90 degrees apart it stays within a degree of a
// spherical one and needs no trigonometry, which matters with a hundred figures a frame.
Quat nlerp(Quat a, Quat b, float t) {
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
           a.w + (b.w - a.w) * t};
    return r.normalized();
}

float ease(float u, bool smooth) {
    return smooth ? u * u * (3.0f - 2.0f * u) : u;
}

// Finds the keys around `t` and the blend between them. With `wrap`, the segment after the
// last key runs to the first key one clip length later.
template <class Key>
bool bracket(const std::vector<Key>& keys, float t, float length, bool wrap, const Key*& a,
             const Key*& b, float& u) {
    if (keys.empty()) return false;
    if (keys.size() == 1) {
        a = b = &keys.front();
        u = 0;
        return true;
    }
    if (t < keys.front().time || t >= keys.back().time) {
        if (!wrap) {
            a = b = t < keys.front().time ? &keys.front() : &keys.back();
            u = 0;
            return true;
        }
        a = &keys.back();
        b = &keys.front();
        float span = keys.front().time + length - keys.back().time;
        float since = t >= keys.back().time ? t - keys.back().time : t + length - keys.back().time;
        u = span > 0 ? clamp01(since / span) : 1.0f;
        return true;
    }
    size_t i = 1;
    while (i + 1 < keys.size() && keys[i].time <= t) ++i;
    a = &keys[i - 1];
    b = &keys[i];
    float span = b->time - a->time;
    u = span > 0 ? clamp01((t - a->time) / span) : 1.0f;
    return true;
}

}  // namespace

bool Clip::has_pose() const {
    if (!hips.empty()) return true;
    for (auto& track : bones)
        if (!track.empty()) return true;
    return false;
}

Quat Clip::sample_bone(float t, size_t bone) const {
    const RotationKey *a, *b;
    float u;
    if (!bracket(bones[bone], t, length, loop, a, b, u)) return Quat::identity();
    return a == b ? a->rotation : nlerp(a->rotation, b->rotation, ease(u, smooth));
}

Vec3 Clip::sample_hips(float t) const {
    const PositionKey *a, *b;
    float u;
    if (!bracket(hips, t, length, loop, a, b, u)) return {};
    return lerp(a->position, b->position, ease(u, smooth));
}

void Clip::sample_pose(float t, FigurePose& out) const {
    for (size_t i = 0; i < kBoneCount; ++i) out.rotation[i] = sample_bone(t, i);
    out.hips_offset = sample_hips(t);
}

Vec3 Clip::root_position(float t) const {
    const PositionKey *a, *b;
    float u;
    if (!bracket(root_motion, t, length, false, a, b, u)) return {};
    return lerp(a->position, b->position, u);
}

Quat blend_bone(Quat a, Quat b, float weight) {
    return nlerp(a, b, clamp01(weight));
}

Vec3 blend_hips(Vec3 a, Vec3 b, float weight) {
    return lerp(a, b, clamp01(weight));
}

void blend_poses(const FigurePose& a, const FigurePose& b, float weight, FigurePose& out) {
    for (size_t i = 0; i < kBoneCount; ++i)
        out.rotation[i] = blend_bone(a.rotation[i], b.rotation[i], weight);
    out.hips_offset = blend_hips(a.hips_offset, b.hips_offset, weight);
}

}  // namespace recess
