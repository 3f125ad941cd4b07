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

void Clip::sample_pose(float t, FigurePose& out) const {
    for (size_t i = 0; i < kBoneCount; ++i) {
        const RotationKey *a, *b;
        float u;
        if (bracket(bones[i], t, length, loop, a, b, u))
            out.rotation[i] =
                a == b ? a->rotation : nlerp(a->rotation, b->rotation, ease(u, smooth));
        else
            out.rotation[i] = Quat::identity();
    }
    const PositionKey *a, *b;
    float u;
    if (bracket(hips, t, length, loop, a, b, u))
        out.hips_offset = lerp(a->position, b->position, ease(u, smooth));
    else
        out.hips_offset = {};
}

Vec3 Clip::root_position(float t) const {
    const PositionKey *a, *b;
    float u;
    if (!bracket(root_motion, t, length, false, a, b, u)) return {};
    return lerp(a->position, b->position, u);
}

void blend_poses(const FigurePose& a, const FigurePose& b, float weight, FigurePose& out) {
    float w = clamp01(weight);
    for (size_t i = 0; i < kBoneCount; ++i)
        out.rotation[i] = nlerp(a.rotation[i], b.rotation[i], w);
    out.hips_offset = lerp(a.hips_offset, b.hips_offset, w);
}

}  // namespace recess
