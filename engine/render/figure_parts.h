#pragma once
// A posed figure broken into the plain shapes it is drawn with: a capsule per limb, a chest,
// a round head with eyes and hair so the facing reads, hands and shoes.
#include <array>
#include <vector>

#include "engine/render/render_frame.h"

namespace recess {

struct BoneFrame {
    Vec3 joint;     // world position of the bone's joint
    Quat rotation;  // world rotation
};

// World joints and rotations of every bone of the figure.
std::array<BoneFrame, kBoneCount> pose_bones(const FigureItem& figure);
// The same for one bone, placing only the bones between it and the hips.
BoneFrame pose_bone(const FigureItem& figure, Bone bone);
// The bones from `bone` up to the hips (the bone first) into `out`; how many.
size_t bone_chain(Bone bone, size_t (&out)[kBoneCount]);

// Appends the figure's shapes to `out`.
void figure_parts(const FigureItem& figure, std::vector<ShapeItem>& out);

}  // namespace recess
