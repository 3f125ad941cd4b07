// The exact shape tests that queries and trigger volumes rely on.
#include <gtest/gtest.h>

#include <random>

#include "engine/physics/geometry.h"

namespace recess {
namespace {

Shape unit_box(Vec3 c) {
    return Shape::box(c, Quat{}, {0.5f, 0.5f, 0.5f});
}
// Shape::capsule takes the ends of the core segment, so both are pulled in by the radius to make
// foot and height include the caps. With foot at 0, radius 0.5 and height 2 the core runs from y =
// 0.5 to 1.5. Height must be at least twice the radius, or the two ends swap places.
Shape upright_capsule(Vec3 foot, float radius, float height) {
    return Shape::capsule(foot + Vec3{0, radius, 0}, foot + Vec3{0, height - radius, 0}, radius);
}

// GoogleTest builds test names from name, so it must be unique within the table and made of
// letters and digits.
struct OverlapCase {
    const char* name;
    Shape a, b;
    bool overlap;
};
// GoogleTest finds this by argument lookup and prints the name for a failing row; without it the
// output would be the struct's raw bytes.
void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

class ShapePairs : public ::testing::TestWithParam<OverlapCase> {};

// Asks each pair both ways round, so an answer that depends on the order of the arguments fails on
// the second line.
TEST_P(ShapePairs, OverlapIsExactAndSymmetric) {
    const auto& c = GetParam();
    EXPECT_EQ(shapes_overlap(c.a, c.b), c.overlap) << c.name;
    EXPECT_EQ(shapes_overlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
}

// Turned by this, a unit box has its vertical edge at x = 0.707. The neighbour's face is 0.5 from
// its own centre, so the limit is 1.207: the rows below hit at 1.2 and miss at 1.22.
const Quat kYaw45 = Quat::euler({0, 45, 0});

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Geometry, ShapePairs,
    ::testing::Values(
        OverlapCase{"SpheresApart", Shape::sphere({0, 0, 0}, 1), Shape::sphere({2.01f, 0, 0}, 1), false},
        OverlapCase{"SpheresTouching", Shape::sphere({0, 0, 0}, 1), Shape::sphere({2, 0, 0}, 1), true},
        OverlapCase{"SphereInsideSphere", Shape::sphere({0, 0, 0}, 3), Shape::sphere({0.5f, 0, 0}, 0.1f), true},
        OverlapCase{"SphereBesideCapsuleCore", Shape::sphere({1.5f, 1, 0}, 1), upright_capsule({}, 0.5f, 2), true},
        OverlapCase{"SphereAboveCapsuleCap", Shape::sphere({0, 3.01f, 0}, 1), upright_capsule({}, 0.5f, 2), false},
        OverlapCase{"SphereOnCapsuleCap", Shape::sphere({0, 3, 0}, 1), upright_capsule({}, 0.5f, 2), true},
        OverlapCase{"SphereTouchingBoxFace", Shape::sphere({1, 0, 0}, 0.5f), unit_box({}), true},
        OverlapCase{"SphereOffBoxFace", Shape::sphere({1.01f, 0, 0}, 0.5f), unit_box({}), false},
        // A corner is sqrt(3) * 0.5 from the centre: a box's bounds would say yes, the box no.
        OverlapCase{"SphereNearBoxCornerMisses", Shape::sphere({1, 1, 1}, 0.8f), unit_box({}), false},
        OverlapCase{"SphereAtBoxCornerHits", Shape::sphere({1, 1, 1}, 0.87f), unit_box({}), true},
        OverlapCase{"SphereInsideBox", Shape::sphere({0.1f, 0, 0}, 0.1f), unit_box({}), true},
        OverlapCase{"CapsulesCrossing", Shape::capsule({-1, 0, 0}, {1, 0, 0}, 0.1f), Shape::capsule({0, -1, 0.15f}, {0, 1, 0.15f}, 0.1f), true},
        OverlapCase{"CapsulesSkew", Shape::capsule({-1, 0, 0}, {1, 0, 0}, 0.1f), Shape::capsule({0, -1, 0.21f}, {0, 1, 0.21f}, 0.1f), false},
        OverlapCase{"CapsulesParallel", Shape::capsule({0, 0, 0}, {0, 2, 0}, 0.5f), Shape::capsule({1, 1, 0}, {1, 3, 0}, 0.5f), true},
        OverlapCase{"CapsuleStandingOnBox", upright_capsule({0, 0.5f, 0}, 0.3f, 1.8f), unit_box({}), true},
        OverlapCase{"CapsuleHoveringOverBox", upright_capsule({0, 0.51f, 0}, 0.3f, 1.8f), unit_box({}), false},
        OverlapCase{"CapsuleThroughBoxNoEndInside", Shape::capsule({-3, 0, 0}, {3, 0, 0}, 0.01f), unit_box({}), true},
        OverlapCase{"CapsulePastBoxEdge", Shape::capsule({-3, 0.7f, 0.7f}, {3, 0.7f, 0.7f}, 0.28f), unit_box({}), false},
        OverlapCase{"CapsuleGrazingBoxEdge", Shape::capsule({-3, 0.7f, 0.7f}, {3, 0.7f, 0.7f}, 0.29f), unit_box({}), true},
        OverlapCase{"BoxesTouchingFaces", unit_box({}), unit_box({1, 0, 0}), true},
        OverlapCase{"BoxesApart", unit_box({}), unit_box({1.01f, 0, 0}), false},
        OverlapCase{"BoxesStacked", Shape::box({0, -0.5f, 0}, Quat{}, {10, 0.5f, 2}), unit_box({3, 0.5f, 0}), true},
        // Turned 45 degrees, a unit box reaches sqrt(2) * 0.5 along x.
        OverlapCase{"TurnedBoxReachesFurther", Shape::box({0, 0, 0}, kYaw45, {0.5f, 0.5f, 0.5f}), unit_box({1.2f, 0, 0}), true},
        OverlapCase{"TurnedBoxStillMisses", Shape::box({0, 0, 0}, kYaw45, {0.5f, 0.5f, 0.5f}), unit_box({1.22f, 0, 0}), false},
        // Both turned: no face axis separates them, only an edge-edge axis does.
        OverlapCase{"EdgeOnEdgeApart", Shape::box({0, 0, 0}, Quat::euler({45, 0, 0}), {0.5f, 0.5f, 0.5f}), Shape::box({0, 1.45f, 0.0f}, Quat::euler({0, 0, 45}), {0.5f, 0.5f, 0.5f}), false},
        OverlapCase{"EdgeOnEdgeTouching", Shape::box({0, 0, 0}, Quat::euler({45, 0, 0}), {0.5f, 0.5f, 0.5f}), Shape::box({0, 1.40f, 0.0f}, Quat::euler({0, 0, 45}), {0.5f, 0.5f, 0.5f}), true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Geometry, SlackWidensTheTest) {
    // The radii add up to 2, which leaves a gap of 0.015: too far without slack, close enough with
    // 0.02.
    Shape a = Shape::sphere({0, 0, 0}, 1), b = Shape::sphere({2.015f, 0, 0}, 1);
    EXPECT_FALSE(shapes_overlap(a, b));
    EXPECT_TRUE(shapes_overlap(a, b, 0.02f));
    // The same 0.015 gap between two box faces, so slack is checked for boxes as well as for
    // spheres.
    Shape box = unit_box({}), near = unit_box({1.015f, 0, 0});
    EXPECT_FALSE(shapes_overlap(box, near));
    EXPECT_TRUE(shapes_overlap(box, near, 0.02f));
}

// The piecewise minimisation of the segment to box distance against dense sampling.
TEST(Geometry, SegmentBoxDistanceMatchesSampling) {
    // The fixed seed gives the same segments on each run, so a failing trial number can be run
    // again.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-3, 3);
    // Off centre, turned about three axes and with three different half extents, so a mixed-up
    // axis or sign changes the distance.
    Shape box = Shape::box({0.2f, -0.1f, 0.3f}, Quat::euler({20, 35, -10}), {0.5f, 1.0f, 0.25f});
    for (int trial = 0; trial < 300; ++trial) {
        Vec3 p0{u(rng), u(rng), u(rng)}, p1{u(rng), u(rng), u(rng)};
        float sampled = 1e30f;
        // Both ends are sampled. The longest possible segment is about 10.4, so samples lie at
        // most 0.0026 apart and one is within 0.0013 of the true nearest point.
        for (int i = 0; i <= 4000; ++i)
            sampled = std::min(sampled, point_box_distance2(lerp(p0, p1, i / 4000.0f), box));
        float exact = segment_box_distance2(p0, p1, box);
        // No sample can be nearer than the true minimum, so the exact result may exceed the
        // sampled one only by rounding.
        ASSERT_LE(exact, sampled + 1e-5f) << "trial " << trial;
        // Compared as lengths, not squares: the sampling error is then at most 0.0013 wherever the
        // segment lies, which fits in the tolerance.
        ASSERT_NEAR(std::sqrt(exact), std::sqrt(sampled), 2e-3f) << "trial " << trial;
    }
}

// The results are squared distances, so segments 2 apart give 4.
TEST(Geometry, SegmentSegmentDistanceCases) {
    EXPECT_FLOAT_EQ(segment_segment_distance2({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}),
                    1);  // parallel
    EXPECT_FLOAT_EQ(segment_segment_distance2({0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}),
                    4);  // in line
    // Both segments have zero length, so there is no direction to divide by.
    EXPECT_FLOAT_EQ(segment_segment_distance2({0, 0, 0}, {0, 0, 0}, {0, 2, 0}, {0, 2, 0}),
                    4);  // points
    // The nearest points are the midpoints of both segments, not ends.
    EXPECT_FLOAT_EQ(segment_segment_distance2({-1, 0, 0}, {1, 0, 0}, {0, -1, 2}, {0, 1, 2}),
                    4);  // crossing
}

struct RayCase {
    const char* name;
    Shape shape;
    Vec3 origin, dir;
    float length;
    bool hit;
    // Read only when hit is true, as is normal; rows that miss fill in zeros.
    float distance;
    Vec3 normal;
};
void PrintTo(const RayCase& c, std::ostream* os) {
    *os << c.name;
}

class Rays : public ::testing::TestWithParam<RayCase> {};

// Rows may give a direction of any length; it is normalised here so that distances are true
// lengths. For TurnedBoxFace the origin is sqrt(18) from the centre and the face 0.5 from it,
// which gives the expected distance.
TEST_P(Rays, FirstSurfaceAlongTheRay) {
    const auto& c = GetParam();
    auto h = ray_shape(c.shape, c.origin, c.dir.normalized(), c.length);
    // A mismatch has to end the test here, since the checks below read through h.
    ASSERT_EQ(h.has_value(), c.hit) << c.name;
    if (!h) return;
    EXPECT_NEAR(h->distance, c.distance, 1e-5f) << c.name;
    EXPECT_NEAR(h->normal.x, c.normal.x, 1e-5f) << c.name;
    EXPECT_NEAR(h->normal.y, c.normal.y, 1e-5f) << c.name;
    EXPECT_NEAR(h->normal.z, c.normal.z, 1e-5f) << c.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Geometry, Rays,
    ::testing::Values(
        RayCase{"DownOntoFloor", Shape::box({0, -0.5f, 0}, Quat{}, {10, 0.5f, 10}), {1, 2, 1}, {0, -1, 0}, 10, true, 2, {0, 1, 0}},
        RayCase{"FloorOutOfReach", Shape::box({0, -0.5f, 0}, Quat{}, {10, 0.5f, 10}), {1, 2, 1}, {0, -1, 0}, 1.99f, false, 0, {}},
        RayCase{"FloorExactlyInReach", Shape::box({0, -0.5f, 0}, Quat{}, {10, 0.5f, 10}), {1, 2, 1}, {0, -1, 0}, 2, true, 2, {0, 1, 0}},
        RayCase{"PastTheFloorEdge", Shape::box({0, -0.5f, 0}, Quat{}, {10, 0.5f, 10}), {10.01f, 2, 0}, {0, -1, 0}, 10, false, 0, {}},
        RayCase{"StartsInsideBox", unit_box({}), {0, 0, 0}, {1, 0, 0}, 10, false, 0, {}},
        RayCase{"TurnedBoxFace", Shape::box({0, 0, 0}, kYaw45, {0.5f, 0.5f, 0.5f}), {-3, 0, -3}, {1, 0, 1}, 10, true, std::sqrt(18.0f) - 0.5f, {-std::sqrt(0.5f), 0, -std::sqrt(0.5f)}},
        RayCase{"SphereHead", Shape::sphere({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, 10, true, 4, {0, 0, -1}},
        RayCase{"SphereBehind", Shape::sphere({0, 0, -5}, 1), {0, 0, 0}, {0, 0, 1}, 10, false, 0, {}},
        RayCase{"StartsInsideSphere", Shape::sphere({0, 0, 0}, 1), {0, 0, 0.5f}, {0, 0, 1}, 10, false, 0, {}},
        RayCase{"CapsuleSide", upright_capsule({3, 0, 0}, 0.5f, 2), {0, 1, 0}, {1, 0, 0}, 10, true, 2.5f, {-1, 0, 0}},
        RayCase{"CapsuleTopCap", upright_capsule({0, 0, 0}, 0.5f, 2), {0, 5, 0}, {0, -1, 0}, 10, true, 3, {0, 1, 0}},
        RayCase{"CapsuleMissesBeside", upright_capsule({3, 0, 0}, 0.5f, 2), {0, 1, 0.51f}, {1, 0, 0}, 10, false, 0, {}},
        RayCase{"StartsInsideCapsule", upright_capsule({0, 0, 0}, 0.5f, 2), {0, 1, 0}, {0, -1, 0}, 10, false, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Geometry, BoundsOfTurnedShapes) {
    // Along x the turned box reaches 0.5 * cos 45 + 0.5 * sin 45 = 0.707, while a turn about y
    // leaves the height alone.
    Bounds b = Shape::box({1, 2, 3}, kYaw45, {0.5f, 1, 0.5f}).bounds();
    EXPECT_NEAR(b.extents().x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(b.extents().y, 1, 1e-5f);
    EXPECT_NEAR(b.centre().z, 3, 1e-5f);
    // The bounds must include the caps: the core alone would span only y = 0.3 to 1.5.
    Bounds c = upright_capsule({0, 0, 0}, 0.3f, 1.8f).bounds();
    EXPECT_NEAR(c.min.y, 0, 1e-6f);
    EXPECT_NEAR(c.max.y, 1.8f, 1e-6f);
    EXPECT_NEAR(c.extents().x, 0.3f, 1e-6f);
}

}  // namespace
}  // namespace recess
