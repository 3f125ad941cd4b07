/*
 * Works out a level's fight from its number and the asset's fields alone, with no random draw and
 * no stored state. plan builds a weighted deck of the kinds allowed at the level, sizes each wave
 * and deals the deck across them, asking tuning_at for the size change and boss_level for the
 * closing boss. Levels below 1 count as level 1, except in boss_level, which refuses them.
 */
#include "game/enemies/level_waves.h"

#include <algorithm>

#include "engine/core/schema_codecs.h"
#include "engine/scene/resources.h"

namespace recess {

void WaveKind::describe(Schema<WaveKind>& s) {
    s.field("enemy", &WaveKind::enemy)
        .field("fromLevel", &WaveKind::fromLevel)
        .field("weight", &WaveKind::weight);
}

void LevelTuning::describe(Schema<LevelTuning>& s) {
    s.field("damage", &LevelTuning::damage)
        .field("health", &LevelTuning::health)
        .field("tempo", &LevelTuning::tempo)
        .field("enemies", &LevelTuning::enemies);
}

RECESS_DEFINE_RECORD(LevelWaves)

void LevelWaves::describe(Schema<LevelWaves>& s) {
    s.field("kinds", &LevelWaves::kinds)
        .field("firstLevelWaveSizes", &LevelWaves::firstLevelWaveSizes)
        .field("levelsPerExtraEnemy", &LevelWaves::levelsPerExtraEnemy)
        .field("maxWaveSize", &LevelWaves::maxWaveSize)
        .field("attackers", &LevelWaves::attackers)
        .field("levelsPerExtraAttacker", &LevelWaves::levelsPerExtraAttacker)
        .field("maxAttackers", &LevelWaves::maxAttackers)
        .field("boss", &LevelWaves::boss)
        .field("bossEvery", &LevelWaves::bossEvery)
        .field("aheadOfFence", &LevelWaves::aheadOfFence)
        .field("behindEntry", &LevelWaves::behindEntry)
        .field("spacing", &LevelWaves::spacing)
        .field("streetEnd", &LevelWaves::streetEnd)
        .field("depths", &LevelWaves::depths)
        .field("climb", &LevelWaves::climb);
}

namespace {

// Every `every` levels from level 1 adds one; a step of 0 or less never adds.
int steps(int level, int every) {
    // With `every` at 3, levels 1 to 3 give 0, level 4 gives 1 and level 7 gives 2.
    return every > 0 ? (std::max(level, 1) - 1) / every : 0;
}

}  // namespace

bool LevelWaves::boss_level(int level) const {
    // The test on bossEvery comes before the remainder, which would otherwise divide by zero.
    return !boss.empty() && bossEvery > 0 && level > 0 && level % bossEvery == 0;
}

LevelTuning LevelWaves::tuning_at(int level) const {
    if (climb.empty()) return {};
    const size_t i = static_cast<size_t>(std::max(level, 1) - 1);
    // With three entries, level 2 reads index 1 and level 9 stops at index 2.
    LevelTuning t = climb[std::min(i, climb.size() - 1)];
    // A blow that heals or an enemy that cannot be felled is no tuning.
    t.damage = std::max(t.damage, 0.0f);
    t.health = std::max(t.health, 0.05f);
    // The floor keeps tempo above zero, since attack intervals are divided by it.
    t.tempo = std::max(t.tempo, 0.05f);
    return t;
}

int LevelWaves::attackers_at(int level) const {
    // By default level 5 allows 3 attackers and level 9 allows 4, where the cap holds. The inner
    // max keeps the upper bound from falling below 1, which std::clamp does not permit.
    return std::clamp(attackers + steps(level, levelsPerExtraAttacker), 1,
                      std::max(1, maxAttackers));
}

std::vector<std::vector<std::string>> LevelWaves::plan(int level, int waves) const {
    level = std::max(level, 1);
    // The kinds of this level, each as often as its weight, interleaved in the asset's order.
    std::vector<const std::string*> deck;
    int heaviest = 0;
    for (const WaveKind& k : kinds) heaviest = std::max(heaviest, k.weight);
    // Each round adds the kinds whose weight exceeds it, so A with weight 2 and B with weight 1
    // make the deck A, B, A. A weight of 0 or less never enters.
    for (int round = 0; round < heaviest; ++round)
        for (const WaveKind& k : kinds)
            if (!k.enemy.empty() && k.fromLevel <= level && k.weight > round)
                deck.push_back(&k.enemy);
    std::vector<std::vector<std::string>> out(static_cast<size_t>(std::max(waves, 0)));
    // Leaves before the remainder by deck size below; the waves come back empty, without even a
    // boss.
    if (deck.empty()) return out;
    const int extra = tuning_at(level).enemies;
    // Dealt in turn, so that each wave mixes the kinds and the same level is the same fight.
    size_t next = static_cast<size_t>(level - 1);
    for (size_t w = 0; w < out.size(); ++w) {
        // Waves beyond the listed sizes repeat the last one.
        const int first = w < firstLevelWaveSizes.size()
                              ? firstLevelWaveSizes[w]
                              : (firstLevelWaveSizes.empty() ? 2 : firstLevelWaveSizes.back());
        // The tuning's extra may be negative, yet a wave keeps at least one enemy. Sizes 2, 3, 4
        // become 3, 4, 5 at level 4 when extra is 0.
        const int size = std::clamp(first + steps(level, levelsPerExtraEnemy) + extra, 1,
                                    std::max(1, maxWaveSize));
        // The position runs on from wave to wave. At level 2 the deck A, B, A starts at index 1,
        // so a wave of two gets B, A and the next wave of three gets A, B, A.
        for (int i = 0; i < size; ++i) out[w].push_back(*deck[next++ % deck.size()]);
    }
    // Added after the clamp, so the last wave can exceed maxWaveSize by one.
    if (boss_level(level) && !out.empty()) out.back().push_back(boss);
    return out;
}

std::shared_ptr<const LevelWaves> load_level_waves(World& world, const std::string& name) {
    if (name.empty() || !world.resources().has_template(name)) return nullptr;
    return world.resources().asset<LevelWaves>(name);
}

}  // namespace recess
