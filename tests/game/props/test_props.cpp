// The street's props on a small yard: pickups, thrown objects, breakables, drops, kill boxes,
// the practice dummy and the tiling floor.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/anim.h"
#include "engine/anim/animation_service.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_text.h"
#include "game/body/health_system.h"
#include "game/frame/frame.h"
#include "game/props/breakable_object.h"
#include "game/props/figure_hand.h"
#include "game/props/health_pickup.h"
#include "game/props/kill_box.h"
#include "game/props/loose_items.h"
#include "game/props/projectile.h"
#include "game/props/props.h"
#include "game/props/spawn_item_on_destroy.h"
#include "game/props/tiling_floor_trigger.h"
#include "game/props/training_dummy.h"
#include "game/props/weapon_hud.h"
#include "game/screens/screens.h"
#include "tests/frame_step.h"

namespace recess::test {
namespace {

// Takes blows and counts them.
class Post : public Behaviour, public IDamagable {
    RECESS_BEHAVIOUR(Post, Behaviour)
  public:
    int blows = 0;
    // Nothing to describe, as `blows` is read straight from the object by the tests.
    static void describe(Schema<Post>&) {}
    void Hit(DamageObject&) override { ++blows; }
};
RECESS_DEFINE_BEHAVIOUR(Post)

struct Yard : ::testing::Test {
    // The types are registered before the world is made. This is a bare `World`, not the full
    // game's, so the physics and animation services are added by hand; without them bodies would
    // not move and triggers would not fire.
    void SetUp() override {
        register_physics_types();
        register_anim_types();
        register_render_types();
        register_frame_types();
        register_screens_types();
        register_props_types();
        register_type<Post>();
        world = std::make_unique<World>(
            WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
        log = std::make_unique<LogCapture>(world->log());
        world->add_service<PhysicsService>(*world);
        world->add_service<AnimationService>();
    }
    // An error logged during a test fails it even when its own checks pass.
    void TearDown() override {
        for (const std::string& e : log->errors) ADD_FAILURE() << e;
    }
    Entity& floor() {
        Entity& e = world->create("Floor");
        e.set_layer(world->project().layers.index_of("Environment"));
        // The box is 1 high and centred at -0.5, so its top lies at y = 0 and heights in the tests
        // read as heights above the ground.
        e.set_position({0, -0.5f, 0});
        e.add<BoxCollider>().size = {100, 1, 20};
        world->activate_new(e);
        return e;
    }
    Entity& player(Vec3 at, int hp, int max) {
        Entity& e = world->create("Player");
        e.set_tag("Player");
        e.set_position(at);
        auto& h = e.add<HealthSystem>();
        // Health is filled in before activation, so the component's first run already sees the
        // case's numbers.
        h.MaxHp = max;
        h.CurrentHp = hp;
        world->activate_new(e);
        return e;
    }
    // A capsule that counts blows, tagged as asked.
    Entity& post(Vec3 at, const char* tag) {
        Entity& e = world->create(std::string("Post ") + tag);
        e.set_tag(tag);
        e.set_position(at);
        auto& c = e.add<CapsuleCollider>();
        c.radius = 0.3f;
        c.height = 1.8f;
        // Half of the height, so the capsule stands on y = 0 and reaches 1.8. Projectiles thrown
        // at height 1 meet its middle.
        c.centre = {0, 0.9f, 0};
        e.add<Post>();
        world->activate_new(e);
        return e;
    }
    // A bare entity without body or collider, for tests that need only a name and a place, such as
    // a striker's position.
    Entity& mark(const char* name, Vec3 at) {
        Entity& e = world->create(name);
        e.set_position(at);
        world->activate_new(e);
        return e;
    }
    void run(double seconds) {
        // The small margin keeps rounding in the summed frame times from costing one extra frame.
        // Time still advances in whole frames, so a run may end slightly late.
        const double until = world->time() + seconds - 1e-9;
        while (world->time() < until) world->frame(kDt);
    }
    int count(const std::string& name) const {
        int n = 0;
        world->each_entity([&](Entity& e) {
            // An entity waiting for removal no longer counts, so the result does not depend on
            // when the world clears it away.
            if (e.name() == name && !e.removal_pending()) ++n;
        });
        return n;
    }
    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> log;
};

// ------------------------------------------------------------------ health pickup

struct HealCase {
    const char* name;
    float distance;
    int hp, max, restore;
    int hp_after;
    bool taken;
};
void PrintTo(const HealCase& c, std::ostream* os) {
    *os << c.name;
}
class Heal : public Yard, public ::testing::WithParamInterface<HealCase> {};

TEST_P(Heal, TakenBelowTheRangeAndNeverAboveTheMaximum) {
    const HealCase& c = GetParam();
    Entity& p = player({0, 0, 0}, c.hp, c.max);
    Entity& e = world->create("Medkit");
    e.set_position({c.distance, 0, 0});
    e.add<HealthPickup>().RestoreHP = c.restore;
    world->activate_new(e);
    int events = 0;
    // Subscribed before the first frame, so the event from the health system's own first run is
    // counted too.
    auto sub = HealthSystem::onHealthChange(*world).subscribe([&](float, Entity&) { ++events; });
    run(0.1);
    EXPECT_EQ(p.get<HealthSystem>()->CurrentHp, c.hp_after);
    EXPECT_EQ(count("Medkit"), c.taken ? 0 : 1);
    EXPECT_EQ(events, c.taken ? 2 : 1) << "its first run, then the heal: the HUD hears of both";
}

// The range is exclusive: 0.99 heals and 1.0 does not. 28 + 5 would be 33 but stops at 30. At full
// health the pickup is still used up and still announces a change.
INSTANTIATE_TEST_SUITE_P(Cases, Heal,
                         ::testing::Values(HealCase{"JustInside", 0.99f, 10, 30, 5, 15, true},
                                           HealCase{"AtTheRange", 1.0f, 10, 30, 5, 10, false},
                                           HealCase{"CappedAtMax", 0.5f, 28, 30, 5, 30, true},
                                           HealCase{"AtFullHealth", 0.5f, 30, 30, 5, 30, true}));

// The tag alone makes the entity a player here. The pickup reports the missing health system once,
// though several frames pass, and is removed all the same.
TEST_F(Yard, AHealthPickupHealsOnceAndNamesAPlayerWithoutHealth) {
    Entity& p = world->create("Stranger");
    p.set_tag("Player");
    world->activate_new(p);
    Entity& e = world->create("Medkit");
    e.set_position({0.2f, 0, 0});
    e.add<HealthPickup>();
    world->activate_new(e);
    run(0.1);
    EXPECT_EQ(log->count("no health system found on GameObject 'Stranger'."), 1);
    EXPECT_EQ(count("Medkit"), 0);
}

// ------------------------------------------------------------------ projectile

struct Throw {
    // Points into the world, so it must not be used once a hit has removed the projectile.
    Entity* e;
    Projectile* p;
};

// `d` may be null, for a throw that carries no damage. The direction and the damage are given
// after activation.
Throw throw_from(World& world, Vec3 at, DIRECTION dir, const DamageObject* d, bool destroyOnHit) {
    Entity& e = world.create("Projectile");
    e.set_position(at);
    // Without gravity the flight stays level, so a throw at height 1 still meets posts several
    // units away.
    e.add<Body>().use_gravity = false;
    e.add<SphereCollider>().radius = 0.15f;
    auto& p = e.add<Projectile>();
    p.destroyOnHit = destroyOnHit;
    world.activate_new(e);
    p.set_thrown(dir, d);
    return {&e, &p};
}

// Right means -x in this world. About 5 units in 0.5 s is a speed near 10, which the run times of
// the other throws rely on.
TEST_F(Yard, AProjectileThrownFacingRightFliesTowardMinusXTurnedHalfRound) {
    DamageObject d(3, {});
    Throw t = throw_from(*world, {0, 1, 0}, DIRECTION::Right, &d, false);
    run(0.5);
    EXPECT_NEAR(t.e->position().x, -5, 0.4f);
    EXPECT_NEAR(t.e->forward().z, -1, 1e-4f) << "turned 180 degrees about the vertical";
    // The throwing helper leaves this unset, so the projectile itself must have made its collider
    // a trigger.
    EXPECT_TRUE(t.e->get<Collider>()->is_trigger);

    // Thrown in a lane of its own at z = 2, clear of the first projectile.
    Throw left = throw_from(*world, {0, 1, 2}, DIRECTION::Left, &d, false);
    run(0.5);
    EXPECT_NEAR(left.e->position().x, 5, 0.4f);
    EXPECT_NEAR(left.e->forward().z, 1, 1e-4f);
}

TEST_F(Yard, AProjectileStrikesEnemiesItPassesAndNothingElse) {
    Entity& enemy = post({-2, 0, 0}, "Enemy");
    Entity& other = post({-4, 0, 0}, "Crowd");
    Entity& behind = post({-6, 0, 0}, "Enemy");
    DamageObject d(3, {});
    throw_from(*world, {0, 1, 0}, DIRECTION::Right, &d, false);
    // At about 10 units a second the flight passes all three posts, so the zero for the one tagged
    // "Crowd" is not for want of reach.
    run(1.0);
    EXPECT_EQ(enemy.get<Post>()->blows, 1);
    EXPECT_EQ(other.get<Post>()->blows, 0);
    EXPECT_EQ(behind.get<Post>()->blows, 1) << "it flies on through";
}

TEST_F(Yard, AProjectileWithoutARecordHitsNothingAndOneThatBreaksStopsAtTheFirst) {
    Entity& first = post({-2, 0, 0}, "Enemy");
    throw_from(*world, {0, 1, 0}, DIRECTION::Right, nullptr, true);
    run(0.6);
    EXPECT_EQ(first.get<Post>()->blows, 0);
    // Passing an enemy without a damage record is no hit, so even `destroyOnHit` leaves the
    // projectile flying.
    EXPECT_EQ(count("Projectile"), 1);

    Entity& near = post({-2, 0, 3}, "Enemy");
    Entity& far = post({-4, 0, 3}, "Enemy");
    DamageObject d(3, {});
    throw_from(*world, {0, 1, 3}, DIRECTION::Right, &d, true);
    // Long enough to reach the far post at about 10 units a second, so its zero shows that the
    // projectile stopped at the near one.
    run(0.8);
    EXPECT_EQ(near.get<Post>()->blows, 1);
    EXPECT_EQ(far.get<Post>()->blows, 0);
    EXPECT_EQ(count("Projectile"), 1) << "only the first throw is still flying";
}

// ------------------------------------------------------------------ breakables and drops

Entity& crate(World& world, float chance, bool destroyOnHit) {
    Entity& e = world.create("Crate");
    e.add<BoxCollider>();
    auto& b = e.add<BreakableObject>();
    // The pieces and the drop are named, not built here. The tests count spawned entities by these
    // same names.
    b.destroyedGO.name = "Pieces";
    b.spawnItem.name = "Drop";
    b.spawnChance = chance;
    b.destroyOnHit = destroyOnHit;
    b.orientToImpactDir = true;
    world.activate_new(e);
    return e;
}

TEST_F(Yard, ABreakableDropsAlwaysAtOneHundredAndNeverAtZero) {
    floor();
    Entity& sure = crate(*world, 100, false);
    Entity& never = crate(*world, 0, false);
    run(0.05);
    // The helper sets no layer, so the breakable must have moved itself to this one.
    EXPECT_EQ(sure.layer(), world->project().layers.index_of("DestroyableObject"));
    DamageObject d(1, {});
    // Twenty blows on each of two crates give 40 sets of pieces, but drops come from the sure one
    // alone, which makes 20.
    for (int i = 0; i < 20; ++i) {
        sure.get<BreakableObject>()->Hit(d);
        never.get<BreakableObject>()->Hit(d);
    }
    EXPECT_EQ(count("Drop"), 20) << "each blow on a prop that stays repeats every step";
    EXPECT_EQ(count("Pieces"), 40);
    Entity* drop = world->find("Drop");
    ASSERT_NE(drop, nullptr);
    // No frame has run since the blows, so gravity has not yet slowed the toss and the exact value
    // can be compared.
    EXPECT_EQ(drop->get<Body>()->velocity(), (Vec3{0, 8, 0}));
}

TEST_F(Yard, ABreakableThatGoesAtTheFirstBlowBreaksOnceAndFacesTheBlow) {
    Entity& from_right = mark("Striker", {3, 0, 0});
    Entity& c = crate(*world, 0, true);
    DamageObject d(1, EntityRef(&from_right));
    auto* b = c.get<BreakableObject>();
    b->Hit(d);
    b->Hit(d);  // the same blow through a second collider
    run(0.05);
    // The crate is gone, but the second blow in the same step must not have left a second set of
    // pieces.
    EXPECT_EQ(count("Crate"), 0);
    ASSERT_EQ(count("Pieces"), 1);
    // A striker on the +x side leaves the pieces facing +z; one on the -x side, tried next, turns
    // them to -z.
    EXPECT_NEAR(world->find("Pieces")->forward().z, 1, 1e-4f);

    Entity& from_left = mark("Striker", {-3, 0, 0});
    Entity& c2 = crate(*world, 0, true);
    DamageObject d2(1, EntityRef(&from_left));
    c2.get<BreakableObject>()->Hit(d2);
    run(0.05);
    int behind = 0;
    world->each_entity([&](Entity& e) {
        // The first crate's pieces are still in the world under the same name, so the new ones are
        // told apart by their direction and not by a lookup.
        if (e.name() == "Pieces" && e.forward().z < -0.99f) ++behind;
    });
    EXPECT_EQ(behind, 1);
}

TEST_F(Yard, AFallenUnitDropsItsItemOnceTossedUpAfterAStep) {
    Entity& unit = mark("Thug", {2, 0, 0});
    auto& drop = unit.add<SpawnItemOnDestroy>();
    drop.itemToSpawn.name = "Drop";
    world->send(unit, "Death");
    // A repeated death message must not give a second item.
    world->send(unit, "Death");
    ASSERT_EQ(count("Drop"), 1);
    Entity* item = world->find("Drop");
    // The item appears 1.5 above the unit, which stands at y = 0, and is at rest until the world
    // has stepped.
    EXPECT_EQ(item->position(), (Vec3{2, 1.5f, 0}));
    EXPECT_EQ(item->get<Body>()->velocity(), Vec3{});
    // Just enough time for the upward toss to be applied. The tolerance below leaves room for
    // gravity's pull in the meantime.
    run(0.021);
    EXPECT_NEAR(item->get<Body>()->velocity().y, 5, 0.25f);
}

// ------------------------------------------------------------------ kill box

struct FallCase {
    const char* name;
    const char* tag;
    bool restart_player, restart_enemy;
    bool restarts;
};
void PrintTo(const FallCase& c, std::ostream* os) {
    *os << c.name;
}
class Fall : public Yard, public ::testing::WithParamInterface<FallCase> {};

TEST_P(Fall, RemovesAnythingAndRestartsOnlyForItsTags) {
    const FallCase& c = GetParam();
    ASSERT_TRUE(world->load_scene_now("Yard"));
    auto* box = world->find("Pit")->get<KillBox>();
    // Set after loading, so the case's flags replace whatever the scene holds, and the two are
    // tried apart.
    box->RestartOnPlayerKill = c.restart_player;
    box->RestartOnEnemyKill = c.restart_enemy;
    // The renamed entity is the probe for a restart: only a freshly loaded scene has one called
    // "Marker" again.
    world->find("Marker")->set_name("Touched");
    Entity& faller = world->create("Faller");
    faller.set_tag(c.tag);
    faller.set_position({25, 2, 0});
    faller.add<Body>();
    faller.add<SphereCollider>().radius = 0.3f;
    world->activate_new(faller);
    // The removal and the restart are checked at different times. The faller must be gone by 1.0
    // s, while the scene has until 1.8 s to come back.
    run(1.0);
    EXPECT_EQ(count("Faller"), 0) << "removed, whatever its tag";
    run(0.8);
    EXPECT_EQ(count("Marker"), c.restarts ? 1 : 0) << "the scene came back";
}

// Each flag answers for its own tag. A player falling with just the enemy flag set restarts
// nothing, and a "Crowd" faller restarts nothing even with both set.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fall,
    ::testing::Values(FallCase{"PlayerRestarts", "Player", true, false, true},
                      FallCase{"EnemyWithoutItsFlag", "Enemy", true, false, false},
                      FallCase{"EnemyWithItsFlag", "Enemy", false, true, true},
                      FallCase{"PlayerWithoutItsFlag", "Player", false, true, false},
                      FallCase{"UntaggedNeverRestarts", "Crowd", true, true, false}));

// ------------------------------------------------------------------ dummy and floor

TEST_F(Yard, TwoBlowsOnTheDummyInOneStepKeepTheLastPush) {
    floor();
    Entity& dummy = world->create("Dummy");
    dummy.add<Body>().freeze_rotation_x = true;
    auto& c = dummy.add<CapsuleCollider>();
    c.centre = {0, 1, 0};
    // The dummy needs an animator to react at all; the next test shows that a blow without one
    // leaves no push.
    dummy.add<Animator>().controller.name = "Dummy";
    auto& td = dummy.add<TrainingDummy>();
    world->activate_new(dummy);
    run(0.2);
    Entity& left = mark("Left", {-1, 0, 0});
    Entity& right = mark("Right", {1, 0, 0});
    DamageObject a(1, EntityRef(&left)), b(1, EntityRef(&right));
    a.knockBackForce = 3;
    b.knockBackForce = 5;
    td.Hit(a);
    EXPECT_EQ(td.addForce, (Vec3{3, 0, 0})) << "away from a striker on the left";
    // The second blow replaces the stored push and does not add to it: 3 followed by -5 gives -5,
    // not -2.
    td.Hit(b);
    EXPECT_EQ(td.addForce, (Vec3{-5, 0, 0}));
    run(0.021);
    EXPECT_NEAR(dummy.get<Body>()->velocity().x, -5, 0.05f);
    // The push is spent once it has reached the body, or it would be applied again on each later
    // step.
    EXPECT_EQ(td.addForce, Vec3{});
}

TEST_F(Yard, ADummyWithoutAnAnimatorDoesNotReact) {
    Entity& dummy = world->create("Dummy");
    auto& td = dummy.add<TrainingDummy>();
    world->activate_new(dummy);
    run(0.05);
    // The blow would push by 3 if the dummy had an animator, so a zero here means it was ignored.
    DamageObject a(1, {});
    a.knockBackForce = 3;
    td.Hit(a);
    EXPECT_EQ(td.addForce, Vec3{});
}

TEST_F(Yard, TheTilingFloorMovesItsPieceAheadWhenSomethingEnters) {
    Entity& piece = mark("Floor Piece", {0, 0, 0});
    Entity& trig = world->create("Tile Trigger");
    trig.set_position({0, 1, 0});
    trig.add<BoxCollider>().is_trigger = true;
    auto& t = trig.add<TilingFloorTrigger>();
    t.MoveOffset = 30;
    // The piece to move is a separate entity, so the trigger itself stays where it is.
    t.ObjectToMove = EntityRef(&piece);
    world->activate_new(trig);
    Entity& runner = world->create("Runner");
    // Starts above the trigger and falls into it, so the contact comes from real movement and not
    // from an overlap at the start.
    runner.set_position({0, 3, 0});
    runner.add<Body>();
    runner.add<SphereCollider>();
    world->activate_new(runner);
    run(1.0);
    // The offset of 30 times -1 gives x = -30. The exact value also shows that one passage moves
    // the piece once; a second move would give -60.
    EXPECT_EQ(piece.position(), (Vec3{-30, 0, 0})) << "Right counts as -1";
}

// ------------------------------------------------------------------ loose items and the hand

TEST_F(Yard, ADroppedItemComesToRestAndStopsColliding) {
    floor();
    Entity& e = world->create("Drop");
    e.set_position({0, 1.5f, 0});
    e.add<Body>();
    auto& c = e.add<SphereCollider>();
    c.radius = 0.15f;
    auto& settle = e.add<SettleOnGround>();
    world->activate_new(e);
    run(0.2);
    EXPECT_FALSE(settle.settled()) << "still falling";
    run(2.0);
    EXPECT_TRUE(settle.settled());
    EXPECT_FALSE(c.enabled());
    // A ball of radius 0.15 resting on y = 0 has its centre at 0.15. Its collider is already off,
    // so this also shows that the item no longer falls through the floor.
    EXPECT_NEAR(e.position().y, 0.15f, 0.05f) << "it lies where it fell";
}

TEST_F(Yard, BrokenPiecesFlyApartAndComeToRestOnTheirGround) {
    Entity& broken = mark("Broken", {0, 0.5f, 0});
    Entity& left = world->create("Piece", &broken);
    left.set_local_position({-0.3f, 0.2f, 0});
    Entity& right = world->create("Piece", &broken);
    right.set_local_position({0.3f, 0.2f, 0});
    broken.add<ScatterPieces>();
    world->activate_new(left);
    world->activate_new(right);
    world->activate_new(broken);
    run(0.15);
    // The pieces start at x = -0.3 and 0.3 and must both have moved outward by more than 0.1.
    // Their starting height is 0.5 + 0.2 = 0.7, which the check after these uses.
    EXPECT_LT(left.position().x, -0.4f);
    EXPECT_GT(right.position().x, 0.4f);
    EXPECT_GT(left.position().y, 0.7f) << "thrown up";
    run(3.0);
    const Vec3 rest = right.position();
    // No floor is built in this test. The pieces come to rest just above 0.5, the height at which
    // the broken prop was placed.
    EXPECT_NEAR(rest.y, 0.54f, 0.01f) << "on the ground the prop stood on";
    run(0.5);
    // Compared exactly, because a piece at rest must not drift at all.
    EXPECT_EQ(right.position(), rest) << "and still";
}

TEST_F(Yard, TheHandStaysAtTheFiguresRightFistAsItTurns) {
    Entity& model = mark("Model", {2, 0, 0});
    model.add<FigureRenderer>();
    Entity& hand = world->create("Hand", &model);
    hand.add<FigureHand>();
    world->activate_new(hand);
    run(0.05);
    // Measured from the model, so its place at x = 2 drops out and the two offsets can be
    // compared.
    const Vec3 facing_camera = hand.position() - model.position();
    EXPECT_GT(facing_camera.x, 0.1f) << "the right arm is on the figure's +x side";
    EXPECT_GT(facing_camera.y, 0.6f);
    EXPECT_LT(facing_camera.y, 1.2f);
    model.set_rotation(Quat::euler({0, 180, 0}));
    run(0.05);
    const Vec3 turned = hand.position() - model.position();
    // A half turn about the vertical mirrors x and leaves the height alone. A hand with a fixed
    // world offset would keep its old x and fail.
    EXPECT_NEAR(turned.x, -facing_camera.x, 1e-3f);
    EXPECT_NEAR(turned.y, facing_camera.y, 1e-3f);
}

// Needs no yard: the text depends on the text service alone, so a bare world with that service
// will do.
TEST(WeaponHUDText, ReadsUsesOrHitsInEachLanguage) {
    World w(WorldOptions{.log_to_stderr = false});
    UiText& text = w.add_service<UiText>(w);
    // The last argument chooses "hits" over "uses", and a count of 1 takes the singular form. Both
    // are tried again in Spanish after the switch, in the same world.
    EXPECT_EQ(WeaponHUD::uses_text(w, 4, false), "4 uses left");
    EXPECT_EQ(WeaponHUD::uses_text(w, 1, true), "1 hit left");
    ASSERT_TRUE(text.set_language("es"));
    EXPECT_EQ(WeaponHUD::uses_text(w, 4, false), "4 usos restantes");
    EXPECT_EQ(WeaponHUD::uses_text(w, 1, true), "1 golpe restante");
}

}  // namespace
}  // namespace recess::test
