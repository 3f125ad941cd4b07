/*
 * Tests the camera rig, its shake and slow motion, and the blob shadow under a bone. CameraWorld
 * gives a test a fresh world and builders for players, rigs and a tagged camera; ShadowWorld adds
 * physics so that the shadow can find ground. The builders activate what they create, the test
 * sets public fields, and run steps the frames before the result is read. Limits belong before the
 * first frame, because the rig jumps to its point then and eases towards it afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/camera/cam_shake.h"
#include "game/camera/cam_slow_motion_delay.h"
#include "game/camera/camera.h"
#include "game/camera/camera_follow.h"
#include "game/camera/simple_blob_shadow.h"
#include "tests/frame_step.h"

namespace recess {
namespace {

using test::kDt;

struct CameraWorld : ::testing::Test {
    // LimitsX calls this again to get a clean world for each row. References into the former world
    // die with it.
    void SetUp() override {
        register_camera_types();
        world = std::make_unique<World>(
            WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
    }
    Entity& player(Vec3 at) {
        Entity& e = world->create("Player");
        e.set_tag("Player");
        e.set_position(at);
        world->activate_new(e);
        return e;
    }
    CameraFollow& rig(Vec3 at = {}) {
        Entity& e = world->create("GameCamera");
        e.set_position(at);
        auto& f = e.add<CameraFollow>();
        world->activate_new(e);
        return f;
    }
    // A rig with a camera child carrying the effects, as the GameCamera template has it.
    Entity& camera() {
        Entity& r = world->create("GameCamera");
        Entity& cam = world->create("Main Camera", &r);
        cam.set_tag("MainView");
        cam.add<CamShake>();
        cam.add<CamSlowMotionDelay>();
        world->activate_new(r);
        return cam;
    }
    void run(int frames, float dt = kDt) {
        for (int i = 0; i < frames; ++i) world->frame(dt);
    }
    std::unique_ptr<World> world;
};

TEST_F(CameraWorld, FollowsTheMidpointOfEveryPlayer) {
    player({0, 0, 0});
    player({4, 2, 0});
    auto& f = rig();
    // The names run against the axis: MinLeft is the upper bound of x and MaxRight the lower. At
    // 100 and -100 neither touches the midpoint.
    f.MinLeft = 100;
    f.MaxRight = -100;
    run(1);
    EXPECT_FLOAT_EQ(f.MiddlePosition.x, 2);
    EXPECT_FLOAT_EQ(f.MiddlePosition.y, 1);
    // The first frame jumps straight there; y = point y - heightOffset.
    EXPECT_FLOAT_EQ(f.entity().position().x, 2);
    EXPECT_FLOAT_EQ(f.entity().position().y, 3);
    EXPECT_FLOAT_EQ(f.entity().position().z, 10);
}

TEST_F(CameraWorld, DampsEachAxisAfterTheFirstFrame) {
    Entity& p = player({0, 0, 0});
    auto& f = rig();
    f.MinLeft = 100;
    f.MaxRight = -100;
    f.FollowZAxis = true;
    run(1);
    p.set_position({6, 1, 2});
    run(1);
    Vec3 c = f.entity().position();
    // The camera stood at (0, 2, 10) and its point is now (6, 3, 12). A frame of 1/60 s covers
    // damping * dt of the gap: x moves 6 * 3 / 60 = 0.3, y 1 * 2 / 60 = 0.033 and z 2 * 3 / 60 =
    // 0.1.
    EXPECT_NEAR(c.x, 6 * 3 * kDt, 1e-5);
    EXPECT_NEAR(c.y, 2 + (3 - 2) * 2 * kDt, 1e-5);
    EXPECT_NEAR(c.z, 10 + 2 * 3 * kDt, 1e-5);

    // A frame long enough for DampX * dt to pass 1 lands exactly on the point.
    run(1, 0.5f);
    EXPECT_FLOAT_EQ(f.entity().position().x, 6);
}

TEST_F(CameraWorld, LooksAlongMinusZTiltedDown) {
    player({0, 0, 0});
    auto& f = rig();
    run(1);
    Vec3 fwd = f.entity().forward();
    EXPECT_NEAR(fwd.z, -1, 0.01);
    EXPECT_LT(fwd.y, 0);
    EXPECT_NEAR(std::asin(-fwd.y) * kRadToDeg, 3.8, 0.1);
}

TEST_F(CameraWorld, LimitsX) {
    struct Case {
        const char* what;
        float player_x;
        bool use_area;
        float area_x;
        float expected;
    };
    // The area at -5 plus the view offset of 1 puts the lower bound at -4, which wins over
    // MaxRight's -20 because it is higher. The upper bound stays at MinLeft.
    const Case cases[] = {
        {"above MinLeft stops there", 50, false, 0, 20},
        {"below MaxRight stops there", -50, false, 0, -20},
        {"inside follows", 3, false, 0, 3},
        {"the wave area raises the lower bound", -50, true, -5, -4},
        {"the area leaves the upper bound alone", 50, true, -5, 20},
    };
    for (const Case& c : cases) {
        SetUp();
        player({c.player_x, 0, 0});
        auto& f = rig();
        f.MinLeft = 20;
        f.MaxRight = -20;
        f.AreaColliderViewOffset = 1;
        if (c.use_area) {
            Entity& area = world->create("Area");
            area.set_position({c.area_x, 0, 0});
            auto& box = area.add<BoxCollider>();
            world->activate_new(area);
            f.CurrentAreaCollider = &box;
            f.UseWaveAreaCollider = true;
        }
        run(1);
        EXPECT_FLOAT_EQ(f.entity().position().x, c.expected) << c.what;
    }
}

// The rig turns the flag off by itself once the collider's entity is gone. The lower bound falls
// back to MaxRight, so a player at -50 leaves the camera at -20.
TEST_F(CameraWorld, AGoneAreaClearsTheAreaLimitForGood) {
    player({-50, 0, 0});
    auto& f = rig();
    f.MinLeft = 20;
    f.MaxRight = -20;
    Entity& area = world->create("Area");
    area.set_position({-5, 0, 0});
    auto& box = area.add<BoxCollider>();
    world->activate_new(area);
    f.CurrentAreaCollider = &box;
    f.UseWaveAreaCollider = true;
    world->remove(area);
    run(1);
    run(1, 0.5f);  // long enough to land on the point
    EXPECT_FALSE(f.UseWaveAreaCollider);
    EXPECT_FLOAT_EQ(f.entity().position().x, -20);
}

TEST_F(CameraWorld, WithoutTargetsTheCameraStaysWhereItIs) {
    auto& f = rig({7, 8, 9});
    run(3);
    EXPECT_EQ(f.entity().position(), (Vec3{7, 8, 9}));
    EXPECT_TRUE(f.targets.empty());
    // Must stay set while nobody is there, so that the jump to the point is still to come when a
    // first player appears.
    EXPECT_TRUE(f.firstFrameActive);
}

TEST_F(CameraWorld, ShakeLastsAQuarterSecondAndSettlesAtZero) {
    Entity& cam = camera();
    auto* shake = cam.get<CamShake>();
    // A flat curve holds the offset at 1 until the shake is over, so the frames counted until x is
    // 0 measure its length.
    shake->camShakeX.keys = {{0, 1}, {1, 1}};
    run(1);  // the shake's first step uses the frame's length
    shake->Shake(1);
    EXPECT_FLOAT_EQ(cam.local_position().x, 1);
    int frames = 0;
    while (cam.local_position().x != 0 && frames < 100) {
        run(1);
        ++frames;
    }
    // Fifteen frames of 1/60 s: the parameter reaches 0.5 after 0.25 s.
    EXPECT_EQ(frames, 15);
    EXPECT_EQ(cam.local_position(), Vec3{});
}

TEST_F(CameraWorld, ShakeWithoutACameraIsDropped) {
    shake_main_camera(*world, 1);
    EXPECT_FALSE(main_camera_slow_motion(*world, 1));
}

// The delay counts real time. In game time, slowed to 0.2, one second would take 300 frames; here
// the scale still holds after 59 and is back after 61.
TEST_F(CameraWorld, SlowMotionEndsInRealTimeAndRestoresTheSettings) {
    Entity& cam = camera();
    ASSERT_TRUE(main_camera_slow_motion(*world, 1.0f));
    EXPECT_FLOAT_EQ(world->time_scale(), 0.2f);
    run(59);
    EXPECT_FLOAT_EQ(world->time_scale(), 0.2f);
    run(2);
    // GameSettings of the test content say 0.8.
    EXPECT_FLOAT_EQ(world->time_scale(), 0.8f);
    EXPECT_NEAR(world->time(), 59 * kDt * 0.2 + 2 * kDt * 0.2, 0.02);
    (void)cam;
}

// The first delay would end at frame 60; the second, started at frame 30, ends at frame 90. Frame
// 75 must still be slow, so the older delay may not restore the scale. Frame 95 is past both.
TEST_F(CameraWorld, ASecondSlowMotionEndsAtItsOwnTime) {
    Entity& cam = camera();
    auto* slow = cam.get<CamSlowMotionDelay>();
    slow->StartSlowMotionDelay(1.0f);
    run(30);
    slow->StartSlowMotionDelay(1.0f);
    run(45);  // past the first one's end: still slow
    EXPECT_FLOAT_EQ(world->time_scale(), 0.2f);
    run(20);
    EXPECT_FLOAT_EQ(world->time_scale(), 0.8f);
}

// The world is replaced by one whose content directory does not exist, so there are no settings to
// restore from and the scale returns to 1.
TEST_F(CameraWorld, SlowMotionWithoutSettingsRestoresOne) {
    world = std::make_unique<World>(
        WorldOptions{.content_dir = "/nonexistent", .log_to_stderr = false});
    Entity& cam = camera();
    cam.get<CamSlowMotionDelay>()->StartSlowMotionDelay(0.5f);
    run(40);
    EXPECT_FLOAT_EQ(world->time_scale(), 1.0f);
}

// Stands for the disc mesh: drawing components are the ones named "...Renderer".
class DiscRenderer : public Behaviour {
    RECESS_BEHAVIOUR(DiscRenderer, Behaviour)
  public:
    static void describe(Schema<DiscRenderer>&) {}
};
RECESS_DEFINE_BEHAVIOUR(DiscRenderer)

struct ShadowWorld : CameraWorld {
    void SetUp() override {
        CameraWorld::SetUp();
        world->add_service<PhysicsService>(*world);
    }
    Entity& ground(Vec3 centre, Quat rotation = {}) {
        Entity& g = world->create("Ground");
        g.set_layer(11);
        g.set_position(centre);
        g.set_rotation(rotation);
        // Reaches 10 to either side and 0.5 up and down, so a centre at y -0.5 puts the top at 0,
        // and x 50 lies clear of the ground.
        g.add<BoxCollider>().size = {20, 1, 20};
        world->activate_new(g);
        return g;
    }
    SimpleBlobShadow& shadow(Entity& bone) {
        Entity& e = world->create("Shadow");
        auto& s = e.add<SimpleBlobShadow>();
        s.FollowBone = &bone;
        s.GroundLayers = LayerMask::of(11);
        e.add<DiscRenderer>();
        world->activate_new(e);
        return s;
    }
    Entity& bone(Vec3 at) {
        Entity& b = world->create("Bone");
        b.set_position(at);
        world->activate_new(b);
        return b;
    }
};

TEST_F(ShadowWorld, LiesOnTheGroundAndGrowsWithHeight) {
    ground({0, -0.5f, 0});
    Entity& b = bone({1, 4, 2});
    auto& s = shadow(b);
    // Lifts the disc, but the scale still goes by the bone's height above the ground itself: 4 /
    // 2, not 3.98 / 2.
    s.Yoffset = 0.02f;
    run(1);
    EXPECT_NEAR(s.entity().position().x, 1, 1e-4);
    EXPECT_NEAR(s.entity().position().y, 0.02f, 1e-4);
    EXPECT_NEAR(s.entity().position().z, 2, 1e-4);
    EXPECT_NEAR(s.entity().local_scale().x, 3, 1e-4);  // 1 + 4 / 2
    EXPECT_TRUE(s.entity().get<DiscRenderer>()->enabled());
}

// A replay running up to what it shows leaves the shadow be; the first frame seen places it
// as if every frame had been.
TEST_F(ShadowWorld, FramesNoOneSeesLeaveItAndTheFirstSeenPlacesIt) {
    ground({0, -0.5f, 0});
    Entity& b = bone({1, 4, 2});
    auto& s = shadow(b);
    run(1);
    world->set_unseen(true);
    b.set_position({50, 2, 0});  // no ground below: a seen frame would hide it
    run(1);
    EXPECT_NEAR(s.entity().position().x, 1, 1e-4);
    EXPECT_TRUE(s.entity().get<DiscRenderer>()->enabled());
    // Back over the ground but still unseen, so the disc has to keep its old place. The next seen
    // frame then puts it straight at x 3.
    b.set_position({3, 2, 0});
    run(1);
    EXPECT_NEAR(s.entity().position().x, 1, 1e-4);
    world->set_unseen(false);
    run(1);
    EXPECT_NEAR(s.entity().position().x, 3, 1e-4);
    EXPECT_NEAR(s.entity().position().z, 0, 1e-4);
    EXPECT_NEAR(s.entity().local_scale().x, 2, 1e-4);  // 1 + 2 / 2
    EXPECT_TRUE(s.entity().get<DiscRenderer>()->enabled());
}

TEST_F(ShadowWorld, HidesWithoutGroundBelowAndShowsAgain) {
    ground({0, -0.5f, 0});
    Entity& b = bone({50, 4, 0});
    auto& s = shadow(b);
    run(1);
    EXPECT_FALSE(s.entity().get<DiscRenderer>()->enabled());
    b.set_position({0, 12, 0});  // ground 12 below: beyond the ray
    run(1);
    EXPECT_FALSE(s.entity().get<DiscRenderer>()->enabled());
    b.set_position({0, 1, 0});
    run(1);
    EXPECT_TRUE(s.entity().get<DiscRenderer>()->enabled());
}

TEST_F(ShadowWorld, TiltsWithTheSlope) {
    Quat slope = Quat::axis_angle({0, 0, 1}, 20 * kDegToRad);
    ground({0, -0.5f, 0}, slope);
    Entity& b = bone({0, 3, 0});
    auto& s = shadow(b);
    run(1);
    Vec3 up = s.entity().up();
    Vec3 normal = slope * Vec3::up();
    // Both vectors have length 1, so a dot product of 1 means the disc lies flat on the slope.
    EXPECT_NEAR(dot(up, normal), 1, 1e-3);
    s.followTerrainRotation = false;
    // Clears the tilt left by the first frame. With following off, the next frame must not write
    // the rotation again.
    s.entity().set_rotation({});
    run(1);
    EXPECT_EQ(s.entity().rotation(), Quat{});
}

}  // namespace
}  // namespace recess
