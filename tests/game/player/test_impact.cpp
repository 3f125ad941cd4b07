// A landed blow's hit-stop: the striker and the struck hold still for a few frames, nobody else
// does, and the world's time scale is never touched.
#include "engine/anim/animator.h"
#include "engine/core/app_events.h"
#include "engine/physics/body.h"
#include "engine/store/progress_store.h"
#include "fixture.h"
#include "game/body/impact.h"
#include "game/body/unit_animator.h"
#include "game/frame/device_choices.h"
#include "game/frame/progress_keys.h"
#include "game/player/player_combat.h"
#include "tests/game/street/street_rig.h"

namespace recess::test {
namespace {

// Checks which fighters a blow freezes and for how long. Blows enter either straight through
// `land_blow` or through the fighter's own `combat->Hit`, and the hold is read from animator
// speed, body position and `held()`. The walkers are extra fighters beside the fixture's own, and
// a third one out of the fight serves as the control.
struct HitStop : PlayerWorld {
    Entity& walker(const char* name, Vec3 at) {
        BuiltFighter f = build_fighter(*world, {.name = name, .at = at, .controller = "Fighter"});
        world->activate_new(f.root);
        return f.root;
    }
    static Animator& anim(Entity& e) { return *e.get_in_children<Animator>(true); }
    // Gives the speed once and never again, so any travel after the hold comes from speed that the
    // body kept through it.
    static void walk(Entity& e) { e.get<Body>()->set_velocity({1, 0, 0}); }
};

TEST_F(HitStop, HoldsTheTwoFightersOnlyAndNeverTheTimeScale) {
    Entity& striker = walker("Striker", {0, 0, 3});
    Entity& struck = walker("Struck", {1, 0, 3});
    Entity& bystander = walker("Bystander", {5, 0, 3});
    run(0.2);
    for (Entity* e : {&striker, &struck, &bystander}) walk(*e);
    // Lets the three get moving, so that the positions taken next belong to fighters in motion.
    frames(2);
    const Vec3 a = striker.position(), b = struck.position(), c = bystander.position();
    const double anim_before = anim(bystander).state_time();

    DamageObject d = attack("Punch1", 2);
    land_blow(*world, &striker, struck, d, BlowWeight::Normal);
    EXPECT_FLOAT_EQ(world->time_scale(), 1.0f);
    EXPECT_EQ(anim(striker).speed, 0.0f);
    EXPECT_EQ(anim(struck).speed, 0.0f);
    EXPECT_EQ(anim(bystander).speed, 1.0f);
    frames(3);  // 0.05 s: inside the ordinary hold
    EXPECT_NEAR(striker.position().x, a.x, 1e-4f);
    EXPECT_NEAR(struck.position().x, b.x, 1e-4f);
    // At 1 m/s, three frames carry the bystander about 0.05 m; 0.03 leaves room for rounding.
    EXPECT_GT(bystander.position().x, c.x + 0.03f);
    EXPECT_GT(anim(bystander).state_time(), anim_before);
    EXPECT_FLOAT_EQ(world->time_scale(), 1.0f);

    // Now 0.15 s after the blow. To have gone 0.03 m at 1 m/s, both must have been let go by about
    // 0.12 s.
    run(0.1);  // released: both go on with the speed they had
    EXPECT_EQ(anim(striker).speed, 1.0f);
    EXPECT_EQ(anim(struck).speed, 1.0f);
    EXPECT_GT(striker.position().x, a.x + 0.03f);
    EXPECT_GT(struck.position().x, b.x + 0.03f);
}

TEST_F(HitStop, KnockdownsAndTheLastEnemyHoldLonger) {
    const ImpactTiming& t = impact_timing(*world);
    EXPECT_LT(t.blow, t.knockdown);
    EXPECT_LT(t.knockdown, t.last);
    EXPECT_LE(t.last, 0.4f);  // a beat, never a pause

    Entity& striker = walker("Striker", {0, 0, 3});
    Entity& struck = walker("Struck", {1, 0, 3});
    DamageObject d = attack("Punch1", 2);
    land_blow(*world, &striker, struck, d, BlowWeight::Knockdown);
    // Just past the hold of an ordinary blow, so being held here shows that the knockdown's longer
    // time is in use. The next wait brings the total to t.knockdown + 0.02, just past its end.
    run(t.blow + 0.02);
    EXPECT_TRUE(struck.get_in_children<UnitAnimator>(true)->held());
    run(t.knockdown - t.blow);
    EXPECT_FALSE(struck.get_in_children<UnitAnimator>(true)->held());
}

TEST_F(HitStop, ABlowOnTheFighterHoldsItAndItsAttacker) {
    BuiltFighter f = build_fighter(*world, {.name = "Attacker", .at = {0.8f, 0, 0}});
    world->activate_new(f.root);
    face_left();
    run(1.0);
    DamageObject d = attack("EnemyPunch1", 1);
    // Hit learns from the inflictor who struck, and so which second fighter to hold.
    d.inflictor = f.root.ref();
    combat->Hit(d);
    EXPECT_TRUE(fighter->get_in_children<UnitAnimator>(true)->held());
    EXPECT_TRUE(f.model.get<UnitAnimator>()->held());
    EXPECT_FLOAT_EQ(world->time_scale(), 1.0f);
    run(0.3);
    EXPECT_FALSE(fighter->get_in_children<UnitAnimator>(true)->held());
}

// Blows read by their weight: what kind each is, bigger bursts for heavier kinds, a stronger
// shake for knockdowns and finishers, and for the felling blow a hit-stop past a knockdown's.
TEST_F(HitStop, HeavierBlowsBurstShakeAndHoldMore) {
    struct Case {
        int damage;
        bool knockDown, fells, weapon;
        BlowWeight weight;
        BlowKind kind;
        const char* what;
    };
    const Case cases[] = {
        {2, false, false, false, BlowWeight::Normal, BlowKind::Light, "a jab"},
        {4, false, false, false, BlowWeight::Normal, BlowKind::Heavy, "a big blow"},
        {2, true, false, false, BlowWeight::Knockdown, BlowKind::Heavy, "a knockdown"},
        {3, false, false, true, BlowWeight::Normal, BlowKind::Weapon, "a pipe"},
        {2, false, true, false, BlowWeight::Knockdown, BlowKind::Finisher, "the felling blow"},
        {2, false, true, true, BlowWeight::Last, BlowKind::Finisher, "the level's last"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DamageObject d = attack("Punch1", c.damage);
        d.knockDown = c.knockDown;
        EXPECT_EQ(blow_kind(d, c.weight, c.fells, c.weapon), c.kind);
    }
    const DamageObject jab = attack("Punch1", 2);
    EXPECT_LT(burst_scale(jab, BlowKind::Light), burst_scale(jab, BlowKind::Heavy));
    EXPECT_LT(burst_scale(jab, BlowKind::Heavy), burst_scale(jab, BlowKind::Weapon));
    EXPECT_LT(burst_scale(jab, BlowKind::Weapon), burst_scale(jab, BlowKind::Finisher));
    EXPECT_LT(impact_shake(BlowKind::Light, BlowWeight::Normal),
              impact_shake(BlowKind::Heavy, BlowWeight::Knockdown));
    EXPECT_LT(impact_shake(BlowKind::Heavy, BlowWeight::Knockdown),
              impact_shake(BlowKind::Finisher, BlowWeight::Knockdown));
    EXPECT_LT(impact_shake(BlowKind::Finisher, BlowWeight::Knockdown),
              impact_shake(BlowKind::Finisher, BlowWeight::Last));

    // A knockdown is let go when its hold ends; the felling blow holds on a little longer.
    const ImpactTiming& t = impact_timing(*world);
    Entity& striker = walker("Striker", {0, 0, 3});
    Entity& knocked = walker("Knocked", {1, 0, 3});
    Entity& felled = walker("Felled", {1, 0, -3});
    DamageObject d = attack("Punch1", 2);
    land_blow(*world, &striker, knocked, d, BlowWeight::Knockdown, BlowKind::Heavy);
    land_blow(*world, &striker, felled, d, BlowWeight::Knockdown, BlowKind::Finisher);
    run(t.knockdown + 0.02);
    EXPECT_FALSE(knocked.get_in_children<UnitAnimator>(true)->held());
    EXPECT_TRUE(felled.get_in_children<UnitAnimator>(true)->held());
    run(t.finisher - t.knockdown);
    EXPECT_FALSE(felled.get_in_children<UnitAnimator>(true)->held());
}

// The phone buzzes and a pad rumbles when the fighter is struck, longer for a knockdown, never
// for an enemy struck, as strongly as the player chose (a phone's weaker buzz is a shorter one);
// a save from before the choice keeps its old switch.
TEST_F(HitStop, APhoneBuzzesAndAPadRumblesWhenTheFighterIsStruck) {
    struct Case {
        const char* what;
        int level;       // "Vibration": 0 none stored
        int old_switch;  // "VibrationOff"
        std::vector<int> buzzes;
        float strength;  // of the rumbles, 0 for none
    };
    const Case cases[] = {
        {"a first launch: high", 0, 0, {30, 90}, 1},
        {"an old save with the buzz off", 0, 1, {}, 0},
        {"high", 3, 0, {30, 90}, 1},
        {"low", 2, 0, {15, 45}, 0.5f},
        {"off", 1, 0, {}, 0},
        {"the choice over the old switch", 2, 1, {15, 45}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world->store().set(keys::Vibration, c.level);
        world->store().set(keys::VibrationOff, c.old_switch);
        std::vector<int> buzzes;
        std::vector<std::pair<float, int>> rumbles;
        app_events(*world).vibrate = [&](int ms) { buzzes.push_back(ms); };
        app_events(*world).rumble = [&](float s, int ms) { rumbles.emplace_back(s, ms); };
        Entity& enemy = walker("Enemy", {1, 0, 3});
        ASSERT_TRUE(fighter->has_tag("Player"));
        DamageObject d = attack("EnemyPunch1", 1);
        land_blow(*world, &enemy, *fighter, d, BlowWeight::Normal, BlowKind::Light);
        land_blow(*world, &enemy, *fighter, d, BlowWeight::Knockdown, BlowKind::Heavy);
        land_blow(*world, fighter, enemy, d, BlowWeight::Knockdown, BlowKind::Heavy);
        EXPECT_EQ(buzzes, c.buzzes);
        ASSERT_EQ(rumbles.size(), c.strength > 0 ? 2u : 0u);
        for (size_t i = 0; i < rumbles.size(); ++i) {
            EXPECT_EQ(rumbles[i].first, c.strength);
            EXPECT_EQ(rumbles[i].second, i == 0 ? 30 : 90);
        }
        world->remove(enemy);
    }
    // Choosing keeps the old switch in step, for a build that reads only that.
    set_vibration_level(*world, VibrationLevel::Off);
    EXPECT_EQ(world->store().get(keys::VibrationOff), 1);
    set_vibration_level(*world, VibrationLevel::Low);
    EXPECT_EQ(world->store().get(keys::VibrationOff), 0);
}

}  // namespace
}  // namespace recess::test
