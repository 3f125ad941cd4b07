#pragma once
// The level-data asset a designer tunes the climb with (content/resources/LevelWaves.json): the
// same street at every level number, its waves built from the number. Each wave grows by one
// enemy every few levels, new kinds join from their first level, more enemies engage at once as
// the levels rise, and every so many levels a boss closes the last wave. Enemies come from both
// sides of their area: some from ahead (the fence side), some from behind the player.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/schema.h"

namespace recess {

class World;

struct WaveKind {
    std::string enemy;  // the template
    int fromLevel = 1;  // the first level it fights in
    int weight = 1;     // its share of the wave among the kinds of that level

    static void describe(Schema<WaveKind>& s);
};

// How much harder one level's enemies are than their templates.
struct LevelTuning {
    float damage = 1;  // their blows' damage, times this
    float health = 1;  // their hit points, times this
    float tempo = 1;   // they strike this much more often (their attack interval divided by it)
    int enemies = 0;   // each wave has this many more (or fewer) than the sizes give

    static void describe(Schema<LevelTuning>& s);
};

struct LevelWaves {
    std::vector<WaveKind> kinds;
    std::vector<int> firstLevelWaveSizes{2, 3, 4};  // enemies per wave at level 1
    int levelsPerExtraEnemy = 3;                    // each wave grows by one this often
    int maxWaveSize = 7;
    int attackers = 2;               // engaging at once at level 1
    int levelsPerExtraAttacker = 4;  // one more engages this often
    int maxAttackers = 4;
    std::string boss;  // the boss's template; empty: no boss
    int bossEvery = 5;
    float aheadOfFence = 7.0f;  // where the ones ahead stand, from their area's fence
    float behindEntry = 4.0f;   // where the ones behind stand, past where the player came in
    float spacing = 1.6f;       // along the street between two of one group
    float streetEnd = 50.0f;    // no one stands beyond this |x|: the camera would leave them
    std::vector<float> depths{-1.3f, 1.3f, 0.0f};
    // Level 1 first; the last entry holds for every level after it. Empty: the templates as
    // they stand.
    std::vector<LevelTuning> climb;

    RECESS_RECORD(LevelWaves)
    static void describe(Schema<LevelWaves>& s);

    // The templates of each of `waves` waves at `level` (1 and up), the boss last in the last.
    std::vector<std::vector<std::string>> plan(int level, int waves) const;
    int attackers_at(int level) const;
    bool boss_level(int level) const;
    LevelTuning tuning_at(int level) const;
};

// The asset, or null without a line when the content has none (a bad file is reported).
std::shared_ptr<const LevelWaves> load_level_waves(World& world, const std::string& name);

}  // namespace recess
