// The parts of drawing that need no GL: meshes, figures, particles, PNG files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "engine/render/figure_parts.h"
#include "engine/render/meshes.h"
#include "engine/render/particles.h"
#include "engine/render/screenshot.h"
#include "tests/engine/render/png_header.h"

namespace recess {
namespace {

// Volume enclosed by a closed mesh, positive when every triangle faces outwards. Capsules are
// measured with their ends pulled apart by `stretch`, as drawn.
float enclosed_volume(const MeshData& m, float stretch) {
    // Each triangle spans a tetrahedron with the origin, and its signed volume is a sixth of the
    // triple product of its corners. Over a closed mesh the parts outside the shape cancel out,
    // leaving the enclosed volume. A triangle wound the wrong way subtracts instead of adding,
    // which pulls the sum away from the expected value.
    double v = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 p[3];
        for (int k = 0; k < 3; ++k) {
            const MeshVertex& mv = m.vertices[m.indices[i + k]];
            // Each vertex moves along y by its own end value times the stretch. With a stretch of
            // 0.5, ends of -1 and +1 move half a unit apart each way, which adds a cylinder of
            // length 1 between the two caps.
            p[k] = mv.position + Vec3{0, mv.end * stretch, 0};
        }
        v += dot(p[0], cross(p[1], p[2])) / 6.0;
    }
    return static_cast<float>(v);
}

TEST(Meshes, ClosedShapesFaceOutwardsWithTheirDrawnVolume) {
    struct Case {
        const char* name;
        MeshData mesh;
        float stretch;
        float volume;
        float tolerance;
    };
    // The volume of a sphere of radius 0.5: 0.5 cubed is 0.125, which gives about 0.524. The
    // stretched capsule adds pi * 0.25 * 1.0, about 0.785, for about 1.309 in all.
    const float ball = 4.0f / 3 * kPi * 0.125f;
    Case cases[] = {
        {"box", make_box(), 0, 1.0f, 1e-4f},
        {"sphere", make_sphere(), 0, ball, 0.06f},
        {"cylinder", make_cylinder(), 0, kPi * 0.25f * 2, 0.06f},
        {"capsule", make_capsule(), 0, ball, 0.06f},
        {"stretched capsule", make_capsule(), 0.5f, ball + kPi * 0.25f * 1.0f, 0.06f},
    };
    for (const Case& c : cases) {
        float v = enclosed_volume(c.mesh, c.stretch);
        // The tolerance is a share of the volume. Round shapes get 6 percent because flat
        // triangles only approximate a curved surface; the box has no such error and gets almost
        // none.
        EXPECT_NEAR(v, c.volume, c.volume * c.tolerance) << c.name;
    }
}

TEST(Meshes, FlatShapesFaceTheirNormal) {
    for (const MeshData& m : {make_plane(), make_quad()}) {
        // Two triangles of three indices each; the loop below relies on the count being a multiple
        // of three.
        ASSERT_EQ(m.indices.size(), 6u);
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const auto& a = m.vertices[m.indices[i]];
            const auto& b = m.vertices[m.indices[i + 1]];
            const auto& c = m.vertices[m.indices[i + 2]];
            // The cross product of two edges points to the side from which the corners run
            // counterclockwise. A positive dot product with the stored normal means winding and
            // normal agree on the front side.
            EXPECT_GT(dot(cross(b.position - a.position, c.position - a.position), a.normal), 0);
        }
    }
}

struct Extent {
    // Starts inside out, so the first point replaces both corners. An empty list leaves lo above
    // hi.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};
// Measures the centres of the parts and not their surfaces, so the heights checked with it are
// those of centres and the real outline is somewhat larger.
Extent extent_of(const std::vector<ShapeItem>& parts) {
    Extent e;
    for (const ShapeItem& s : parts) {
        e.lo = {std::min(e.lo.x, s.position.x), std::min(e.lo.y, s.position.y),
                std::min(e.lo.z, s.position.z)};
        e.hi = {std::max(e.hi.x, s.position.x), std::max(e.hi.y, s.position.y),
                std::max(e.hi.z, s.position.z)};
    }
    return e;
}

TEST(FigureParts, RestFigureStandsOnItsRootAndFollowsItsTransform) {
    FigureItem f;
    std::vector<ShapeItem> parts;
    figure_parts(f, parts);
    ASSERT_GT(parts.size(), kBoneCount);
    Extent e = extent_of(parts);
    EXPECT_NEAR(e.lo.y, 0.03f, 0.05f);  // shoes on the ground
    EXPECT_NEAR(e.hi.y, 1.7f, 0.12f);   // head centre
    EXPECT_LT(e.hi.x - e.lo.x, 0.7f);

    // Moved, turned to face +x and doubled: everything goes along.
    FigureItem g = f;
    g.position = {5, 0, 2};
    g.rotation = Quat::euler({0, 90, 0});
    g.scale = 2;
    auto bones = pose_bones(g);
    auto rest = pose_bones(f);
    for (size_t i = 0; i < kBoneCount; ++i) {
        // Scale comes first, then the turn, then the move. A rest joint at (0, 1, 0) is doubled to
        // (0, 2, 0), is left there by the turn about y, and ends at (5, 2, 2). The formula holds
        // because the rest figure itself is neither moved, turned nor scaled.
        Vec3 expect = g.position + g.rotation * (rest[i].joint * 2.0f);
        EXPECT_TRUE(approx_equal(bones[i].joint, expect) ||
                    distance(bones[i].joint, expect) < 1e-4f)
            << i;
    }
}

TEST(FigureParts, ABoneRotationSwingsItsChildrenToo) {
    FigureItem f;
    // A turn of -90 degrees about x takes the hanging arm's direction (0, -1, 0) to (0, 0, 1),
    // straight ahead.
    f.pose.rotation[static_cast<size_t>(Bone::UpperArmR)] = Quat::euler({-90, 0, 0});
    auto bones = pose_bones(f);
    Vec3 shoulder = bones[static_cast<size_t>(Bone::UpperArmR)].joint;
    Vec3 elbow = bones[static_cast<size_t>(Bone::LowerArmR)].joint;
    // Raised forward: the elbow is level with the shoulder, in front of it (+z).
    EXPECT_NEAR(elbow.y, shoulder.y, 1e-3f);
    // The whole distance from shoulder to elbow now lies along z, so 0.30 is the length of the
    // upper arm. If the rotation did not reach the child bone, the elbow would still hang below
    // the shoulder.
    EXPECT_NEAR(elbow.z - shoulder.z, 0.30f, 1e-3f);
}

// One bone placed on its own lands exactly where the whole figure puts it, bit for bit, for
// every bone of figures bent, moved, turned and scaled.
TEST(FigureParts, OneBoneAloneMatchesTheWholeFigure) {
    Random rng(11);
    for (int n = 0; n < 20; ++n) {
        FigureItem f;
        // The values in a braced list are evaluated from left to right, so with the fixed seed the
        // draws land in the same components on every run and a failing figure can be repeated by
        // its number.
        f.position = {rng.range(-5.0f, 5.0f), rng.range(0.0f, 2.0f), rng.range(-5.0f, 5.0f)};
        f.rotation = Quat::euler({0, rng.range(-180.0f, 180.0f), 0});
        f.scale = rng.range(0.5f, 2.0f);
        f.pose.hips_offset = {0, rng.range(-0.3f, 0.1f), rng.range(-0.1f, 0.1f)};
        for (Quat& q : f.pose.rotation)
            q = Quat::euler(
                {rng.range(-90.0f, 90.0f), rng.range(-45.0f, 45.0f), rng.range(-45.0f, 45.0f)});
        const auto all = pose_bones(f);
        for (size_t i = 0; i < kBoneCount; ++i) {
            const BoneFrame one = pose_bone(f, static_cast<Bone>(i));
            // Comparing bytes also tells 0.0 from -0.0, which == would take as equal. Joint and
            // rotation are compared apart, so a failure shows which of the two differs.
            EXPECT_EQ(std::memcmp(&one.joint, &all[i].joint, sizeof(Vec3)), 0) << n << " " << i;
            EXPECT_EQ(std::memcmp(&one.rotation, &all[i].rotation, sizeof(Quat)), 0)
                << n << " " << i;
        }
    }
}

TEST(BurstParticles, FliesFallsFadesAndEnds) {
    Random rng(7);
    BurstSettings s;
    s.count = 40;
    s.life = 0.5f;
    s.color = {1, 1, 0, 1};
    s.end_color = {1, 0, 0, 0};
    BurstParticles b;
    b.emit({0, 1, 0}, s, rng);
    ASSERT_EQ(b.count(), 40u);

    std::vector<ParticleItem> early, late;
    b.update(0.05f);
    b.append_to(early);
    // Together with the first step this makes 0.3 seconds, still short of the 0.5 second life, so
    // particles must be left to compare.
    for (int i = 0; i < 5; ++i) b.update(0.05f);
    b.append_to(late);
    ASSERT_FALSE(late.empty());
    // Takes the field as a function so that one helper serves alpha, size and height. It divides
    // by the number of particles and so needs a list that is not empty.
    auto mean = [](const std::vector<ParticleItem>& v, auto field) {
        float sum = 0;
        for (const auto& p : v) sum += field(p);
        return sum / static_cast<float>(v.size());
    };
    EXPECT_LT(mean(late, [](auto& p) { return p.color.a; }),
              mean(early, [](auto& p) { return p.color.a; }));
    EXPECT_LT(mean(late, [](auto& p) { return p.size; }),
              mean(early, [](auto& p) { return p.size; }));
    // The allowance of 0.2 lets the burst still be slightly above its early height at this moment;
    // it only must not have kept on rising.
    EXPECT_LT(mean(late, [](auto& p) { return p.position.y; }),
              mean(early, [](auto& p) { return p.position.y; }) + 0.2f);

    // Another whole second, 1.3 in all, is well past the life of 0.5.
    for (int i = 0; i < 20; ++i) b.update(0.05f);
    EXPECT_FALSE(b.alive());
}

TEST(BurstParticles, SameCosmeticSeedSameBurst) {
    BurstSettings s;
    std::vector<ParticleItem> out[2];
    for (auto& o : out) {
        // Each round starts its own generator from the same seed. With one generator shared by
        // both, the second burst would get later draws and differ.
        Random rng(99);
        BurstParticles b;
        b.emit({1, 2, 3}, s, rng);
        b.update(0.1f);
        b.append_to(o);
    }
    ASSERT_EQ(out[0].size(), out[1].size());
    for (size_t i = 0; i < out[0].size(); ++i) EXPECT_EQ(out[0][i].position, out[1][i].position);
}

TEST(Png, EncodesTheRequestedSizeAndRefusesBadInput) {
    // Seven by three pixels of four bytes each, 84 in all. The unequal sides would show width and
    // height being swapped.
    std::vector<uint8_t> rgba(7 * 3 * 4, 200);
    EXPECT_EQ(png_size(encode_png(rgba.data(), 7, 3)), std::make_pair(7, 3));
    EXPECT_TRUE(encode_png(rgba.data(), 0, 3).empty());
    EXPECT_TRUE(encode_png(nullptr, 7, 3).empty());
    std::string error;
    // The folder does not exist, so the write fails even for root, whom permission bits would not
    // stop. The message has to name the path.
    EXPECT_FALSE(write_png("/nonexistent-dir/shot.png", rgba.data(), 7, 3, &error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos);
}

}  // namespace
}  // namespace recess
