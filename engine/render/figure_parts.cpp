/*
 * Turns a posed figure into plain shapes placed in world space. The pose functions work outwards
 * from the hips: place_bone puts one bone on its parent's finished frame, pose_bones does so for
 * the whole skeleton, and pose_bone for just the chain that bone_chain collects. figure_parts
 * takes the frames from pose_bones and sizes a shape or more on each drawn bone from the rest
 * lengths and radii, with head_hair adding the hair. Nothing is kept between calls; the result
 * depends on the FigureItem and the rest table.
 */
#include "engine/render/figure_parts.h"

#include <algorithm>

#include "engine/render/render_components.h"

namespace recess {
namespace {

constexpr size_t idx(Bone b) {
    return static_cast<size_t>(b);
}

Color shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// A capsule from `from` along `dir` (unit, in world) for `length`, `radius` thick.
ShapeItem limb(Vec3 from, Quat rotation, Vec3 dir, float length, float radius, Color color,
               float widen = 1, float flatten = 1) {
    // The scale implies a capsule mesh two units high and one across, with its long side on local
    // y. Length 0.4 and radius 0.1 give a y scale of 0.3, so 0.6 in all: the length plus a round
    // cap of 0.1 at each end. `dir` only moves the centre, so it must agree with the y axis of
    // `rotation`.
    ShapeItem s;
    s.kind = Primitive::Capsule;
    s.position = from + dir * (length * 0.5f);
    s.rotation = rotation;
    s.scale = {2 * radius * widen, length * 0.5f + radius, 2 * radius * flatten};
    s.material.color = color;
    return s;
}

ShapeItem ball(Vec3 at, Quat rotation, Vec3 size, Color color) {
    ShapeItem s;
    s.kind = Primitive::Sphere;
    // `size` holds full diameters, not radii, and may differ per axis to make an egg shape.
    s.position = at;
    s.rotation = rotation;
    s.scale = size;
    s.material.color = color;
    return s;
}

}  // namespace

namespace {

// One bone placed from its parent's frame (the hips from the figure's own).
BoneFrame place_bone(const FigureItem& f, size_t i, const BoneFrame* parent) {
    const BoneRest& rest = kFigureRest[i];
    // Pose rotations may be off unit length, which would stretch whatever hangs off the bone. The
    // product with the parent is normalized again below so that rounding does not build up along a
    // chain.
    Quat local = f.pose.rotation[i].normalized();
    BoneFrame out;
    if (!parent) {
        // The hips offset is added before scaling, so a crouch keeps its proportions: rest height
        // 0.9, offset -0.1 and scale 2 put an upright figure's hips 1.6 above its position. Since
        // the other bones hang off the hips, this shifts the whole body.
        out.joint = f.position + f.rotation * ((rest.offset + f.pose.hips_offset) * f.scale);
        out.rotation = (f.rotation * local).normalized();
    } else {
        // The joint turns with the parent, not with the bone's own rotation, which affects just
        // the bone itself and its children.
        out.joint = parent->joint + parent->rotation * (rest.offset * f.scale);
        out.rotation = (parent->rotation * local).normalized();
    }
    return out;
}

}  // namespace

// Each bone reads its parent's slot in `out`, so a bone listed ahead of its parent in the rest
// table would be placed on a frame not yet filled.
std::array<BoneFrame, kBoneCount> pose_bones(const FigureItem& f) {
    std::array<BoneFrame, kBoneCount> out{};
    // kFigureRest lists every parent before its children.
    for (size_t i = 0; i < kBoneCount; ++i)
        out[i] =
            place_bone(f, i, i == idx(Bone::Hips) ? nullptr : &out[idx(kFigureRest[i].parent)]);
    return out;
}

// Stops at the hips alone, so the parents of any bone must lead there without a loop. Then no bone
// comes twice and kBoneCount slots are enough. For the hips the chain is one entry.
size_t bone_chain(Bone bone, size_t (&out)[kBoneCount]) {
    size_t n = 0;
    for (size_t i = idx(bone);; i = idx(kFigureRest[i].parent)) {
        out[n++] = i;
        if (i == idx(Bone::Hips)) break;
    }
    return n;
}

BoneFrame pose_bone(const FigureItem& f, Bone bone) {
    // The chain from the hips down to the bone, root last.
    size_t chain[kBoneCount];
    const size_t n = bone_chain(bone, chain);
    BoneFrame frame = place_bone(f, chain[n - 1], nullptr);
    // k is tested before it is lowered, so the unsigned count does not wrap inside the loop: with
    // n = 3 the hips are chain[2], then k runs 1, 0. With n = 1 the body is skipped.
    for (size_t k = n - 1; k-- > 0;) frame = place_bone(f, chain[k], &frame);
    return frame;
}

// Hair on a head of radius hr centred at `c`: a cap, spikes, long hair down the back, none,
// a crest from brow to nape, or a bun.
static void head_hair(int style, Vec3 c, Quat rot, Vec3 up, Vec3 fwd, Vec3 right, float hr,
                      Color col, std::vector<ShapeItem>& out) {
    // Offsets and sizes are multiples of hr, so hair keeps its fit at any head size. A number that
    // matches no style ends in the default and gets the cap.
    switch (static_cast<FigureHair>(style)) {
        case FigureHair::Bald:
            break;
        case FigureHair::Spiky:
            out.push_back(ball(c + up * (hr * 0.3f) - fwd * (hr * 0.1f), rot,
                               Vec3{2.0f, 1.6f, 1.95f} * hr, col));
            for (float side : {-0.55f, 0.0f, 0.55f})
                out.push_back(ball(c + up * (hr * 1.05f) + right * (side * hr) - fwd * (hr * 0.1f),
                                   rot, Vec3{0.55f, 1.1f, 0.55f} * hr, col));
            break;
        case FigureHair::Long:
            out.push_back(ball(c + up * (hr * 0.22f) - fwd * (hr * 0.18f), rot,
                               Vec3{2.12f, 1.95f, 2.1f} * hr, col));
            // The fall of hair: centred 0.65 hr below the head's centre and 1.1 hr in half height,
            // it reaches 1.75 hr down, past the chin at 1.05 hr.
            out.push_back(ball(c - up * (hr * 0.65f) - fwd * (hr * 0.75f), rot,
                               Vec3{1.9f, 2.2f, 0.8f} * hr, col));
            break;
        case FigureHair::Crest:
            out.push_back(ball(c + up * (hr * 0.95f) - fwd * (hr * 0.2f), rot,
                               Vec3{0.5f, 0.9f, 2.0f} * hr, col));
            break;
        case FigureHair::Bun:
            out.push_back(ball(c + up * (hr * 0.22f) - fwd * (hr * 0.16f), rot,
                               Vec3{2.08f, 1.9f, 2.05f} * hr, col));
            out.push_back(ball(c + up * (hr * 0.9f) - fwd * (hr * 0.6f), rot,
                               Vec3::one() * (hr * 0.95f), col));
            break;
        case FigureHair::Cap:
        default:
            // The shift back keeps the face free: the front of the cap is at 1.025 - 0.16 = 0.865
            // hr, behind the face at 1 hr, while its top at 1.17 hr clears the skull's 1.05 hr.
            out.push_back(ball(c + up * (hr * 0.22f) - fwd * (hr * 0.16f), rot,
                               Vec3{2.08f, 1.9f, 2.05f} * hr, col));
            break;
    }
}

void figure_parts(const FigureItem& f, std::vector<ShapeItem>& out) {
    auto bones = pose_bones(f);
    const float k = f.scale;
    auto bone_dir = [&](Bone b) {
        return bones[idx(b)].rotation * Vec3{0, bone_points_up(b) ? 1.0f : -1.0f, 0};
    };
    auto rest = [](Bone b) { return kFigureRest[idx(b)]; };

    const Color shoe = shade(f.accent, 0.55f);
    // Zero alpha in the hair colour means none was set; the hair then takes a darker accent, so
    // 0.5 becomes 0.4.
    const Color hair = f.hair.a > 0 ? f.hair : shade(f.accent, 0.8f);
    for (size_t i = 0; i < kBoneCount; ++i) {
        Bone b = static_cast<Bone>(i);
        const BoneFrame& bf = bones[i];
        float len = rest(b).length * k;
        // Build thickens or thins the body but leaves the head as it is.
        float r = rest(b).radius * k * (b == Bone::Head ? 1.0f : f.build);
        Vec3 dir = bone_dir(b);
        switch (b) {
            case Bone::Hips: {
                // Pelvis: a short wide capsule lying across the hips.
                ShapeItem s = limb(bf.joint - dir * (len * 0.2f), bf.rotation, dir, len, r * 0.62f,
                                   f.accent, 1.75f, 1.15f);
                out.push_back(s);
                break;
            }
            case Bone::Torso:
                out.push_back(limb(bf.joint, bf.rotation, dir, len, r, f.body, 1.3f, 0.85f));
                break;
            case Bone::Head: {
                float hr = std::max(r, len * 0.58f);  // a big head reads at phone size
                // The skull is 1.05 hr in half height but its centre sits 0.95 hr from the joint,
                // so it sinks 0.1 hr past the joint and leaves no gap at the neck.
                Vec3 centre = bf.joint + dir * (hr * 0.95f);
                out.push_back(ball(centre, bf.rotation, Vec3{2, 2.1f, 2} * hr, f.skin));
                Vec3 up = bf.rotation * Vec3{0, 1, 0};
                // Local +z is the front of a bone; the eyes, hair and shoes all rely on it.
                Vec3 fwd = bf.rotation * Vec3{0, 0, 1};
                Vec3 right = bf.rotation * Vec3{1, 0, 0};
                head_hair(f.hair_style, centre, bf.rotation, up, fwd, right, hr, hair, out);
                // Eyes on the front so a fighter's facing shows.
                for (float side : {-1.0f, 1.0f})
                    out.push_back(ball(centre + fwd * (hr * 0.9f) + right * (side * hr * 0.36f) +
                                           up * (hr * 0.08f),
                                       bf.rotation, Vec3{0.26f, 0.34f, 0.2f} * hr,
                                       Color{0.08f, 0.08f, 0.12f, 1}));
                break;
            }
            case Bone::UpperArmL:
            case Bone::UpperArmR:
                out.push_back(limb(bf.joint, bf.rotation, dir, len, r * 1.1f, f.body));
                break;
            case Bone::LowerArmL:
            case Bone::LowerArmR:
                out.push_back(limb(bf.joint, bf.rotation, dir, len, r, f.skin));
                // The fist's radius is 1.35 r, so it starts 0.75 r before the wrist and swallows
                // the end of the forearm.
                out.push_back(ball(bf.joint + dir * (len + r * 0.6f), bf.rotation,
                                   Vec3::one() * (r * 2.7f), f.skin));  // fist
                break;
            case Bone::UpperLegL:
            case Bone::UpperLegR:
                out.push_back(limb(bf.joint, bf.rotation, dir, len, r, f.accent));
                break;
            case Bone::LowerLegL:
            case Bone::LowerLegR: {
                out.push_back(limb(bf.joint, bf.rotation, dir, len, r, f.accent));
                // Shoe: a flat box reaching forward from the ankle.
                ShapeItem s;
                s.kind = Primitive::Box;
                Vec3 fwd = bf.rotation * Vec3{0, 0, 1};
                // At 4.2 r long and centred 0.9 r forward, the shoe reaches 3 r ahead of the ankle
                // and 1.2 r behind it, which shows the facing from the side.
                s.position = bf.joint + dir * (len + r * 0.15f) + fwd * (r * 0.9f);
                s.rotation = bf.rotation;
                s.scale = Vec3{r * 2.2f, r * 1.3f, r * 4.2f};
                s.material.color = shoe;
                out.push_back(s);
                break;
            }
            // A bone with no case above still has a frame but draws nothing.
            default:
                break;
        }
    }
}

}  // namespace recess
