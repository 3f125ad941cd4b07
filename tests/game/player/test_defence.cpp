// Guarding, taking blows, the hit series and the knockdown.
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "fixture.h"
#include "game/body/health_system.h"
#include "game/input/input_manager.h"
#include "game/player/player_combat.h"

namespace recess::test {
namespace {

// Strikes the guarded, idle, jumping or attacking fighter by calling `combat->Hit` directly, then
// reads back its health, state, position and knockdown count. The tests share one order: face
// left, let a second pass, place an attacker, build the blow, name the attacker as its inflictor,
// and only then hit. The inflictor matters because the guard and the push are judged by which side
// it stands on. Two tables drive the timed series and the guard cases, and a boolean drives the
// blows in the air.
struct SeriesCase {
    const char* name;
    // Given in rising order, since the test runs the world forward to each one in turn.
    std::vector<double> blows;  // seconds after the first
    // Needs one entry per blow, as both lists are read with the same index. A knockdown shows as 0
    // because the count starts over.
    std::vector<int> counts;    // hitKnockDownCount after each
    UNITSTATE after_last;
};
void PrintTo(const SeriesCase& c, std::ostream* os) {
    *os << c.name;
}

class HitSeries : public PlayerWorld, public ::testing::WithParamInterface<SeriesCase> {};

TEST_P(HitSeries, CountsBlowsCloserThanTheResetTime) {
    const SeriesCase& c = GetParam();
    face_left();
    run(1.0);  // the very first blows of a game fall inside the threshold after time 0
    Entity& from = attacker(fighter->position() + Vec3{1.2f, 0, 0});
    DamageObject blow = attack("EnemyPunch");
    blow.inflictor = &from;
    const double t0 = now();
    for (size_t i = 0; i < c.blows.size(); ++i) {
        // Aims at a time counted from `t0`, not from the last blow, so time overshot by one run is
        // taken off the next. The first offset of 0 strikes at once.
        run(t0 + c.blows[i] - now());
        combat->Hit(blow);
        EXPECT_EQ(combat->hitKnockDownCount, c.counts[i]) << "blow " << i;
    }
    EXPECT_EQ(unit->currentState, c.after_last);
    // Each landed blow costs one of the 20 points, the one that knocks down included: three blows
    // leave 17.
    EXPECT_EQ(fighter->get<HealthSystem>()->CurrentHp, 20 - static_cast<int>(c.blows.size()));
}

// Blows at 0, 1.5 and 3.0 are 1.5 s apart, so the third completes the series and the count returns
// to 0. Moving the third to 3.6 makes the last gap 2.1 s, so it counts as blow 1 of a new series
// and only staggers.
INSTANTIATE_TEST_SUITE_P(
    Timing, HitSeries,
    ::testing::Values(
        SeriesCase{
            "ThirdBlowWithinTwoSecondsKnocksDown", {0, 1.5, 3.0}, {1, 2, 0}, UNITSTATE::KNOCKDOWN},
        SeriesCase{"AGapOfTwoSecondsStartsANewSeries", {0, 1.5, 3.6}, {1, 2, 1}, UNITSTATE::HIT}),
    [](const auto& info) { return std::string(info.param.name); });

// The second blow comes 0.1 s after the first and must change neither number: health stays at 20 -
// 3 = 17 and the count at 1.
TEST_F(PlayerWorld, ABlowInsideTheThresholdIsIgnoredCompletely) {
    run(1.0);
    Entity& from = attacker(fighter->position() + Vec3{1.2f, 0, 0});
    DamageObject blow = attack("EnemyPunch", 3);
    blow.inflictor = &from;
    combat->Hit(blow);
    run(0.1);
    combat->Hit(blow);
    EXPECT_EQ(fighter->get<HealthSystem>()->CurrentHp, 17);
    EXPECT_EQ(combat->hitKnockDownCount, 1);
}

struct BlockCase {
    const char* name;
    // Positive puts the attacker in front, negative behind. The sign is also used to check the
    // direction of the push.
    float attacker_dx;  // the fighter faces +x
    bool override_defence;
    bool block_from_behind;
    bool blocked;
};
void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.name;
}

class Blocking : public PlayerWorld, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(Blocking, TheGuardHoldsOnlyAgainstWhatItFaces) {
    const BlockCase& c = GetParam();
    combat->blockAttacksFromBehind = c.block_from_behind;
    face_left();
    run(1.0);
    hold("Defend");
    // The guard needs frames to come up from the held button. Without the assertion after it, a
    // guard that never rose would make the striking cases pass for the wrong reason.
    frames(2);
    ASSERT_EQ(unit->currentState, UNITSTATE::DEFEND);
    Entity& from = attacker(fighter->position() + Vec3{c.attacker_dx, 0, 0});
    DamageObject blow = attack("EnemyPunch", 2);
    blow.DefenceOverride = c.override_defence;
    blow.inflictor = &from;
    const float x0 = fighter->position().x;
    combat->Hit(blow);
    // Long enough for the push to show in the position, yet short of the hit recovery, so a struck
    // fighter is still in HIT when its state is read.
    run(0.1);
    auto* health = fighter->get<HealthSystem>();
    Animator* anim = fighter->get_in_children<Animator>();
    if (c.blocked) {
        EXPECT_EQ(health->CurrentHp, 20);
        EXPECT_EQ(unit->currentState, UNITSTATE::DEFEND);
        EXPECT_TRUE(anim->get_bool("Defend"));
        EXPECT_EQ(combat->hitKnockDownCount, 0) << "a blocked blow does not count";
        // Pushed away from the attacker.
        EXPECT_LT((fighter->position().x - x0) * c.attacker_dx, 0);
    } else {
        // The blow carries 2 damage, so 20 becomes 18. The guard is dropped in the animator too,
        // though the button is still held.
        EXPECT_EQ(health->CurrentHp, 18);
        EXPECT_EQ(unit->currentState, UNITSTATE::HIT);
        EXPECT_FALSE(anim->get_bool("Defend"));
    }
}

// The second and third cases differ only in `block_from_behind`, and the first and fourth only in
// `override_defence`, so each pair isolates one flag.
INSTANTIATE_TEST_SUITE_P(
    Sides, Blocking,
    ::testing::Values(BlockCase{"FromTheFrontBlocked", 1.2f, false, false, true},
                      BlockCase{"FromBehindStrikes", -1.2f, false, false, false},
                      BlockCase{"FromBehindBlockedWhenAsked", -1.2f, false, true, true},
                      BlockCase{"DefenceOverrideStrikesThroughTheGuard", 1.2f, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerWorld, AnOrdinaryBlowPushesAwayAndRecoversAfterTheHitRecoveryTime) {
    face_left();
    run(1.0);
    Entity& from = attacker(fighter->position() + Vec3{1.2f, 0, 0});
    DamageObject blow = attack("EnemyPunch");
    blow.inflictor = &from;
    const float x0 = fighter->position().x;
    combat->Hit(blow);
    EXPECT_EQ(unit->currentState, UNITSTATE::HIT);
    run(0.3);
    EXPECT_LT(fighter->position().x, x0);
    EXPECT_EQ(unit->currentState, UNITSTATE::HIT);
    // Brackets the recovery time: still HIT at 0.3 s, back to IDLE by 0.45 s.
    run(0.15);
    EXPECT_EQ(unit->currentState, UNITSTATE::IDLE);
}

TEST_F(PlayerWorld, AHitCancelsTheAttacksReturnToReadiness) {
    face_left();
    run(1.0);
    press("Punch");
    // The punch must have left "Ready" pending, or the later check that it is gone would prove
    // nothing.
    ASSERT_TRUE(combat->is_scheduled("Ready"));
    Entity& from = attacker(fighter->position() + Vec3{1.2f, 0, 0});
    DamageObject blow = attack("EnemyPunch");
    // One blow with this flag knocks down by itself, with no series before it.
    blow.knockDown = true;
    blow.inflictor = &from;
    combat->Hit(blow);
    EXPECT_FALSE(combat->is_scheduled("Ready"));
    EXPECT_EQ(unit->currentState, UNITSTATE::KNOCKDOWN);
}

TEST_F(PlayerWorld, KnockdownFliesAwayLandsAndStandsUp) {
    face_left();
    run(1.0);
    Entity& from = attacker(fighter->position() + Vec3{1.2f, 0, 0});
    DamageObject blow = attack("EnemyPunch");
    blow.knockDown = true;
    blow.inflictor = &from;
    const Vec3 start = fighter->position();
    combat->Hit(blow);
    float highest = start.y;
    std::vector<UNITSTATE> states{unit->currentState};
    for (int i = 0; i < 240; ++i) {
        frames(1);
        highest = std::max(highest, fighter->position().y);
        // Records a state only when it changes, so the list holds the whole sequence. A stray
        // state between the fall and standing up would fail the comparison, which an end check
        // alone would miss.
        if (unit->currentState != states.back()) states.push_back(unit->currentState);
    }
    EXPECT_EQ(states,
              (std::vector<UNITSTATE>{UNITSTATE::KNOCKDOWN, UNITSTATE::STANDUP, UNITSTATE::IDLE}));
    // The flight must rise at least half a unit and end at the starting height, so a body that
    // merely slides back does not pass.
    EXPECT_GT(highest, start.y + 0.5f);
    EXPECT_LT(fighter->position().x, start.x - 1.0f) << "away from the attacker";
    EXPECT_NEAR(fighter->position().y, start.y, 0.05f);
    EXPECT_EQ(combat->currentDirection, DIRECTION::Left) << "facing the attacker";
}

class AirBlows : public PlayerWorld, public ::testing::WithParamInterface<bool> {
    // The test parameter is the flag itself: true ignores blows during a jump, false lets them
    // knock down.
    void configure() override { combat->invulnerableDuringJump = GetParam(); }
};

TEST_P(AirBlows, KnockDownUnlessJumpsAreInvulnerable) {
    const bool invulnerable = GetParam();
    face_left();
    run(1.0);
    Entity& from = attacker(fighter->position() + Vec3{1.2f, 0, 0});
    DamageObject blow = attack("EnemyPunch");
    blow.inflictor = &from;
    press("Jump");
    // Lets the press turn into a jump, and the blow lands while the fighter is still in the air.
    run(0.15);
    ASSERT_EQ(unit->currentState, UNITSTATE::JUMPING);
    combat->Hit(blow);
    EXPECT_EQ(unit->currentState, invulnerable ? UNITSTATE::JUMPING : UNITSTATE::KNOCKDOWN);
    EXPECT_EQ(fighter->get<HealthSystem>()->CurrentHp, invulnerable ? 20 : 19);
}

INSTANTIATE_TEST_SUITE_P(Jumps, AirBlows, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "Invulnerable" : "Vulnerable");
});

TEST_F(PlayerWorld, BlowsDuringARunningAttackAreIgnored) {
    face_left();
    run(1.0);
    stick({-1, 0});
    press("Run");
    // The run has to be under way before the punch, so that the punch becomes a running attack and
    // not a standing one.
    run(0.1);
    press("Punch");
    ASSERT_EQ(unit->currentState, UNITSTATE::ATTACK);
    Entity& from = attacker(fighter->position() + Vec3{1.2f, 0, 0});
    DamageObject blow = attack("EnemyPunch");
    blow.inflictor = &from;
    combat->Hit(blow);
    EXPECT_EQ(fighter->get<HealthSystem>()->CurrentHp, 20);
}

}  // namespace
}  // namespace recess::test
