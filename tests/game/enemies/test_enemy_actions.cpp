/*
 * Puts an enemy through striking, blocking, staggering, falling and walking, and checks its state,
 * health and position. A test usually lays the floor, places the player and the enemy, lets a
 * frame pass and then calls the enemy's methods directly. To keep the enemy from acting by itself,
 * the player stands 20 units off, out of sight, or enableAI is off. Delayed changes of state are
 * reached by running the world for a time just short of the change and then just past it. Loops
 * over cases rebuild the world, so health and state start over each time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"

namespace recess::test {
namespace {

using S = UNITSTATE;

// Each blow() creates a striker of its own, whose position tells the enemy where the blow came
// from. The record is returned by value and Hit() takes a reference, so a test keeps it in a local
// variable. With the default damage of 3, an enemy of 20 health is left with 17.
struct Actions : EnemyWorld {
    // A blow from an object standing at `from`.
    DamageObject blow(Vec3 from, int damage = 3) {
        Entity& striker = world->create("Striker");
        striker.set_position(from);
        world->activate_new(striker);
        DamageObject d = attack("PlayerPunch", damage);
        d.inflictor = &striker;
        return d;
    }
    int hp(EnemyAI& ai) { return ai.entity().get<HealthSystem>()->CurrentHp; }
};

// Four rounds over three records show the wrap: lastAttack runs 0, 1, 2, 0. The dummy stores the
// address of the record it receives, so handing over a copy would fail the comparison even with
// equal contents. CheckForHit() is called by hand at once, without waiting for the attack to play.
TEST_F(Actions, AttacksInListOrderAndHandOverTheVerySameRecord) {
    floor();
    player({1, 0, 0});
    EnemyAI& ai = enemy("E", {0, 0, 0});
    ai.enableAI = false;
    frames(1);
    auto* dummy = the_player->get<Dummy>();
    for (int i = 0; i < 4; ++i) {
        ai.ATTACK();
        EXPECT_EQ(ai.enemyState, S::ATTACK);
        EXPECT_EQ(ai.lastAttack, i % 3);
        ai.CheckForHit();
        ASSERT_EQ(dummy->blows.size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(dummy->blows.back(), &ai.AttackList[static_cast<size_t>(i % 3)]);
        EXPECT_EQ(dummy->inflictors.back().get(), &ai.entity());
    }
}

TEST_F(Actions, TheHitBoxLiesInFrontAndMissesBehind) {
    floor();
    player({-1, 0, 0});
    EnemyAI& ai = enemy("E", {0, 0, 0});
    ai.enableAI = false;
    frames(1);
    ai.currentDirection = DIRECTION::Left;  // facing +x, away from the player
    // No ATTACK() ran here, so the record that CheckForHit() uses is chosen by hand.
    ai.lastAttack = 0;
    ai.CheckForHit();
    EXPECT_TRUE(the_player->get<Dummy>()->blows.empty());
    // Right faces -x, where the player stands, so the same check now lands and the count goes from
    // 0 to 1.
    ai.currentDirection = DIRECTION::Right;
    ai.CheckForHit();
    EXPECT_EQ(the_player->get<Dummy>()->blows.size(), 1u);
}

TEST_F(Actions, BlocksByChanceFromEitherSideUnlessTheBlowOverridesDefence) {
    struct Case {
        float chance;
        bool override_defence;
        float from_x;
        bool blocked;
    };
    // Chances of 0 and 100 take the luck out of the roll. Each pairing is tried from x = 1 and x =
    // -1, because the side must not matter: 100 blocks from both, and with the override it blocks
    // from neither.
    const Case cases[] = {
        {0, false, 1, false},   {0, false, -1, false}, {100, false, 1, true},
        {100, false, -1, true}, {100, true, 1, false}, {100, true, -1, false},
    };
    for (const Case& c : cases) {
        make_world();
        floor();
        player({20, 0, 0});  // out of sight: no decisions
        EnemyAI& ai = enemy("E", {0, 0, 0});
        ai.defendChance = c.chance;
        frames(1);
        DamageObject d = blow({c.from_x, 0, 0});
        d.DefenceOverride = c.override_defence;
        ai.Hit(d);
        const std::string what = "chance " + std::to_string(c.chance) + " override " +
                                 std::to_string(c.override_defence) + " from " +
                                 std::to_string(c.from_x);
        EXPECT_EQ(ai.enemyState, c.blocked ? S::DEFEND : S::HIT) << what;
        // A block costs no health at all, while an open hit takes the full 3: 20 - 3 = 17.
        EXPECT_EQ(hp(ai), c.blocked ? 20 : 17) << what;
    }
}

TEST_F(Actions, StaggerTurnsToTheStrikerPushesAwayAndRecovers) {
    floor();
    player({-20, 0, 0});
    EnemyAI& ai = enemy("E", {0, 0, 0});
    frames(1);
    DamageObject d = blow({-1, 0, 0});
    ai.Hit(d);
    EXPECT_EQ(ai.enemyState, S::HIT);
    // The striker is at x = -1 and Right faces -x, so the enemy looks at the striker while it
    // slides the other way.
    EXPECT_EQ(ai.currentDirection, DIRECTION::Right);
    run(0.3);
    EXPECT_GT(ai.entity().position().x, 0.1f);  // pushed toward +x, away from the striker
    EXPECT_EQ(ai.enemyState, S::HIT);
    run(0.15);
    EXPECT_EQ(ai.enemyState, S::IDLE);
}

TEST_F(Actions, AStaggerInterruptsAnAttack) {
    floor();
    player({-20, 0, 0});
    EnemyAI& ai = enemy("E", {0, 0, 0});
    // Shorter than the stagger, so a Ready left over from the attack would show as an early IDLE
    // at the 0.3 s check.
    ai.AttackList[0].duration = 0.2f;
    frames(1);
    ai.ATTACK();
    DamageObject d = blow({1, 0, 0});
    ai.Hit(d);
    EXPECT_EQ(ai.enemyState, S::HIT);
    // The attack's Ready, due at 0.2 s, was cancelled; the stagger's comes at 0.4 s.
    run(0.3);
    EXPECT_EQ(ai.enemyState, S::HIT);
    run(0.15);
    EXPECT_EQ(ai.enemyState, S::IDLE);
}

TEST_F(Actions, KnockdownFliesAwayLandsLiesAndStandsUp) {
    floor();
    player({-20, 0, 0});
    EnemyAI& ai = enemy("E", {0, 0, 0});
    ai.KnockdownTimeout = 0.5f;
    frames(1);
    DamageObject d = blow({-1, 0, 0});
    d.knockDown = true;
    ai.Hit(d);
    float top = 0;
    double landed = -1, stood = -1, ready = -1;
    // The states pass by during the run, so each is stamped in the first frame that shows it, with
    // -1 meaning not seen yet. IDLE counts only after STANDUP. The limit of 400 frames ends the
    // loop if the enemy never gets up, and the ASSERTs below then report which stage was missed.
    for (int i = 0; i < 400 && ready < 0; ++i) {
        frames(1);
        top = std::max(top, ai.entity().position().y);
        if (landed < 0 && ai.enemyState == S::KNOCKDOWNGROUNDED) landed = world->time();
        if (stood < 0 && ai.enemyState == S::STANDUP) stood = world->time();
        if (stood >= 0 && ai.enemyState == S::IDLE) ready = world->time();
    }
    EXPECT_GT(top, 0.5f);
    EXPECT_GT(ai.entity().position().x, 1.0f);
    ASSERT_GE(landed, 0);
    ASSERT_GE(stood, 0);
    ASSERT_GE(ready, 0);
    // The slide takes half a second, then the enemy lies KnockdownTimeout more.
    EXPECT_NEAR(stood - landed, 0.5 + 0.5, 0.05);
    EXPECT_NEAR(ready - stood, 1.1, 0.05);
}

TEST_F(Actions, ALyingEnemyTakesOnlyGroundAttacks) {
    floor();
    player({20, 0, 0});
    EnemyAI& ai = enemy("E", {0, 0, 0});
    ai.KnockdownTimeout = 0.5f;
    frames(1);
    // Set by hand instead of by a knockdown, so no fall is under way that would make the enemy
    // stand up during the checks.
    ai.enemyState = S::KNOCKDOWNGROUNDED;
    DamageObject d = blow({1, 0, 0});
    ai.Hit(d);
    EXPECT_EQ(ai.enemyState, S::KNOCKDOWNGROUNDED);
    EXPECT_EQ(hp(ai), 20);

    // The same record with one flag changed, so the flag alone explains the different outcome.
    d.isGroundAttack = true;
    ai.Hit(d);
    EXPECT_EQ(ai.enemyState, S::GROUNDHIT);
    EXPECT_EQ(hp(ai), 17);
    run(0.5 + 1.0);
    EXPECT_EQ(ai.enemyState, S::GROUNDHIT);
    run(0.2);
    EXPECT_EQ(ai.enemyState, S::IDLE);
}

TEST_F(Actions, AnEnemyWithoutHealthTakesNoDamageButStillStaggersAndFalls) {
    floor();
    player({-20, 0, 0});
    EnemyAI& ai = enemy("E", {0, 0, 0}, /*with_health=*/false);
    // Long enough that the enemy still lies there at the last check, 2 s after the second blow.
    ai.KnockdownTimeout = 3;
    frames(1);
    // 100 damage would kill an enemy of 20 health; with no HealthSystem there is nothing to
    // subtract from and isDead stays false.
    DamageObject d = blow({-1, 0, 0}, 100);
    ai.Hit(d);
    EXPECT_EQ(ai.enemyState, S::HIT);
    EXPECT_FALSE(ai.isDead);
    // Lets the stagger run out, so the knockdown starts from a recovered enemy.
    run(0.5);
    d.knockDown = true;
    ai.Hit(d);
    run(2.0);
    EXPECT_EQ(ai.enemyState, S::KNOCKDOWNGROUNDED);
}

TEST_F(Actions, WalkingKeepsTheDistanceWithItsDeadBand) {
    // Keeping medium distance: 3 with a margin of 1.
    struct Case {
        float dx;
        int expected_sign;  // of the x velocity: +1 toward the target, -1 away, 0 still
    };
    // The band runs from 3 - 1 = 2 to 3. At 1.9 and 2.0 the enemy backs off, at 2.5 and 2.99 it
    // holds still, and from 3.0 on it walks closer. Both edges belong to the moving side, which is
    // why 2.0 and 3.0 are listed themselves.
    const Case cases[] = {{1.9f, -1}, {2.0f, -1}, {2.5f, 0}, {2.99f, 0}, {3.0f, 1}, {5.0f, 1}};
    for (const Case& c : cases) {
        make_world();
        floor();
        player({c.dx, 0, 0});
        EnemyAI& ai = enemy("E", {0, 0, 0});
        ai.enableAI = false;
        frames(1);
        ai.enemyTactic = ENEMYTACTIC::KEEPMEDIUMDISTANCE;
        // With enableAI off the test measures the distance itself, before WalkTo() decides on a
        // direction.
        ai.GetDistanceToTarget();
        ai.WalkTo(ai.midRangeDistance, ai.RangeMarging);
        const float vx = ai.fixedVelocity.x;
        const int sign = vx > 0.01f ? 1 : (vx < -0.01f ? -1 : 0);
        EXPECT_EQ(sign, c.expected_sign) << "dx " << c.dx;
        // The state is WALK even inside the band, where the enemy does not move.
        EXPECT_EQ(ai.enemyState, S::WALK);
    }
}

TEST_F(Actions, BackingOffNeverChangesDepth) {
    floor();
    // The target is 1.0 away along x and about 1.8 in the plane, both under the lower edge of 2,
    // so the enemy must retreat. The depth offset of 1.5 would show up in the z velocity if the
    // retreat followed the line between them.
    player({1.0f, 0, 1.5f});
    EnemyAI& ai = enemy("E", {0, 0, 0});
    ai.enableAI = false;
    frames(1);
    ai.enemyTactic = ENEMYTACTIC::KEEPMEDIUMDISTANCE;
    ai.GetDistanceToTarget();
    ai.WalkTo(ai.midRangeDistance, ai.RangeMarging);
    EXPECT_LT(ai.fixedVelocity.x, 0);
    EXPECT_EQ(ai.fixedVelocity.z, 0);
}

TEST_F(Actions, StopsAtALedgeUnlessItIgnoresCliffs) {
    for (bool ignore : {false, true}) {
        make_world();
        // The floor ends at x = 2, between the enemy at 1 and the player at 6, so the walk leads
        // over the edge.
        floor(-10, 2);
        player({6, 0, 0});
        EnemyAI& ai = enemy("E", {1, 0, 0});
        ai.ignoreCliffs = ignore;
        run(3);
        if (ignore) {
            EXPECT_LT(ai.entity().position().y, -0.5f);
        } else {
            EXPECT_LT(ai.entity().position().x, 2.0f);
            EXPECT_GT(ai.entity().position().x, 1.5f);
            EXPECT_TRUE(ai.cliffSpotted);
            EXPECT_NEAR(ai.entity().position().y, 0, 0.05);
        }
    }
}

TEST_F(Actions, StopsBeforeAWallAhead) {
    floor();
    box("Wall", {3, 1.5f, 0}, {0.2f, 3, 40});
    player({6, 0, 0});
    EnemyAI& ai = enemy("E", {0, 0, 0});
    ai.lookaheadDistance = 0.5f;
    run(4);
    EXPECT_TRUE(ai.wallspotted);
    // The wall's near face is at 3 - 0.1 = 2.9, and a body of radius 0.3 pressed against it would
    // stand at 2.6. Stopping short of 2.2 therefore shows that the enemy halted by looking ahead
    // and not by bumping into the wall.
    EXPECT_GT(ai.entity().position().x, 1.9f);
    EXPECT_LT(ai.entity().position().x, 2.2f);
}

// A walker whose way to the fighter is taken by another standing right ahead waits behind it
// with a gap, instead of shoving it out of the way or pressing into it (a packed crowd costs the
// physics a contact for every pair that touches).
TEST_F(Actions, AnApproachWaitsBehindAFighterAheadInsteadOfPushingThrough) {
    for (bool waits : {false, true}) {
        make_world();
        floor();
        player({8, 0, 0});
        EnemyAI& front = enemy("Front", {2, 0, 0});
        front.enableAI = false;
        EnemyAI& rear = enemy("Rear", {0, 0, 0});
        rear.zSpreadMultiplier = 0;  // straight behind, on one depth line
        // enemy() puts every fighter on layer 9, so this mask lets the rear one notice the front
        // one.
        if (waits) rear.CrowdLayer = LayerMask::of(9);
        run(4);
        const Vec3 a = front.entity().position();
        const Vec3 b = rear.entity().position();
        const float gap = std::hypot(a.x - b.x, a.z - b.z);
        if (waits) {
            EXPECT_GT(gap, 0.65f);  // two bodies of 0.3 apart by more than a hand
            EXPECT_LT(gap, 1.0f);   // yet right behind
            // The front fighter has not been moved from where it was placed.
            EXPECT_NEAR(a.x, 2.0f, 0.02f);
        } else {
            // pushed through: the one ahead shoved out of its place
            EXPECT_GT(std::hypot(a.x - 2.0f, a.z), 0.3f);
        }
    }
}

TEST_F(Actions, NamesComeFromTheListAndAMissingListIsLogged) {
    floor();
    player({20, 0, 0});
    // Eight enemies, as the pick is random and one alone would test little.
    for (int i = 0; i < 8; ++i) {
        EnemyAI& ai = enemy("E" + std::to_string(i), {static_cast<float>(i), 0, 0});
        ai.pickARandomName = true;
        ai.enemyNamesList.name = "Names";
    }
    // The names are set up before this frame because the pick happens in it.
    frames(1);
    for (EnemyAI* ai : world->find_all<EnemyAI>())
        EXPECT_TRUE(ai->enemyName == "Alpha" || ai->enemyName == "Bravo" ||
                    ai->enemyName == "Charlie")
            << "'" << ai->enemyName << "'";

    // Capturing starts only now, and the enemy below is given no list name, so the message comes
    // from that case.
    LogCapture cap(world->log());
    EnemyAI& unnamed = enemy("Unnamed", {9, 0, 0});
    unnamed.pickARandomName = true;
    frames(1);
    EXPECT_EQ(unnamed.enemyName, "");
    EXPECT_TRUE(cap.contains(
        "no list of names was found, please create 'EnemyNames.txt' that contains a list of enemy "
        "names and put it in the 'Resources' folder."));
}

TEST_F(Actions, AnEmptyAttackListIsLoggedOnceAndLeavesTheEnemyIdle) {
    floor();
    player({1, 0, 0});
    EnemyAI& ai = enemy("E", {0, 0, 0});
    ai.AttackList.clear();
    LogCapture cap(world->log());
    // Four seconds within reach of the player give the message time to be repeated, and the count
    // must still be 1.
    run(4);
    EXPECT_EQ(cap.count("no attacks in the AttackList of enemy 'E'."), 1);
    EXPECT_NE(ai.enemyState, S::ATTACK);
}

}  // namespace
}  // namespace recess::test

namespace recess::test {
namespace {

struct Poise : EnemyWorld {};

// A heavy takes the first blows of a series in its stride: hurt, but its attack goes on; the
// next blow staggers it, and a pause starts the series over. Without poise the first blow does.
TEST_F(Poise, TheFirstBlowsOfASeriesDoNotStagger) {
    floor();
    player({-20, 0, 0});
    EnemyAI& heavy = enemy("Heavy", {0, 0, 0});
    // Two blows are absorbed and the third staggers.
    heavy.poise = 2;
    EnemyAI& plain = enemy("Plain", {6, 0, 0});
    frames(1);
    Entity& striker = world->create("Striker");
    striker.set_position({-1, 0, 0});
    world->activate_new(striker);
    DamageObject d = attack("PlayerPunch", 2);
    d.inflictor = &striker;

    heavy.ATTACK();
    for (int i = 0; i < 2; ++i) {
        heavy.Hit(d);
        EXPECT_EQ(heavy.enemyState, UNITSTATE::ATTACK) << "blow " << i;
        run(0.25);
        // Attacking again keeps the enemy in ATTACK for the next blow. The 0.25 s between blows is
        // too short to end the series.
        heavy.ATTACK();
    }
    // Poise holds off the stagger but not the damage: 20 - 2 * 2 = 16.
    EXPECT_EQ(heavy.entity().get<HealthSystem>()->CurrentHp, 16);
    heavy.Hit(d);
    EXPECT_EQ(heavy.enemyState, UNITSTATE::HIT);
    run(2.5);  // the series is over
    heavy.ATTACK();
    heavy.Hit(d);
    EXPECT_EQ(heavy.enemyState, UNITSTATE::ATTACK);

    plain.ATTACK();
    plain.Hit(d);
    EXPECT_EQ(plain.enemyState, UNITSTATE::HIT);
}

}  // namespace
}  // namespace recess::test
