// Overlap and ray queries against a small street, with hand-computed answers.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/random.h"
#include "engine/physics/geometry.h"
#include "physics_fixture.h"

namespace recess::test {
namespace {

// Floor top at y = 0 from x = -10 to 10; a wall whose face is at x = 4.9; an enemy standing at
// x = 2 (capsule radius 0.3, so its surface is at x = 1.7 and 2.3); a crate from y = 0 to 1 at
// x = -3; a trigger zone from x = -7 to -5; a ball of radius 0.5 at y = 3 on the player layer.
struct Street : PhysicsWorld {
    // The order of these calls is the order in which the colliders join, and the expected lists
    // follow it. The box helper takes full sizes, unlike Shape::box: the wall is 0.2 thick around
    // x = 5, which puts its near face at 4.9.
    Street() {
        floor = &box("Floor", {0, -0.5f, 0}, {20, 1, 4}, "Environment");
        wall = &box("Wall", {5, 1, 0}, {0.2f, 2, 4}, "Environment");
        enemy = &unit("Enemy", {2, 0, 0}, "Enemy");
        // Keeps gravity from shifting the enemy in tests that run steps, so the hand-computed
        // distances stay true.
        enemy->get<Body>()->use_gravity = false;
        crate = &box("Crate", {-3, 0.5f, 0}, {1, 1, 1}, "DestroyableObject");
        // The last argument makes this box a trigger, the only one in the street.
        zone = &box("Zone", {-6, 1, 0}, {2, 2, 2}, "Default", true);
        ball = &sphere("Ball", {0, 3, 0}, 0.5f, "Player");
    }
    Entity *floor, *wall, *enemy, *crate, *zone, *ball;
};

using Names = std::vector<std::string>;

// The query is a function because the table is built without a Street; each test makes its own and
// passes it in.
struct QueryCase {
    const char* name;
    std::function<std::vector<Collider*>(Street&)> query;
    // In joining order, as the lists are compared element by element.
    Names expected;
};
// Makes GoogleTest print the row's name, not the bytes of a std::function.
void PrintTo(const QueryCase& c, std::ostream* os) {
    *os << c.name;
}

class StreetOverlaps : public ::testing::TestWithParam<QueryCase> {};

// Each row gets a fresh street, so no query sees what another test changed. A missing, extra,
// repeated or misplaced collider fails the comparison.
TEST_P(StreetOverlaps, FindExactlyTheExpectedColliders) {
    Street s;
    EXPECT_EQ(s.names(GetParam().query(s)), GetParam().expected);
}

LayerMask all() {
    return LayerMask::everything();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Physics, StreetOverlaps,
    ::testing::Values(
        QueryCase{"BoxOnTheEnemy", [](Street& s) { return overlap_box(*s.world, {2, 1, 0}, {0.5f, 0.5f, 1}, s.mask({"Enemy"})); }, {"Enemy"}},
        QueryCase{"BoxOnTheEnemyMaskedOut", [](Street& s) { return overlap_box(*s.world, {2, 1, 0}, {0.5f, 0.5f, 1}, s.mask({"Player", "Environment"})); }, {}},
        QueryCase{"BoxTouchingTheEnemy", [](Street& s) { return overlap_box(*s.world, {2.8f, 1, 0}, {0.5f, 0.5f, 1}, s.mask({"Enemy"})); }, {"Enemy"}},
        QueryCase{"BoxJustOffTheEnemy", [](Street& s) { return overlap_box(*s.world, {2.81f, 1, 0}, {0.5f, 0.5f, 1}, s.mask({"Enemy"})); }, {}},
        QueryCase{"BoxInTheTriggerZone", [](Street& s) { return overlap_box(*s.world, {-6, 1, 0}, {0.2f, 0.2f, 0.2f}, all()); }, {"Zone"}},
        QueryCase{"BoxInTheZoneIgnoringTriggers", [](Street& s) { return overlap_box(*s.world, {-6, 1, 0}, {0.2f, 0.2f, 0.2f}, all(), QueryTriggers::Ignore); }, {}},
        QueryCase{"SphereOnTheCrate", [](Street& s) { return overlap_sphere(*s.world, {-3, 1.5f, 0}, 0.5f, s.mask({"DestroyableObject"})); }, {"Crate"}},
        QueryCase{"SphereOverTheCrate", [](Street& s) { return overlap_sphere(*s.world, {-3, 1.51f, 0}, 0.5f, s.mask({"DestroyableObject"})); }, {}},
        QueryCase{"SphereAtTheWall", [](Street& s) { return overlap_sphere(*s.world, {4.5f, 0.5f, 0}, 0.4f, s.mask({"Environment"})); }, {"Wall"}},
        QueryCase{"GroundCapsuleUnderFeet", [](Street& s) { return overlap_capsule(*s.world, {0, 0.9f, 0}, {0, 0.2f, 0}, 0.3f, s.mask({"Environment"})); }, {"Floor"}},
        QueryCase{"GroundCapsuleInTheAir", [](Street& s) { return overlap_capsule(*s.world, {0, 2, 0}, {0, 1, 0}, 0.3f, s.mask({"Environment"})); }, {}},
        QueryCase{"EverythingInJoiningOrder", [](Street& s) { return overlap_box(*s.world, {0, 0, 0}, {20, 20, 20}, all()); }, {"Floor", "Wall", "Enemy", "Crate", "Zone", "Ball"}},
        QueryCase{"TwoLayers", [](Street& s) { return overlap_box(*s.world, {0, 0, 0}, {20, 20, 20}, s.mask({"Environment", "Enemy"})); }, {"Floor", "Wall", "Enemy"}},
        QueryCase{"NegativeExtentsMeanTheSame", [](Street& s) { return overlap_box(*s.world, {2, 1, 0}, {-0.5f, -0.5f, -1}, s.mask({"Enemy"})); }, {"Enemy"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct RayCase {
    const char* name;
    // dir need not have length 1, and a zero dir must give no hit.
    Vec3 origin, dir;
    float length;
    // A function, as layer names can only be looked up once the Street exists.
    std::function<LayerMask(Street&)> mask;
    QueryTriggers triggers;
    const char* hit;  // nullptr: no hit
    // distance and normal are compared only when hit names an object.
    float distance;
    Vec3 normal;
};
void PrintTo(const RayCase& c, std::ostream* os) {
    *os << c.name;
}

class StreetRays : public ::testing::TestWithParam<RayCase> {};

TEST_P(StreetRays, HitTheNearestSurface) {
    Street s;
    const auto& c = GetParam();
    // dir goes in as written, so the row with {3, 0, 0} checks that ray_cast normalises it: the
    // wall must come out at 4.9, not at 4.9 / 3 = 1.63.
    auto h = ray_cast(*s.world, c.origin, c.dir, c.length, c.mask(s), c.triggers);
    // On an unexpected hit the message names the object that was struck. A mismatch stops the
    // test, so below this line h and c.hit are either both set or both empty.
    ASSERT_EQ(h.has_value(), c.hit != nullptr) << (h ? h->collider->entity().name() : "");
    if (!h) return;
    EXPECT_EQ(h->collider->entity().name(), c.hit);
    EXPECT_NEAR(h->distance, c.distance, 1e-5f);
    EXPECT_NEAR((h->normal - c.normal).length(), 0, 1e-5f);
    // Distance is measured along the unit direction, so the point must be normalised the same way.
    // A row with a zero direction has already returned.
    Vec3 expected_point = c.origin + c.dir.normalized() * c.distance;
    EXPECT_NEAR((h->point - expected_point).length(), 0, 1e-5f);
}

// Shared by the rows that look only at the floor and the wall.
auto env = [](Street& s) { return s.mask({"Environment"}); };

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Physics, StreetRays,
    ::testing::Values(
        RayCase{"DownToTheFloorPastTheBall", {0, 5, 0}, {0, -1, 0}, 10, env, QueryTriggers::Include, "Floor", 5, {0, 1, 0}},
        RayCase{"DownOntoTheBall", {0, 5, 0}, {0, -1, 0}, 10, [](Street&) { return all(); }, QueryTriggers::Include, "Ball", 1.5f, {0, 1, 0}},
        RayCase{"AcrossToTheEnemy", {0, 1, 0}, {1, 0, 0}, 10, [](Street& s) { return s.mask({"Enemy"}); }, QueryTriggers::Include, "Enemy", 1.7f, {-1, 0, 0}},
        RayCase{"AcrossToTheWall", {0, 1, 0}, {3, 0, 0}, 10, env, QueryTriggers::Include, "Wall", 4.9f, {-1, 0, 0}},
        RayCase{"WallOutOfReach", {0, 1, 0}, {1, 0, 0}, 4.8f, env, QueryTriggers::Include, nullptr, 0, {}},
        RayCase{"FromInsideTheCrate", {-3, 0.5f, 0}, {-1, 0, 0}, 10, [](Street& s) { return s.mask({"DestroyableObject"}); }, QueryTriggers::Include, nullptr, 0, {}},
        RayCase{"IntoTheZone", {-10, 1, 0}, {1, 0, 0}, 10, [](Street& s) { return s.mask({"Default"}); }, QueryTriggers::Include, "Zone", 3, {-1, 0, 0}},
        RayCase{"ThroughTheZoneIgnoringTriggers", {-10, 1, 0}, {1, 0, 0}, 10, [](Street& s) { return s.mask({"Default"}); }, QueryTriggers::Ignore, nullptr, 0, {}},
        RayCase{"DropPastTheFloorEdge", {10.2f, 0.3f, 0}, {0, -1, 0}, 1, env, QueryTriggers::Include, nullptr, 0, {}},
        RayCase{"ZeroDirection", {0, 5, 0}, {0, 0, 0}, 10, env, QueryTriggers::Include, nullptr, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Physics, ChecksAnswerWhetherAnythingIsThere) {
    Street s;
    EXPECT_TRUE(check_box(*s.world, {2, 1, 0}, {0.5f, 0.5f, 1}, s.mask({"Enemy"})));
    EXPECT_FALSE(check_box(*s.world, {2, 1, 0}, {0.5f, 0.5f, 1}, s.mask({"Player"})));
    // This small sphere lies wholly inside the ball, so a solid shape must count as filled.
    EXPECT_TRUE(check_sphere(*s.world, {0, 3, 0}, 0.1f, s.mask({"Player"})));
    // The lower end at y = 0.2 with radius 0.3 reaches down to -0.1, into the floor. In the next
    // check the lowest point is 0.7, clear of it.
    EXPECT_TRUE(check_capsule(*s.world, {0, 0.9f, 0}, {0, 0.2f, 0}, 0.3f, s.mask({"Environment"})));
    EXPECT_FALSE(check_capsule(*s.world, {0, 2, 0}, {0, 1, 0}, 0.3f, s.mask({"Environment"})));
}

TEST(Physics, LayerChangeTakesEffectAtOnce) {
    Street s;
    // Runs the query afresh at each call, so each check sees the layer as it is at that moment.
    auto enemies = [&] {
        return s.names(overlap_box(*s.world, {2, 1, 0}, {1, 1, 1}, s.mask({"Enemy"})));
    };
    ASSERT_EQ(enemies(), Names{"Enemy"});
    s.enemy->set_layer(s.layer("Default"));  // no frame in between
    EXPECT_EQ(enemies(), Names{});
    EXPECT_EQ(s.names(overlap_box(*s.world, {2, 1, 0}, {1, 1, 1}, s.mask({"Default"}))),
              Names{"Enemy"});
    // Rays must respect the new layer too: with the old one this ray would hit the enemy at 1.7.
    EXPECT_FALSE(ray_cast(*s.world, {0, 1, 0}, {1, 0, 0}, 10, s.mask({"Enemy"})));
    s.enemy->set_layer(s.layer("Enemy"));
    EXPECT_EQ(enemies(), Names{"Enemy"});
}

TEST(Physics, MovedObjectsAreFoundWhereTheyAreNow) {
    Street s;
    // The probe is only 0.1 in radius, so it finds a crate at the given point and not one close
    // by.
    auto crates_at = [&](Vec3 p) {
        return s.names(overlap_sphere(*s.world, p, 0.1f, s.mask({"DestroyableObject"})));
    };
    s.crate->set_position({7, 0.5f, 0});  // moved by code, no frame in between
    // The old place is asked first: an entry left behind there would show up here.
    EXPECT_EQ(crates_at({-3, 0.5f, 0}), Names{});
    EXPECT_EQ(crates_at({7, 0.5f, 0}), Names{"Crate"});
    // A static collider below a parent that moves follows the parent.
    Entity& cart = s.object("Cart", {0, 0, 0});
    Entity& load = s.object("Load", {0, 1, 0}, "DestroyableObject", &cart);
    load.add<SphereCollider>().radius = 0.25f;
    EXPECT_EQ(crates_at({0, 1, 0}), Names{"Load"});
    // Only the parent is moved. The load keeps its offset of 1 above the cart, so it goes from {0,
    // 1, 0} to {-8, 1, 0}.
    cart.set_position({-8, 0, 0});
    EXPECT_EQ(crates_at({0, 1, 0}), Names{});
    EXPECT_EQ(crates_at({-8, 1, 0}), Names{"Load"});
}

TEST(Physics, RemovedDisabledAndInactiveCollidersAreNeverFound) {
    Street s;
    // The box reaches 20 from the origin on each axis, which takes in the whole street.
    auto everything = [&] {
        return s.names(overlap_box(*s.world, {0, 0, 0}, {20, 20, 20}, all()));
    };
    // Two ways out of the queries: one collider is disabled, and then a whole object is switched
    // off.
    s.crate->get<BoxCollider>()->set_enabled(false);
    s.zone->set_active(false);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ(everything(), (Names{"Floor", "Wall", "Enemy", "Ball"}));
    s.world->remove(*s.enemy);
    // Removal happens at the end of the frame, but a removed object is not found even before.
    EXPECT_EQ(everything(), (Names{"Floor", "Wall", "Ball"}));
    EXPECT_FALSE(ray_cast(*s.world, {0, 1, 0}, {1, 0, 0}, 10, s.mask({"Enemy"})));
    s.steps(1);
    // Once the frame has really removed the enemy, the answer must stay the same as before it.
    EXPECT_EQ(everything(), (Names{"Floor", "Wall", "Ball"}));
    s.crate->get<BoxCollider>()->set_enabled(true);
    s.zone->set_active(true);
    // Joining again puts them at the end of the order.
    EXPECT_EQ(everything(), (Names{"Floor", "Wall", "Ball", "Crate", "Zone"}));
    s.world->remove(*s.floor);
    s.steps(1);
    // Wall, Ball, Crate and Zone remain; the removed enemy and floor must no longer be counted.
    EXPECT_EQ(s.physics->collider_count(), 4u);
    // The floor was the only Environment collider under x = 0, since the wall stands near x = 5.
    EXPECT_FALSE(ray_cast(*s.world, {0, 5, 0}, {0, -1, 0}, 10, s.mask({"Environment"})));
}

TEST(Physics, EditedFieldsApplyOnceMarkedOrAtTheNextStep) {
    Street s;
    auto* c = s.crate->get<BoxCollider>();
    auto crate_at = [&](Vec3 p, QueryTriggers t = QueryTriggers::Include) {
        return s.names(overlap_sphere(*s.world, p, 0.05f, s.mask({"DestroyableObject"}), t));
    };
    // At width 3 the crate spans x = -4.5 to -1.5. The probe at -4.4 is inside that, but well
    // clear of the old edge at -3.5.
    c->size = {3, 1, 1};
    c->changed();
    EXPECT_EQ(crate_at({-4.4f, 0.5f, 0}), Names{"Crate"});
    c->is_trigger = true;
    c->changed();
    // The crate is still there, so an empty answer shows that the trigger flag was taken over as
    // well.
    EXPECT_EQ(crate_at({-4.4f, 0.5f, 0}, QueryTriggers::Ignore), Names{});
    // Not marked: queries keep the old shape until the physics step notices the edit.
    c->centre = {0, 5, 0};
    // The crate stands at y = 0.5, so a centre of 5 puts its shape around y = 5.5.
    EXPECT_EQ(crate_at({-3, 5.5f, 0}), Names{});
    // Long enough for one physics step, which compares the fields and picks up the edit without a
    // call to changed().
    s.world->frame(0.02f);
    EXPECT_EQ(crate_at({-3, 5.5f, 0}), Names{"Crate"});
}

// The grid must find exactly what a pass over every collider finds, in the same order, also
// right after objects were moved by code between two queries.
TEST(Physics, BroadPhaseFindsWhatAFullPassFinds) {
    PhysicsWorld w;
    // The floor reaches 100 along x and 40 along z, beyond the 60 and 30 used for the other
    // objects, so each downward ray below has something to hit. The vector keeps joining order,
    // which full_pass relies on.
    std::vector<Entity*> objects{&w.box("Floor", {0, -0.5f, 0}, {200, 1, 80})};
    // The seed is fixed so that a failure can be repeated.
    Random r(7);
    auto somewhere = [&] {
        return Vec3{r.range(-60.f, 60.f), r.range(0.f, 3.f), r.range(-30.f, 30.f)};
    };
    for (int i = 0; i < 300; ++i) {
        std::string name = "S" + std::to_string(i);
        // Every third object is a box and the others are spheres. Some of the spheres are
        // triggers, which overlaps must report and the rays below must skip.
        objects.push_back(
            i % 3 ? &w.sphere(name, somewhere(), r.range(0.1f, 3.f), "Default", i % 7 == 0)
                  : &w.box(name, somewhere(), {r.range(0.2f, 9.f), 1, r.range(0.2f, 2.f)}));
    }
    // The plain answer to compare with: each object is tested in joining order, with no filter on
    // layer or trigger, just as the query asks for everything.
    auto full_pass = [&](const Shape& q) {
        Names out;
        for (Entity* e : objects)
            if (shapes_overlap(e->get<Collider>()->world_shape(), q)) out.push_back(e->name());
        return out;
    };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 60; ++i) {
            Vec3 c = somewhere();
            // Every tenth query may have a radius up to 40, so that large areas of the grid are
            // searched as well as small ones.
            float radius = r.range(0.1f, i % 10 == 0 ? 40.f : 4.f);
            EXPECT_EQ(w.names(overlap_sphere(*w.world, c, radius, LayerMask::everything())),
                      full_pass(Shape::sphere(c, radius)));
            // A ray down from above meets the highest surface under it.
            auto hit = ray_cast(*w.world, {c.x, 20, c.z}, {0, -1, 0}, 30, LayerMask::everything(),
                                QueryTriggers::Ignore);
            // Must stop here on a miss, as hit is read below.
            ASSERT_TRUE(hit);
            // Starts below the floor's top at 0, so the floor itself raises it.
            float top = -1;
            for (Entity* e : objects) {
                auto* col = e->get<Collider>();
                // Triggers are left out to match QueryTriggers::Ignore in the ray above.
                if (col->is_trigger) continue;
                // The rays start at y = 20, above the highest possible surface at 3 + 3 = 6, so
                // none begins inside a shape. A length of 30 carries them past the floor.
                if (auto h = ray_shape(col->world_shape(), {c.x, 20, c.z}, {0, -1, 0}, 30))
                    top = std::max(top, 20 - h->distance);
            }
            EXPECT_NEAR(hit->point.y, top, 1e-4f);
        }
        // Starts at 1 so that the floor at index 0 stays put. No step follows, so the next round's
        // queries have to notice the moves themselves.
        for (int i = 1; i < 300; i += 4) objects[i]->set_position(somewhere());  // code moves them
    }
}

TEST(Physics, BoundsFollowCentreScaleAndAxis) {
    PhysicsWorld w;
    Entity& e = w.unit("Big", {1, 0, 2});
    // Doubles the unit's radius of 0.3, height of 1.8 and centre height of 0.9. The bounds become
    // 0.6 wide and 1.8 high from a centre at y = 1.8.
    e.set_local_scale({2, 2, 2});
    Bounds b = e.get<CapsuleCollider>()->bounds();
    EXPECT_NEAR((b.centre() - Vec3{1, 1.8f, 2}).length(), 0, 1e-5f);
    EXPECT_NEAR((b.extents() - Vec3{0.6f, 1.8f, 0.6f}).length(), 0, 1e-5f);
    auto& lying = w.object("Log", {0, 0, 0}).add<CapsuleCollider>();
    // Axis 0 lays the capsule along x, so half its height, 1.5, shows up there. bounds() must
    // reflect these edits at once, with no call to changed().
    lying.axis = 0;
    lying.radius = 0.25f;
    lying.height = 3;
    EXPECT_NEAR((lying.bounds().extents() - Vec3{1.5f, 0.25f, 0.25f}).length(), 0, 1e-5f);
    // A capsule shorter than its two caps is a sphere.
    lying.height = 0.2f;
    // The height of 0.2 is less than two caps of 0.25, so the radius decides the extent on all
    // three axes.
    EXPECT_NEAR((lying.bounds().extents() - Vec3{0.25f, 0.25f, 0.25f}).length(), 0, 1e-5f);
}

TEST(Physics, WithoutTheServiceNothingIsFound) {
    register_test_types();
    // A bare World instead of PhysicsWorld, so that no physics service exists yet.
    World w(WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
    Entity& e = w.create("Lonely");
    e.add<SphereCollider>();
    w.activate_new(e);
    // Queries without the service must answer with nothing found.
    EXPECT_TRUE(overlap_sphere(w, {}, 1, LayerMask::everything()).empty());
    EXPECT_FALSE(ray_cast(w, {0, 5, 0}, {0, -1, 0}, 10, LayerMask::everything()));
    // A service added later takes in what is already there.
    w.add_service<PhysicsService>(w);
    // The sphere was added before the service and is not added again, so the service has to
    // collect it when it starts.
    EXPECT_EQ(overlap_sphere(w, {}, 1, LayerMask::everything()).size(), 1u);
}

TEST(Layers, NamesNumbersAndMasks) {
    PhysicsWorld w;
    EXPECT_EQ(layer_index(*w.world, "Environment"), 11);
    EXPECT_EQ(layer_name(*w.world, 9), "Enemy");
    // Layers are bits of a 32-bit mask, so 40 is out of range and gives an empty name.
    EXPECT_EQ(layer_name(*w.world, 40), "");
    LayerMask m = layer_mask(*w.world, {"Enemy", "DestroyableObject"});
    // Layer n is bit n: Enemy is 9 and DestroyableObject is 10.
    EXPECT_EQ(m.bits, (1u << 9) | (1u << 10));
    EXPECT_TRUE(m.contains(9));
    EXPECT_FALSE(m.contains(8));
    // -1 is what layer_index returns for an unknown name, so it must count as not contained and
    // never be used as a shift.
    EXPECT_FALSE(m.contains(-1));
    // Layer 31 is the top bit of the mask.
    EXPECT_EQ(m.without(9).with(31).bits, (1u << 10) | (1u << 31));
    LogCapture cap(w.world->log());
    // The unknown name is dropped and the known one still counts.
    EXPECT_EQ(layer_mask(*w.world, {"Enemy", "Nobody"}).bits, 1u << 9);
    EXPECT_EQ(layer_index(*w.world, "Nobody"), -1);
    // One message from layer_mask and one from layer_index.
    EXPECT_EQ(cap.count("no layer named 'Nobody'"), 2);
}

TEST(Layers, ProjectFileNamesTheGamesLayers) {
    World w(WorldOptions{.log_to_stderr = false});  // the game's own content
    const LayerTable& t = w.project().layers;
    // The entries with an empty string check that layers without a name in the project read as
    // empty.
    std::pair<int, const char*> expected[] = {
        {0, "Default"},      {5, "UI"}, {8, "Player"}, {9, "Enemy"}, {10, "DestroyableObject"},
        {11, "Environment"}, {1, ""},   {2, ""},       {4, ""}};
    for (auto [i, n] : expected) EXPECT_EQ(t.name_of(i), n);
    EXPECT_EQ(w.project().gravity, (Vec3{0, -9.81f, 0}));
}

TEST(Layers, MasksReadFromContent) {
    PhysicsWorld w;
    // Made before the scene loads, since the messages counted below are logged during loading.
    LogCapture cap(w.world->log());
    ASSERT_TRUE(w.world->load_scene_now("masks"));
    // Reads through find() and get() unchecked, so it may only be called with objects the scene
    // holds.
    auto mask_of = [&](const char* name) {
        return w.world->find(name)->get<MaskHolder>()->mask.bits;
    };
    EXPECT_EQ(mask_of("Named"), (1u << 11) | (1u << 9));
    // 2304 is 2048 + 256, that is bits 11 and 8: a plain number is taken as the mask itself.
    EXPECT_EQ(mask_of("Number"), 2304u);
    EXPECT_EQ(mask_of("Every"), ~0u);
    EXPECT_EQ(mask_of("Bad"), 1u << 0);  // the good entry is kept
    // Each bad value is reported exactly once, and neither makes the scene fail to load.
    EXPECT_EQ(cap.count("field 'mask': unknown layer \"Nowhere\""), 1);
    EXPECT_EQ(cap.count("field 'mask': expected a list of layer names or a number"), 1);
}

}  // namespace
}  // namespace recess::test
