#include <gtest/gtest.h>

#include "engine/store/progress_store.h"
#include "fixtures.h"
#include "game/enemies/enemy_manager.h"
#include "game/enemies/enemy_wave_system.h"

namespace recess::test {
namespace {

using S = UNITSTATE;
using T = ENEMYTACTIC;

struct AI : EnemyWorld {
    EnemyManager& registry() { return EnemyManager::of(*world); }
    // One wave holding `enemies`, so tactics are handed out as in a level.
    EnemyWaveSystem& waves(std::vector<EnemyAI*> enemies, int max_attackers) {
        Entity& e = world->create("Waves");
        auto& w = e.add<EnemyWaveSystem>();
        w.MaxAttackers = max_attackers;
        EnemyWave wave;
        for (EnemyAI* a : enemies) wave.EnemyList.emplace_back(&a->entity());
        w.EnemyWaves.push_back(wave);
        world->activate_new(e);
        return w;
    }
    DamageObject blow(int damage = 1) {
        DamageObject d = attack("PlayerPunch", damage);
        d.inflictor = the_player;
        return d;
    }
};

TEST_F(AI, DistanceBands) {
    struct Case {
        Vec3 target;
        RANGE expected;
    };
    // attackRange 1.4, hitZRange 2 (half 1), close 2, mid 3, far 4.5.
    const Case cases[] = {
        {{1.0f, 0, 0}, RANGE::ATTACKRANGE},   {{-1.4f, 0, 0.99f}, RANGE::ATTACKRANGE},
        {{1.0f, 0, 1.0f}, RANGE::CLOSERANGE}, {{2.9f, 0, 0}, RANGE::CLOSERANGE},
        {{3.5f, 0, 0}, RANGE::MIDRANGE},      {{-4.4f, 0, 0}, RANGE::MIDRANGE},
        {{4.5f, 0, 0}, RANGE::FARRANGE},      {{3.5f, 0, 3.0f}, RANGE::FARRANGE},
    };
    floor();
    Entity& p = player({0, 0, 0});
    EnemyAI& ai = enemy("E", {0, 0, 0});
    ai.enableAI = false;
    frames(1);
    for (const Case& c : cases) {
        p.set_position(c.target);
        EXPECT_EQ(ai.GetDistanceToTarget(), c.expected) << c.target.x << ", " << c.target.z;
    }
    // A close distance beyond the medium one turns that stretch into the far band.
    ai.closeRangeDistance = 4.0f;
    p.set_position({3.5f, 0, 0});
    EXPECT_EQ(ai.GetDistanceToTarget(), RANGE::FARRANGE);
    ai.target = EntityRef();
    EXPECT_EQ(ai.GetDistanceToTarget(), RANGE::FARRANGE);
}

TEST_F(AI, NoticesTheTargetOnlyWithinSight) {
    floor();
    Entity& p = player({12, 0, 0});
    EnemyAI& ai = enemy("E", {0, 0, 0});
    run(0.5);
    EXPECT_FALSE(ai.targetSpotted);
    EXPECT_EQ(ai.enemyState, S::IDLE);
    p.set_position({9, 0, 0});
    run(0.5);
    EXPECT_TRUE(ai.targetSpotted);
    EXPECT_EQ(ai.enemyState, S::WALK);
}

TEST_F(AI, EngageSlotsGoToTheFirstRegisteredAndPassOnAtDeath) {
    floor();
    player({0, 0, 0});
    EnemyAI& a = enemy("A", {-6, 0, 0});
    EnemyAI& b = enemy("B", {6, 0, 0});
    EnemyAI& c = enemy("C", {8, 0, 0});
    waves({&a, &b, &c}, 2);
    run(0.2);
    EXPECT_EQ(a.enemyTactic, T::ENGAGE);
    EXPECT_EQ(b.enemyTactic, T::ENGAGE);
    EXPECT_EQ(c.enemyTactic, T::KEEPMEDIUMDISTANCE);

    b.entity().get<HealthSystem>()->SubstractHealth(100);
    EXPECT_TRUE(b.isDead);
    EXPECT_EQ(a.enemyTactic, T::ENGAGE);
    EXPECT_EQ(c.enemyTactic, T::ENGAGE);
}

TEST_F(AI, StaggeringAWaitingEnemyMakesItEngageAndSendsAnotherBack) {
    floor();
    player({0, 0, 0});
    EnemyAI& a = enemy("A", {-6, 0, 0});
    EnemyAI& b = enemy("B", {6, 0, 0});
    EnemyAI& c = enemy("C", {8, 0, 0});
    waves({&a, &b, &c}, 2);
    run(0.2);
    ASSERT_EQ(c.enemyTactic, T::KEEPMEDIUMDISTANCE);
    DamageObject d = blow();
    c.Hit(d);
    EXPECT_EQ(c.enemyTactic, T::ENGAGE);
    EXPECT_EQ(a.enemyTactic, T::KEEPMEDIUMDISTANCE);  // the first other active enemy
    EXPECT_EQ(b.enemyTactic, T::ENGAGE);
}

TEST_F(AI, TheDepthSpreadSitsEvenlyAroundTheTarget) {
    floor();
    player({0, 0, 0});
    std::vector<EnemyAI*> e;
    for (int i = 0; i < 4; ++i) e.push_back(&enemy("E" + std::to_string(i), {6.0f + i, 0, 0}));
    run(0.2);
    // Multiplier 2 times the collider's width 0.6, centred; only the upper side is capped.
    EXPECT_FLOAT_EQ(e[0]->ZSpread, -1.8f);
    EXPECT_FLOAT_EQ(e[1]->ZSpread, -0.6f);
    EXPECT_FLOAT_EQ(e[2]->ZSpread, 0.6f);
    EXPECT_FLOAT_EQ(e[3]->ZSpread, 1.4f - 0.1f);
}

TEST_F(AI, NeverAttacksMoreOftenThanTheInterval) {
    floor();
    player({1, 0, 0});
    EnemyAI& ai = enemy("E", {0, 0, 0});
    std::vector<float> starts;
    float hit_at = -1;
    for (int i = 0; i < 600; ++i) {
        frames(1);
        if (ai.enemyState == S::ATTACK && (starts.empty() || starts.back() != ai.lastAttackTime))
            starts.push_back(ai.lastAttackTime);
        if (i == 300) {
            DamageObject d = blow();
            ai.Hit(d);
            hit_at = now();
        }
    }
    ASSERT_GE(starts.size(), 3u);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_GT(starts[i] - starts[i - 1], ai.attackInterval);
    // A blow received also counts: the next attack waits a full interval after it.
    for (float s : starts)
        if (s > hit_at) {
            EXPECT_GT(s - hit_at, ai.attackInterval);
            break;
        }
}

TEST_F(AI, DiesOncePaysOnceAndBlinksOut) {
    floor();
    player({20, 0, 0});
    EnemyAI& ai = enemy("E", {0, 0, 0});
    ai.point = 25;
    world->store().set("Best", 100);
    world->store().set("Best2", 40);
    int removed = 0;
    auto sub = EnemyActions::OnUnitDestroy(*world).subscribe([&](Entity&) { ++removed; });
    frames(1);
    EntityRef ref = &ai.entity();

    auto* health = ai.entity().get<HealthSystem>();
    health->SubstractHealth(100);
    health->SubstractHealth(100);  // "Death" again: nothing more
    ai.Death();
    EXPECT_TRUE(ai.isDead);
    EXPECT_EQ(ai.enemyState, S::DEATH);
    EXPECT_EQ(ai.entity().layer(), 0);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(world->store().get("Best"), 125);
    EXPECT_EQ(world->store().get("Best2"), 65);
    EXPECT_TRUE(registry().enemyList.empty());

    // A stray blow on the body changes nothing and does not stop its removal.
    DamageObject d = blow();
    ai.Hit(d);
    // Without renderers the blink removes the unit right after its 2 s delay.
    run(1.9);
    EXPECT_TRUE(ref);
    run(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(AI, DeadlySceneryKillsButTouchingThePlayerDoesNot) {
    floor();
    Entity& p = player({20, 0, 0});
    EnemyAI& ai = enemy("E", {0, 0, 0});
    frames(1);
    world->deliver_contact(ai.entity(), p);
    EXPECT_FALSE(ai.isDead);
    Entity& spikes = world->create("Spikes");
    spikes.set_tag("Death");
    world->activate_new(spikes);
    world->deliver_contact(ai.entity(), spikes);
    EXPECT_TRUE(ai.isDead);
}

TEST_F(AI, AfterThePlayerDiesEveryEnemyStandsIdle) {
    floor();
    player({0, 0, 0});
    EnemyAI& a = enemy("A", {-3, 0, 0});
    EnemyAI& b = enemy("B", {3, 0, 0});
    run(1.0);
    registry().PlayerHasDied();
    EXPECT_TRUE(registry().enemyList.empty());
    const Vec3 pa = a.entity().position(), pb = b.entity().position();
    run(1.0);
    for (EnemyAI* e : {&a, &b}) {
        EXPECT_FALSE(e->enableAI);
        EXPECT_EQ(e->enemyState, S::IDLE);
    }
    EXPECT_NEAR(a.entity().position().x, pa.x, 0.05);
    EXPECT_NEAR(b.entity().position().x, pb.x, 0.05);
}

TEST_F(AI, AnEngagingEnemyWalksUpAndStrikes) {
    floor();
    player({5, 0, 0});
    EnemyAI& ai = enemy("E", {0, 0, 0});
    run(5);
    EXPECT_LT(std::fabs(ai.entity().position().x - 5), ai.attackRangeDistance + 0.05f);
    EXPECT_GE(ai.lastAttack, 0);
}

}  // namespace
}  // namespace recess::test

namespace recess::test {
namespace {

// However wide the crowd spreads in depth, an engaging enemy closes in at a depth its blows
// reach, so it strikes instead of standing beside the fighter for good.
TEST_F(AI, AnEngagingEnemyStrikesFromAnyDepthSpread) {
    struct Case {
        const char* kind;
        float reach;     // attackRangeDistance
        float hitDepth;  // hitZRange
        float spread;    // the depth offset the crowd gave it
    };
    for (const Case& c : {Case{"kicker", 1.9f, 2.0f, 1.8f}, Case{"brawler", 1.4f, 2.0f, 1.3f},
                          Case{"thrower", 5.0f, 0.8f, 2.2f}}) {
        SCOPED_TRACE(c.kind);
        make_world();
        floor();
        player({4, 0, 0});
        EnemyAI& ai = enemy("E", {0, 0, -c.spread});  // already at the depth it was given
        ai.randomizeValues = false;
        ai.attackRangeDistance = c.reach;
        ai.hitZRange = c.hitDepth;
        run(0.2);  // past the spread's own start-up
        ai.ZSpread = c.spread;
        run(30);  // a thrower at its long reach corrects its depth slowly
        EXPECT_GE(ai.lastAttack, 0);
        EXPECT_LT(std::fabs(ai.entity().position().z), c.hitDepth * 0.5f);
    }
}

}  // namespace
}  // namespace recess::test
