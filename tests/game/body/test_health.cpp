/*
 * Exercises HealthSystem alone on a small unit: how health is clamped, what is announced and when
 * "Death" is sent. Unit puts a HealthSystem and a DeathCounter on one entity and records each
 * health change from the world's shared event. The table-driven test makes a list of calls on it
 * and compares the end state, while the single tests look at precision, the first announcement and
 * the event's reach.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "game/body/health_system.h"
#include "tests/frame_step.h"

namespace recess::test {

// Counts the "Death" messages its object receives.
class DeathCounter : public Behaviour {
    RECESS_BEHAVIOUR(DeathCounter, Behaviour)
  public:
    int deaths = 0;
    // Stays -1 until a "Death" arrives, so a 0 can only have been read during the message.
    int hp_at_death = -1;
    // Registers the method under the name "Death", the name by which the message finds it.
    static void describe(Schema<DeathCounter>& s) { s.op("Death", &DeathCounter::Death); }
    void Death() {
        ++deaths;
        hp_at_death = entity().get<HealthSystem>()->CurrentHp;
    }
};
RECESS_DEFINE_BEHAVIOUR(DeathCounter)

namespace {

struct Change {
    float fraction;
    std::string unit;
    bool operator==(const Change&) const = default;
};

// The subscription is declared after the world and the list, so it is destroyed before both. Its
// callback holds this, so a Unit must stay where it was built.
struct Unit {
    World w{WorldOptions{.log_to_stderr = false}};
    std::vector<Change> changes;
    Subscription sub;
    HealthSystem* health = nullptr;
    DeathCounter* deaths = nullptr;

    Unit(int max_hp, int hp, bool invulnerable) {
        Entity& e = w.create("Unit");
        health = &e.add<HealthSystem>();
        deaths = &e.add<DeathCounter>();
        health->MaxHp = max_hp;
        health->CurrentHp = hp;
        health->invulnerable = invulnerable;
        sub = HealthSystem::onHealthChange(w).subscribe([this](float f, Entity& u) {
            changes.push_back({f, u.name()});
        });
        w.activate_new(e);
    }
};

// For healing cases the damage list holds the amounts for AddHealth instead, and deaths counts
// messages, not whether the unit ended at zero.
struct HealthCase {
    const char* label;
    int max_hp, hp;
    bool invulnerable;
    std::vector<int> damage;  // one SubstractHealth call each
    bool heal;                // AddHealth calls instead
    int hp_after;
    int deaths;
    float last_fraction;
};

class Health : public ::testing::TestWithParam<HealthCase> {};

TEST_P(Health, ChangesClampAnnounceAndSendDeath) {
    const HealthCase& c = GetParam();
    Unit u(c.max_hp, c.hp, c.invulnerable);
    for (int d : c.damage) c.heal ? u.health->AddHealth(d) : u.health->SubstractHealth(d);
    EXPECT_EQ(u.health->CurrentHp, c.hp_after);
    EXPECT_EQ(u.health->isDead(), c.hp_after == 0);
    EXPECT_EQ(u.deaths->deaths, c.deaths);
    if (c.deaths > 0) {
        // Health must already be zero when the message goes out, as receivers may read it.
        EXPECT_EQ(u.deaths->hp_at_death, 0);
    }
    // Has to be an ASSERT: back() below is undefined on an empty list.
    ASSERT_EQ(u.changes.size(), c.damage.size());  // one announcement per call, always
    EXPECT_FLOAT_EQ(u.changes.back().fraction, c.last_fraction);
    EXPECT_EQ(u.changes.back().unit, "Unit");
}

// Three cases worked through: blows of 3, 1 and 0 on 3 health reach zero at once and send "Death"
// each time, so three. Healing 5 by 3 and then by -100 gives 8, then -92, clamped to 0 without a
// "Death". The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int;
// subtracting it from 20 would overflow int arithmetic, yet the result must be the maximum, 20.
INSTANTIATE_TEST_SUITE_P(
    HealthSystem, Health,
    ::testing::Values(
        HealthCase{"OrdinaryBlow", 20, 20, false, {5}, false, 15, 0, 0.75f},
        HealthCase{"OverkillLeavesExactlyZero", 20, 3, false, {50}, false, 0, 1, 0.0f},
        HealthCase{"EveryCallAtZeroSendsDeathAgain", 20, 3, false, {3, 1, 0}, false, 0, 3, 0.0f},
        HealthCase{"InvulnerableKeepsHpButAnnounces", 20, 10, true, {8, 30}, false, 10, 0, 0.5f},
        HealthCase{"NegativeDamageHealsUpToMax", 20, 10, false, {-15}, false, 20, 0, 1.0f},
        HealthCase{"HealingAtFullHealthStillAnnounces", 20, 20, false, {5}, true, 20, 0, 1.0f},
        HealthCase{
            "HealingIgnoresInvulnerableAndNeverKills", 20, 5, true, {3, -100}, true, 0, 0, 0.0f},
        HealthCase{
            "ExtremeDamageDoesNotOverflow", 20, 20, false, {-2147483647 - 1}, false, 20, 0, 1.0f},
        HealthCase{"ZeroMaxHpAnnouncesZeroNotNaN", 0, 0, false, {1}, false, 0, 1, 0.0f}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(HealthSystem, FractionIsComputedInSinglePrecision) {
    Unit u(3, 3, false);
    u.health->SubstractHealth(1);
    EXPECT_EQ(u.changes.back().fraction, (1.0f / 3.0f) * 2.0f);
}

// Activation alone announces nothing. Two frames are run to show that the starting value, 10 / 20
// = 0.5, is sent once and not on each frame.
TEST(HealthSystem, AnnouncesItsStartingValueWhenItFirstRuns) {
    Unit u(20, 10, false);
    EXPECT_TRUE(u.changes.empty());
    u.w.frame(kDt);
    u.w.frame(kDt);
    EXPECT_EQ(u.changes, (std::vector<Change>{{0.5f, "Unit"}}));
}

// The subscription was made by the first unit's fixture, yet it hears the other entity. No frame
// runs, so no starting values mix into the list.
TEST(HealthSystem, TheEventIsSharedByUnitsAndEndsWithTheWorld) {
    Unit u(10, 10, false);
    Entity& other = u.w.create("Other");
    auto& h = other.add<HealthSystem>();
    u.w.activate_new(other);
    h.SubstractHealth(4);
    EXPECT_EQ(u.changes, (std::vector<Change>{{0.8f, "Other"}}));
    u.sub.reset();
    h.SubstractHealth(4);
    EXPECT_EQ(u.changes.size(), 1u);
}

}  // namespace
}  // namespace recess::test
