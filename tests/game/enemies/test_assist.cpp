// The easier game changes what it names, and nothing else: one enemy fewer engages at once and
// every attack lasts longer (its wind-up plays slower). Off unless the store says so.
#include <gtest/gtest.h>

#include "engine/store/progress_store.h"
#include "fixtures.h"
#include "game/enemies/enemy_wave_system.h"
#include "game/frame/assist.h"

namespace recess::test {
namespace {

struct Seen {
    int attackers;
    double attack_lasts;  // seconds in ATTACK after ATTACK()
    // What the assist must leave alone.
    float walkSpeed, attackInterval, hitRecoveryTime, defendChance;
    int damage, hp;
    bool operator==(const Seen&) const = default;
};

struct Assist : EnemyWorld {
    Seen play(int assist) {
        make_world();
        if (assist >= 0) world->store().set("Assist", assist);
        floor();
        player({-20, 0, 0});
        EnemyAI& ai = enemy("E", {0, 0, 0});
        ai.AttackPlayerAirborne = true;
        Entity& ws = world->create("Waves");
        auto& waves = ws.add<EnemyWaveSystem>();
        waves.MaxAttackers = 3;
        world->activate_new(ws);
        frames(2);
        ai.ATTACK();
        const double start = world->time();
        while (ai.enemyState == UNITSTATE::ATTACK && world->time() - start < 3) frames(1);
        return {waves.MaxAttackers,
                world->time() - start,
                ai.walkSpeed,
                ai.attackInterval,
                ai.hitRecoveryTime,
                ai.defendChance,
                ai.AttackList[0].damage,
                ai.entity().get<HealthSystem>()->CurrentHp};
    }
};

TEST_F(Assist, ChangesOnlyWhatItNames) {
    const Seen unset = play(-1);
    const Seen off = play(0);
    const Seen on = play(1);
    EXPECT_EQ(unset, off) << "off unless chosen";
    EXPECT_EQ(on.attackers, off.attackers - assist_tuning().fewerAttackers);
    EXPECT_NEAR(on.attack_lasts, off.attack_lasts * assist_tuning().windUpStretch, 0.04);
    Seen same = on;
    same.attackers = off.attackers;
    same.attack_lasts = off.attack_lasts;
    EXPECT_EQ(same, off) << "nothing else changes";
}

TEST_F(Assist, NeverLeavesNobodyToFight) {
    make_world();
    world->store().set("Assist", 1);
    Entity& ws = world->create("Waves");
    auto& waves = ws.add<EnemyWaveSystem>();
    waves.MaxAttackers = 1;
    world->activate_new(ws);
    frames(1);
    EXPECT_EQ(waves.MaxAttackers, 1);
}

}  // namespace
}  // namespace recess::test
