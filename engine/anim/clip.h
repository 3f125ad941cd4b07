#pragma once
// One animation clip: how long it runs, the figure's pose over time, a root-motion track and
// the events it fires. Read from controller or clip-library files (controller_loader.h).
#include <array>
#include <string>
#include <vector>

#include "engine/anim/pose.h"
#include "engine/core/math.h"
#include "engine/core/value.h"

namespace recess {

// Calls the operation `function` on the components of the animator's object at `time`
// seconds into the clip.
struct ClipEvent {
    float time = 0;
    std::string function;
    Arg arg;
};

struct Clip {
    struct RotationKey {
        float time = 0;
        Quat rotation;
    };
    struct PositionKey {
        float time = 0;
        Vec3 position;
    };

    std::string name;
    float length = 1.0f;  // seconds, > 0
    bool loop = false;
    bool smooth = true;             // ease in and out between keys; false: straight lines
    std::vector<ClipEvent> events;  // sorted by time
    // Per bone, sorted by time; a bone without keys stays at rest.
    std::array<std::vector<RotationKey>, kBoneCount> bones;
    std::vector<PositionKey> hips;         // the hips' offset from rest
    std::vector<PositionKey> root_motion;  // where the figure has moved to, in its own frame

    bool has_pose() const;
    bool has_root_motion() const { return root_motion.size() > 1; }
    // `t` in 0..length. A looping clip's pose wraps from its last key round to its first.
    void sample_pose(float t, FigurePose& out) const;
    // One bone of that pose, and the hips' offset, worked out alone (the same figures).
    Quat sample_bone(float t, size_t bone) const;
    Vec3 sample_hips(float t) const;
    Vec3 root_position(float t) const;  // held at the ends, never wrapped
};

// Blends two poses (0 gives a, 1 gives b); and one bone's turn or the hips' offset alone.
void blend_poses(const FigurePose& a, const FigurePose& b, float weight, FigurePose& out);
Quat blend_bone(Quat a, Quat b, float weight);
Vec3 blend_hips(Vec3 a, Vec3 b, float weight);

}  // namespace recess
