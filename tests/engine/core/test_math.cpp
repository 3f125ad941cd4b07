/*
 * Checks vector tolerance, look rotations, limited turning and Euler conversion, with angles in
 * degrees.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace recess {
namespace {

TEST(Math, ApproxEqualIsCloserThanATenThousandth) {
    EXPECT_TRUE(approx_equal({1, 2, 3}, {1, 2, 3.000009f}));
    EXPECT_FALSE(approx_equal({1, 2, 3}, {1, 2, 3.00002f}));
}

TEST(Math, LookRotationPointsForwardAlongTheDirection) {
    for (Vec3 d : {Vec3{0, 0, 1}, Vec3{0, 0, -1}, Vec3{1, 0, 0}, Vec3{-1, 0, 1}, Vec3{0, 1, 0}}) {
        // The dot product of two unit vectors is 1 when they point the same way. {0, 1, 0} covers
        // looking straight up.
        Vec3 f = look_rotation(d) * Vec3::forward();
        EXPECT_NEAR(dot(f, d.normalized()), 1.0f, 1e-5f) << d.x << "," << d.y << "," << d.z;
    }
}

TEST(Math, RotateTowardsStopsAtTheMaximumAngle) {
    Quat from = Quat::identity();
    Quat to = Quat::euler({0, 90, 0});
    EXPECT_NEAR(angle_between(from, rotate_towards(from, to, 30)), 30, 1e-3);
    // The limit of 120 exceeds the 90 degrees between them, so the target comes back exactly,
    // without overshoot.
    EXPECT_EQ(rotate_towards(from, to, 120), to);
}

TEST(Math, EulerRoundTrips) {
    Vec3 e{10, 40, -20};
    Vec3 back = Quat::euler(e).to_euler();
    EXPECT_NEAR(back.x, e.x, 1e-3);
    EXPECT_NEAR(back.y, e.y, 1e-3);
    EXPECT_NEAR(back.z, e.z, 1e-3);
}

}  // namespace
}  // namespace recess
