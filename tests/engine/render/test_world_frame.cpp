// The frame a World shows, built from scene components (no GL needed), and one drawn for real.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render.h"

namespace recess {
namespace {

std::unique_ptr<World> make_world() {
    // The initialiser of a static local runs once per process, so the types are registered a
    // single time, before the first world, however many worlds the tests make.
    static bool registered = [] {
        register_render_types();
        return true;
    }();
    (void)registered;
    return std::make_unique<World>(
        WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
}

// Builds into a new frame each time, so two calls never mix their items. The 320 by 180 view is
// arbitrary for these checks.
RenderFrame frame_of(World& w) {
    RenderFrame f;
    build_render_frame(w, 320, 180, f);
    return f;
}

TEST(WorldFrame, SceneComponentsBecomeTheFrame) {
    auto w = make_world();
    ASSERT_TRUE(w->load_scene_now("street"));
    RenderFrame f = frame_of(*w);

    EXPECT_EQ(f.camera.position, (Vec3{0, 1, -6}));
    EXPECT_EQ(f.camera.fov_degrees, 50);
    EXPECT_EQ(f.camera.far_clip, 80);
    EXPECT_TRUE(approx_equal(f.light.sun_direction, Vec3{0, -1, 0}) ||
                distance(f.light.sun_direction, Vec3{0, -1, 0}) < 1e-4f);
    EXPECT_EQ(f.light.fog_amount, 0);

    // The crate and its lid (placed by the parent's transform); not the inactive or invisible.
    ASSERT_EQ(f.shapes.size(), 2u);
    // The checks rely on the order: the crate comes before its lid.
    EXPECT_EQ(f.shapes[0].kind, Primitive::Box);
    EXPECT_EQ(f.shapes[0].scale, (Vec3{2, 2, 2}));
    EXPECT_EQ(f.shapes[0].material.color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(f.shapes[0].material.get("_Glossiness"), 0.7f);
    EXPECT_EQ(f.shapes[1].kind, Primitive::Cylinder);
    EXPECT_EQ(f.shapes[1].position, (Vec3{2, 2, 0}));

    ASSERT_EQ(f.figures.size(), 1u);
    EXPECT_EQ(f.figures[0].position, (Vec3{-1, 0, 0}));
    EXPECT_EQ(f.figures[0].pose.rotation[0], Quat{});  // no animator: rest pose

    ASSERT_EQ(f.shadows.size(), 1u);
    EXPECT_FLOAT_EQ(f.shadows[0].radius, 0.8f);
    EXPECT_FLOAT_EQ(f.shadows[0].alpha, 0.6f);

    // No world frame has run since the load, so the particles must have been emitted during the
    // load itself.
    EXPECT_EQ(f.particles.size(), 20u);  // the burst played on waking
    EXPECT_EQ(f.sky.kind, SkyKind::Dome);
    EXPECT_FLOAT_EQ(f.sky.properties.get("_Rotation"), 15);
}

TEST(WorldFrame, MainViewIsTheTaggedOneElseTheFirst) {
    struct Case {
        const char* name;
        bool first_tagged, second_tagged, camera_on_second;
        Vec3 expect;
    };
    // A tag counts only on an entity that also has a camera, as long as some camera exists. In the
    // last case B is tagged but has none, so the view comes from A at z = 1.
    const Case cases[] = {
        {"tag wins over order", false, true, true, {0, 0, 2}},
        {"first when none tagged", false, false, true, {0, 0, 1}},
        {"a tagged rig without a camera", false, true, false, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        // A new world for each case, or the cameras of the earlier cases would take part in the
        // choice.
        auto w = make_world();
        Entity& a = w->create("A");
        a.set_position({0, 0, 1});
        a.add<Camera>();
        if (c.first_tagged) a.set_tag("MainView");
        Entity& b = w->create("B");
        b.set_position({0, 0, 2});
        if (c.camera_on_second) b.add<Camera>();
        if (c.second_tagged) b.set_tag("MainView");
        // Tags and components are in place before activation. A is both created and activated
        // before B, so it is the first by either order.
        w->activate_new(a);
        w->activate_new(b);
        EXPECT_EQ(frame_of(*w).camera.position, c.expect) << c.name;
    }
    // No camera at all: the rig alone gives the view.
    auto w = make_world();
    Entity& rig = w->create("Rig");
    rig.set_tag("MainView");
    rig.set_position({3, 4, 5});
    w->activate_new(rig);
    EXPECT_EQ(frame_of(*w).camera.position, (Vec3{3, 4, 5}));
}

TEST(WorldFrame, DisabledRenderersAndInactiveObjectsDrawNothing) {
    auto w = make_world();
    Entity& e = w->create("Box");
    auto& shape = e.add<ShapeRenderer>();
    w->activate_new(e);
    EXPECT_EQ(frame_of(*w).shapes.size(), 1u);
    shape.set_enabled(false);  // how the blob shadow hides its disc
    EXPECT_EQ(frame_of(*w).shapes.size(), 0u);
    // Enabled again so that the last check depends on the inactive entity alone.
    shape.set_enabled(true);
    e.set_active(false);
    EXPECT_EQ(frame_of(*w).shapes.size(), 0u);
}

TEST(WorldFrame, BurstsPlayOnCosmeticRandomAndFadeAway) {
    auto w = make_world();
    // Read before the burst exists and compared after it has played. If the burst drew from this
    // generator, a purely visual effect would shift every later gameplay roll.
    uint64_t gameplay = w->random().state();
    Entity& e = w->create("Hit");
    e.set_position({1, 2, 3});
    auto& burst = e.add<ParticleBurst>();
    w->activate_new(e);
    EXPECT_EQ(frame_of(*w).particles.size(), 12u);
    // The loop binds to a member of the temporary frame, which keeps the whole frame alive until
    // the loop ends. No time has passed, so the particles still sit at the entity's position.
    for (const auto& p : frame_of(*w).particles) EXPECT_EQ(p.position, (Vec3{1, 2, 3}));
    EXPECT_EQ(w->random().state(), gameplay);

    // 40 steps of 0.02 s make 0.8 s, enough for a burst with default settings to run out.
    for (int i = 0; i < 40; ++i) w->frame(0.02f);
    EXPECT_TRUE(frame_of(*w).particles.empty());
    EXPECT_FALSE(burst.playing());

    // A finished burst can be started again by method name, and its particles are there at once,
    // with no frame in between.
    EXPECT_TRUE(burst.call("Play"));  // as a dummy's "play every particle system" does
    EXPECT_EQ(frame_of(*w).particles.size(), 12u);
}

TEST(WorldFrame, TheSceneSkyCanBeTurnedAndSwapped) {
    auto w = make_world();
    ASSERT_TRUE(w->load_scene_now("street"));
    EXPECT_EQ(scene_sky_name(*w), "Dusk");
    // The sky is returned by reference, so the change shows in the next frame built. 420 is more
    // than a full turn and comes through without being wrapped.
    scene_sky(*w).properties.set("_Rotation", 420);
    EXPECT_FLOAT_EQ(frame_of(*w).sky.properties.get("_Rotation"), 420);

    ASSERT_TRUE(set_scene_sky(*w, "Noon"));
    EXPECT_EQ(frame_of(*w).sky.kind, SkyKind::Gradient);
    EXPECT_FLOAT_EQ(frame_of(*w).sky.top.b, 0.9f);

    // The capture has to exist before the failing call. A failed swap reports the name and leaves
    // the earlier sky in place.
    LogCapture log(w->log());
    EXPECT_FALSE(set_scene_sky(*w, "Nowhere"));
    EXPECT_TRUE(log.contains("Nowhere"));
    EXPECT_EQ(scene_sky_name(*w), "Noon");
}

TEST(WorldFrame, BadFieldsAreReportedWithFileObjectAndField) {
    auto w = make_world();
    // Installed before the load, since the errors are logged while the scene is being read.
    LogCapture log(w->log());
    w->load_scene_now("bad");
    // Both bad fields sit on one component, so two errors also show that the first does not stop
    // the second from being checked.
    ASSERT_EQ(log.errors.size(), 2u);
    for (const std::string& e : log.errors) {
        EXPECT_NE(e.find("bad.json: object 'Crate': component 'ShapeRenderer': field '"),
                  std::string::npos)
            << e;
    }
    EXPECT_TRUE(log.contains("field 'shape': unknown member \"Pyramid\""));
    EXPECT_TRUE(log.contains("field 'properties._Glossiness': expected a number"));
}

}  // namespace
}  // namespace recess
