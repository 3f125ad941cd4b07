#pragma once
// The small fixed figure every unit is drawn as: the animator produces a pose of it each frame,
// the renderer draws it. Shared so the two agree on bones and proportions.
#include <array>
#include <cstddef>

#include "engine/core/math.h"

namespace recess {

enum class Bone : std::size_t {
    Hips,
    Torso,
    Head,
    UpperArmL,
    LowerArmL,
    UpperArmR,
    LowerArmR,
    UpperLegL,
    LowerLegL,
    UpperLegR,
    LowerLegR,
    Count
};
inline constexpr std::size_t kBoneCount = static_cast<std::size_t>(Bone::Count);

// Parent of each bone (Hips is the root) and the bone's rest offset from its parent's joint,
// in metres, for a figure about 1.8 m tall facing +z with its feet at the origin.
struct BoneRest {
    Bone parent;
    Vec3 offset;   // joint position relative to the parent's joint at rest
    float length;  // drawn length along the bone's local -y (limbs) or +y (torso, head)
    float radius;  // drawn thickness
};

inline constexpr std::array<BoneRest, kBoneCount> kFigureRest = {{
    {Bone::Hips, {0.0f, 0.95f, 0.0f}, 0.15f, 0.16f},         // Hips (root, offset from feet)
    {Bone::Hips, {0.0f, 0.05f, 0.0f}, 0.50f, 0.17f},         // Torso (up)
    {Bone::Torso, {0.0f, 0.58f, 0.0f}, 0.22f, 0.12f},        // Head (up)
    {Bone::Torso, {-0.22f, 0.48f, 0.0f}, 0.30f, 0.055f},     // UpperArmL (down)
    {Bone::UpperArmL, {0.0f, -0.30f, 0.0f}, 0.28f, 0.05f},   // LowerArmL
    {Bone::Torso, {0.22f, 0.48f, 0.0f}, 0.30f, 0.055f},      // UpperArmR
    {Bone::UpperArmR, {0.0f, -0.30f, 0.0f}, 0.28f, 0.05f},   // LowerArmR
    {Bone::Hips, {-0.10f, -0.02f, 0.0f}, 0.45f, 0.075f},     // UpperLegL (down)
    {Bone::UpperLegL, {0.0f, -0.45f, 0.0f}, 0.45f, 0.065f},  // LowerLegL
    {Bone::Hips, {0.10f, -0.02f, 0.0f}, 0.45f, 0.075f},      // UpperLegR
    {Bone::UpperLegR, {0.0f, -0.45f, 0.0f}, 0.45f, 0.065f},  // LowerLegR
}};

// Bones that extend upwards from their joint; the rest hang down.
inline constexpr bool bone_points_up(Bone b) {
    return b == Bone::Torso || b == Bone::Head;
}

// One frame of the figure: a local rotation per bone and the hips' offset from rest.
struct FigurePose {
    std::array<Quat, kBoneCount> rotation{};  // identity = rest pose
    Vec3 hips_offset{};
};

}  // namespace recess
