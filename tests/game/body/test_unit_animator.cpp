/*
 * Tests how a unit's animator hands animation events to its controller, pushes the body, shows
 * effects, blinks on death and throws projectiles, and also tests the easing curves and the
 * flicker effect. Unit builds a world with a tagged root and a model below it. A test then sends
 * an event or calls the animator, steps the world and reads the outcome from the controllers, the
 * projectile or the velocity probe. Components go on before activate_new, and a removed entity
 * gets a frame(0) before the next count or search.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "game/body/state_machine_functions.h"
#include "game/body/unit_animator.h"
#include "game/frame/fighter_facts.h"
#include "game/frame/flicker_effect.h"
#include "game/frame/math_utilities.h"
#include "tests/frame_step.h"
#include "tests/game/frame/temp_content.h"

namespace recess::test {

// The controllers a model forwards its events to, answering as the fighter's and an enemy's do.
class PlayerCombat : public Behaviour, public IProjectileThrower, public UnitController {
    RECESS_BEHAVIOUR(PlayerCombat, Behaviour)
  public:
    int hits = 0, readies = 0;
    EntityRef bone;
    // Borrowed and handed out as it is. The throw test compares addresses, so answering with a
    // copy would break it.
    DamageObject* weapon = nullptr;
    static void describe(Schema<PlayerCombat>& s) {
        s.op("CheckForHit", &PlayerCombat::CheckForHit).op("Ready", &PlayerCombat::Ready);
    }
    void CheckForHit() override { ++hits; }
    void Ready() override { ++readies; }
    bool is_player() const override { return true; }
    Entity* projectile_spawn_bone() override { return bone.get(); }
    DamageObject* held_weapon_damage() override { return weapon; }
};
// Differs from PlayerCombat in two ways the tests rely on: is_player answers false, and without
// IProjectileThrower an enemy's controller offers a throw neither a bone nor a held weapon.
class EnemyAI : public Behaviour, public UnitController {
    RECESS_BEHAVIOUR(EnemyAI, Behaviour)
  public:
    int hits = 0, readies = 0;
    static void describe(Schema<EnemyAI>& s) {
        s.op("CheckForHit", &EnemyAI::CheckForHit).op("Ready", &EnemyAI::Ready);
    }
    void CheckForHit() override { ++hits; }
    void Ready() override { ++readies; }
    bool is_player() const override { return false; }
};
// Keeps what a throw hands over so that the test can read it back. The direction starts as Right,
// so the Left expected from the player's throws can come only from set_thrown.
class Projectile : public Behaviour, public IThrownProjectile {
    RECESS_BEHAVIOUR(Projectile, Behaviour)
  public:
    DIRECTION direction = DIRECTION::Right;
    const DamageObject* damage = nullptr;
    std::string strikes;
    static void describe(Schema<Projectile>&) {}
    void aim_at(const std::string& tag) override { strikes = tag; }
    void set_thrown(DIRECTION d, const DamageObject* weapon) override {
        direction = d;
        damage = weapon;
    }
};
// Drawn by the renderer, as far as the death blink can tell.
class FakeRenderer : public Behaviour {
    RECESS_BEHAVIOUR(FakeRenderer, Behaviour)
  public:
    static void describe(Schema<FakeRenderer>&) {}
};

RECESS_DEFINE_BEHAVIOUR(PlayerCombat)
RECESS_DEFINE_BEHAVIOUR(EnemyAI)
RECESS_DEFINE_BEHAVIOUR(Projectile)
RECESS_DEFINE_BEHAVIOUR(FakeRenderer)

namespace {

// After the routines of each physics step: notes the root's velocity and clears it, so every
// step that the push writes to shows up as one non-zero entry.
class VelocityProbe : public Service {
  public:
    ComponentRef<Body> body;
    std::vector<Vec3> steps;
    void on_physics_step(World&, float) override {
        Body* b = body.get();
        if (!b) return;
        steps.push_back(b->velocity());
        b->set_velocity({});
    }
};

// A unit on two levels: tag, body and controller sit on the root, the animator on the model below,
// so an event sent to the model has to climb to the root. The raw pointers belong to w and die
// with their entities.
struct Unit {
    World w;
    Entity* root = nullptr;
    Entity* model = nullptr;
    UnitAnimator* ua = nullptr;
    Body* body = nullptr;

    explicit Unit(const char* tag, bool with_controller = true,
                  std::string content_dir = RECESS_CONTENT_DIR)
        : w(WorldOptions{.content_dir = std::move(content_dir), .log_to_stderr = false}) {
        root = &w.create("Brawler");
        root->set_tag(tag);
        body = &root->add<Body>();
        if (with_controller) {
            if (std::string(tag) == "Player")
                root->add<PlayerCombat>();
            else
                root->add<EnemyAI>();
        }
        model = &w.create("Model", root);
        ua = &model->add<UnitAnimator>();
        // Comes last, with tag, body, controller and model in place, because the animator has its
        // set-up by the time this returns. The tests read isplayer and currentDirection without
        // running a frame.
        w.activate_new(*root);
    }
};

// One push and the way it should go. Facing Left pushes towards +x and Right towards -x, and a
// negative force turns that round: -4 while facing Right moves the unit along +x, so sign is 1.
struct PushCase {
    const char* label;
    DIRECTION facing;
    float force;
    float sign;  // of the world x velocity
};

class Push : public ::testing::TestWithParam<PushCase> {};

TEST_P(Push, SevenFadingStepsAlongTheFacing) {
    const PushCase& c = GetParam();
    Unit u("Enemy");
    auto& probe = u.w.add_service<VelocityProbe>();
    probe.body = u.body;
    u.ua->currentDirection = c.facing;
    u.body->set_velocity({0, 3, 2});  // rising and moving in depth before the push
    u.ua->AddForce(c.force);
    u.ua->currentDirection = DIRECTION::Left;  // a turn during the push does not redirect it
    for (int i = 0; i < 60; ++i) u.w.frame(kDt);

    std::vector<float> xs;
    for (Vec3 v : probe.steps) {
        if (v == Vec3{}) continue;
        xs.push_back(v.x);
        EXPECT_EQ(v.y, 0);  // the unit can neither rise nor move in depth
        EXPECT_EQ(v.z, 0);
    }
    // The fade grows by 8 * 0.02 = 0.16 a step: 0, 0.16, 0.32, 0.48, 0.64, 0.80 and 0.96 make
    // seven steps before it passes 1. At 0 the force is still whole, which is why the first entry
    // equals it.
    ASSERT_EQ(xs.size(), 7u);  // ceil(1 / (8 * 0.02))
    EXPECT_FLOAT_EQ(xs[0], c.sign * std::fabs(c.force));
    for (size_t i = 1; i < xs.size(); ++i) {
        EXPECT_EQ(xs[i] * c.sign > 0, true) << i;
        EXPECT_LT(std::fabs(xs[i]), std::fabs(xs[i - 1])) << "eases out at step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    UnitAnimator, Push,
    ::testing::Values(PushCase{"FacingLeftGoesPlusX", DIRECTION::Left, 5, 1},
                      PushCase{"FacingRightGoesMinusX", DIRECTION::Right, 5, -1},
                      PushCase{"NegativeForceStaggersBack", DIRECTION::Left, -4, -1},
                      PushCase{"NegativeForceFacingRight", DIRECTION::Right, -4, 1}),
    [](const auto& info) { return std::string(info.param.label); });

// Activation alone must fill in these fields. The last part uses a model with no parent and no
// controller, so the set-up has to manage without either and still find the Animator beside it.
TEST(UnitAnimator, TakesItsSetUpFromTheUnitWhenCreated) {
    Unit player("Player");
    EXPECT_TRUE(player.ua->isplayer);
    EXPECT_EQ(player.ua->currentDirection, DIRECTION::Right);
    Unit enemy("Enemy");
    EXPECT_FALSE(enemy.ua->isplayer);

    World w(WorldOptions{.log_to_stderr = false});
    Entity& m = w.create("Model");
    auto& anim = m.add<Animator>();
    auto& ua = m.add<UnitAnimator>();
    w.activate_new(m);
    EXPECT_EQ(ua.animator.get(), &anim);
}

// The root's controller counts what the model is sent. Without a controller the two sends must
// leave exactly one error between them, because the whole list is compared with a single line.
TEST(UnitAnimator, EventsReachTheControllerOrAreLogged) {
    struct {
        const char* tag;
        bool controller;
        const char* line;  // expected error, or null
    } cases[] = {
        {"Player", true, nullptr},
        {"Enemy", true, nullptr},
        {"Player", false, "no player combat component found on gameObject 'Brawler'."},
        {"Enemy", false, "no enemy AI component found on gameObject 'Brawler'."},
    };
    for (auto c : cases) {
        Unit u(c.tag, c.controller);
        LogCapture cap(u.w.log());
        u.w.send(*u.model, "Check4Hit");
        u.w.send(*u.model, "Ready");
        if (c.line) {
            EXPECT_EQ(cap.errors, std::vector<std::string>{c.line});
            continue;
        }
        EXPECT_TRUE(cap.errors.empty());
        int hits = 0, readies = 0;
        if (auto* pc = u.root->get<PlayerCombat>()) hits = pc->hits, readies = pc->readies;
        if (auto* ai = u.root->get<EnemyAI>()) hits = ai->hits, readies = ai->readies;
        EXPECT_EQ(hits, 1) << c.tag;
        EXPECT_EQ(readies, 1) << c.tag;
    }
}

// The callback is given the model's Animator, yet the controller on the root must hear of it.
// quiet keeps the default flag and shows that leaving a state is silent unless asked otherwise.
TEST(UnitAnimator, AStateLeftWithNotifyOnFinishMakesTheUnitReady) {
    Unit u("Player");
    auto& anim = u.model->add<Animator>();
    StateMachineFunctions quiet, notify;
    notify.NotifyAnimatorOnFinish = true;
    quiet.on_state_exit(anim);
    EXPECT_EQ(u.root->get<PlayerCombat>()->readies, 0);
    notify.on_state_exit(anim);
    EXPECT_EQ(u.root->get<PlayerCombat>()->readies, 1);
}

TEST(UnitAnimator, EffectsAppearAboveTheModelUnparented) {
    Unit u("Player");
    u.root->set_position({2, 0, 1});
    Entity& spark = u.w.create("Spark");
    spark.set_active(false);  // an original in the scene, kept out of play
    u.w.activate_new(spark);
    TemplateRef t{"", spark.ref()};
    u.ua->HitEffect = u.ua->DefendEffect = u.ua->DustEffectLand = u.ua->DustEffectJump = t;
    struct {
        void (UnitAnimator::*show)();
        float height;
    } cases[] = {{&UnitAnimator::ShowHitEffect, 1.6f},
                 {&UnitAnimator::ShowDefendEffect, 1.3f},
                 {&UnitAnimator::ShowDustEffectLand, 0.13f},
                 {&UnitAnimator::ShowDustEffectJump, 0.13f}};
    for (auto c : cases) {
        size_t before = u.w.entity_count();
        (u.ua->*c.show)();
        ASSERT_EQ(u.w.entity_count(), before + 1);
        Entity* copy = nullptr;
        // The original shares the copy's name, so it is ruled out by address, and a copy from an
        // earlier row by its pending removal.
        u.w.each_entity([&](Entity& e) {
            if (e.name() == "Spark" && &e != &spark && !e.removal_pending()) copy = &e;
        });
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->parent());
        EXPECT_TRUE(approx_equal(copy->position(), {2, c.height, 1}));
        EXPECT_EQ(copy->rotation(), Quat::identity());
        u.w.remove(*copy);
        // A frame of zero length lets the removal go through without advancing time, so a dying
        // copy does not upset the next row's count.
        u.w.frame(0);
    }
}

TEST(UnitAnimator, DeathBlinkHidesTheModelThenRemovesTheUnit) {
    for (bool with_renderer : {false, true}) {
        Unit u("Enemy");
        Behaviour* drawn = with_renderer ? &u.model->add<FakeRenderer>() : nullptr;
        EntityRef root(u.root);
        auto* ai = u.root->get<EnemyAI>();
        // The routine runs on the root's controller, and the blink ends by removing that very
        // entity. From then on the root ref reads false, while u.root, ai and drawn must not be
        // used.
        ai->start_routine("DeathBlink", u.ua->DeathBlink(1.0f));
        int toggles = 0;
        bool last = true;
        float t = 0;
        while (root && t < 5) {
            u.w.frame(0.02f);
            t += 0.02f;
            if (drawn && root && drawn->enabled() != last) {
                last = !last;
                ++toggles;
            }
        }
        EXPECT_FALSE(root);
        if (with_renderer) {
            EXPECT_NEAR(t, 3.0f, 0.1f);  // the delay, then two seconds of blinking
            EXPECT_GT(toggles, 10);
        } else {
            EXPECT_NEAR(t, 1.0f, 0.05f);  // right after the delay
        }
    }
}

TEST(UnitAnimator, ThrowsLeaveTheHandAHeldWeaponRidesAlongAndEnemiesThrowAtThePlayer) {
    // The JSON below names its component by type, so the type has to be registered before
    // SpawnProjectile loads the Bottle.
    register_type<Projectile>();
    TempContent content;
    content.write(
        "resources/Bottle.json",
        R"({"objects": [{"id": 1, "name": "Bottle", "components": [{"type": "Projectile"}]}]})");
    Unit u("Player", true, content.dir());
    auto* combat = u.root->get<PlayerCombat>();
    u.root->set_position({4, 0, 0});
    Entity& hand = u.w.create("Hand", u.model);
    hand.set_local_position({0.5f, 1.2f, 0});
    Entity& tip = u.w.create("Tip", &hand);
    tip.set_local_position({0.2f, 0, 0});
    u.w.activate_new(hand);

    DamageObject weapon(7, u.root->ref());
    u.ua->currentDirection = DIRECTION::Left;
    struct {
        bool bone, marker;
        DamageObject* held;
        Vec3 at;
    } cases[] = {{false, false, nullptr, {4, 0, 0}},  // no bone: from the model
                 {true, false, nullptr, {4.5f, 1.2f, 0}},
                 {true, true, &weapon, {4.7f, 1.2f, 0}}};  // the marker below the bone wins
    for (auto c : cases) {
        combat->bone = c.bone ? hand.ref() : EntityRef();
        // The marker is not taken off again, so the row that needs it has to stay last.
        if (c.marker) tip.add<ProjectileSpawnPos>();
        combat->weapon = c.held;
        u.ua->SpawnProjectile("Bottle");
        Projectile* thrown = nullptr;
        for (Projectile* p : u.w.find_all<Projectile>())
            if (!p->entity().removal_pending()) thrown = p;
        ASSERT_TRUE(thrown);
        EXPECT_TRUE(approx_equal(thrown->entity().position(), c.at));
        EXPECT_EQ(thrown->direction, DIRECTION::Left);
        EXPECT_EQ(thrown->damage, c.held);  // the very record, not a copy
        u.w.remove(thrown->entity());
        u.w.frame(0);
    }

    // A second world, so the search below finds this throw alone. The enemy's controller offers no
    // bone, yet its projectile must start above 1, unlike the boneless player's, which starts at
    // the model's own position.
    Unit enemy("Enemy", true, content.dir());
    enemy.ua->currentDirection = DIRECTION::Right;
    enemy.ua->SpawnProjectile("Bottle");
    auto thrown = enemy.w.find_all<Projectile>();
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown[0]->strikes, "Player");
    EXPECT_EQ(thrown[0]->direction, DIRECTION::Right);
    EXPECT_GT(thrown[0]->entity().position().y, 1.0f);  // from the hand, not the feet
}

TEST(MathUtilities, Easings) {
    using namespace MathUtilities;
    // From 0 to 10, value 0.5 gives sin(45 degrees) * 10 = 7.07 and (1 - cos(45 degrees)) * 10 =
    // 2.93. At 2 the sine of 180 degrees is 0, 1 - cos is 2 and gets clamped to 1, and the smooth
    // step t * t * (3 - 2t) gives 4 * -1 = -4, hence -40.
    struct {
        float value, sinerp, coserp, cosin;
    } cases[] = {{0, 0, 0, 0},
                 {0.5f, std::sin(kPi * 0.25f) * 10, (1 - std::cos(kPi * 0.25f)) * 10, 5},
                 {1, 10, 10, 10},
                 // The easing factor is clamped, not the value; the smooth step is not clamped.
                 {2, 0, 10, -40}};
    for (auto c : cases) {
        EXPECT_NEAR(Sinerp(0, 10, c.value), c.sinerp, 1e-4f) << c.value;
        EXPECT_NEAR(Coserp(0, 10, c.value), c.coserp, 1e-4f) << c.value;
        EXPECT_NEAR(CoSinLerp(0, 10, c.value), c.cosin, 1e-4f) << c.value;
    }
}

TEST(FlickerEffect, BlinksThenHidesAndRemovesItself) {
    World w(WorldOptions{.log_to_stderr = false});
    Entity& fx = w.create("Flicker");
    // Not a child of the effect, so it outlives the effect's removal and its final hidden state
    // can still be read.
    Entity& gfx = w.create("Gfx");
    auto& f = fx.add<FlickerEffect>();
    f.pauzeBeforeStart = 0.5f;
    f.Duration = 1.0f;
    f.DestroyOnFinish = true;
    f.GFX = {gfx.ref()};
    w.activate_new(fx);
    w.activate_new(gfx);
    EntityRef self(&fx);
    int toggles = 0;
    bool last = true;
    float t = 0;
    while (self && t < 3) {
        w.frame(0.02f);
        t += 0.02f;
        if (gfx.active_self() != last) {
            last = !last;
            ++toggles;
        }
        // Stops just short of the 0.5 s pause, since t is a sum of floats and the frame that
        // crosses the pause may already hide it.
        if (t < 0.49f) {
            ASSERT_TRUE(gfx.active_self()) << "blinking before the pause ended";
        }
    }
    EXPECT_FALSE(self);
    EXPECT_NEAR(t, 1.5f, 0.06f);
    EXPECT_GT(toggles, 4);
    EXPECT_FALSE(gfx.active_self());
}

}  // namespace
}  // namespace recess::test
