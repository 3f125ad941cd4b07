// The shipped level-data asset builds the climb: the waves of levels 1, 5 and 10, and the
// street they are placed on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/anim/anim.h"
#include "engine/anim/animation_service.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "game/body/health_system.h"
#include "game/camera/camera.h"
#include "game/enemies/enemies.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_wave_system.h"
#include "game/enemies/level_waves.h"
#include "game/frame/frame.h"
#include "game/props/props.h"
#include "game/screens/screens.h"
#include "tests/frame_step.h"

namespace recess::test {
namespace {

struct ShippedWaves : ::testing::Test {
    void SetUp() override {
        register_physics_types();
        register_anim_types();
        register_audio_types();
        register_ui_types();
        register_render_types();
        register_frame_types();
        register_camera_types();
        register_screens_types();
        register_props_types();
        register_enemies_types();
        world = std::make_unique<World>(WorldOptions{.log_to_stderr = false});
        world->add_service<PhysicsService>(*world);
        world->add_service<AnimationService>();
        data = load_level_waves(*world, "LevelWaves");
        ASSERT_NE(data, nullptr);
    }
    static int count(const std::vector<std::string>& wave, const std::string& kind) {
        return static_cast<int>(std::count(wave.begin(), wave.end(), kind));
    }
    std::unique_ptr<World> world;
    std::shared_ptr<const LevelWaves> data;
};

struct LevelCase {
    int level;
    std::vector<size_t> sizes;  // enemies per wave
    int attackers;
    bool boss;
    bool heavies;  // the heavy has joined
};

TEST_F(ShippedWaves, LevelsOneFiveAndTenClimb) {
    const LevelCase cases[] = {
        {1, {2, 3, 4}, 2, false, false},
        {5, {2, 3, 5}, 2, true, true},   // the boss closes the last wave
        {10, {3, 4, 6}, 3, true, true},  // one more in each wave, and the boss
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const auto plan = data->plan(c.level, 3);
        ASSERT_EQ(plan.size(), 3u);
        for (size_t w = 0; w < 3; ++w) EXPECT_EQ(plan[w].size(), c.sizes[w]) << "wave " << w;
        EXPECT_EQ(data->attackers_at(c.level), c.attackers);
        EXPECT_EQ(count(plan.back(), "EnemyBoss"), c.boss ? 1 : 0);
        EXPECT_EQ(plan.back().back() == "EnemyBoss", c.boss);
        int heavies = 0;
        std::set<std::string> kinds;
        for (const auto& wave : plan) {
            heavies += count(wave, "EnemyHeavy");
            kinds.insert(wave.begin(), wave.end());
            EXPECT_GE(std::set<std::string>(wave.begin(), wave.end()).size(), 2u);  // mixed
        }
        EXPECT_EQ(heavies > 0, c.heavies);
        EXPECT_GE(kinds.size(), c.level == 1 ? 2u : 4u);
    }
    // The same level is the same fight every time; the next level is not.
    EXPECT_EQ(data->plan(7, 3), data->plan(7, 3));
    EXPECT_NE(data->plan(7, 3), data->plan(1, 3));
}

// In the level, the wave system replaces the scene's own enemies with the planned ones, from
// both sides of each area, and engages as many at once as the level number asks.
TEST_F(ShippedWaves, TheWaveSystemPlacesThePlanOnBothSidesOfEachArea) {
    Entity& floor = world->create("Floor");
    floor.set_layer(world->project().layers.index_of("Environment"));
    floor.set_position({0, -0.5f, 0});
    floor.add<BoxCollider>().size = {120, 1, 20};
    world->activate_new(floor);
    world->store().set("Num", 5);
    Entity& spawn = world->create("PlayerSpawnPoint");
    spawn.set_position({40, 0, 0});
    world->activate_new(spawn);
    Entity* fences[2];
    for (int i = 0; i < 2; ++i) {
        fences[i] = &world->create("Fence " + std::to_string(i));
        fences[i]->set_position({i == 0 ? 20.0f : -5.0f, 3, 0});
        fences[i]->add<BoxCollider>().size = {1, 6, 9};
        fences[i]->set_active(false);
        world->activate_new(*fences[i]);
    }
    Entity& placed = *world->spawn("EnemyBrawler", {30, 0, 0}, Quat::identity());
    Entity& ws = world->create("EnemyWaveSystem");
    auto& waves = ws.add<EnemyWaveSystem>();
    waves.levelWaves = "LevelWaves";
    waves.EnemyWaves.resize(2);
    for (int i = 0; i < 2; ++i) waves.EnemyWaves[i].AreaCollider = fences[i]->get<BoxCollider>();
    waves.EnemyWaves[0].EnemyList = {placed.ref()};
    const EntityRef placed_ref = placed.ref();
    world->activate_new(ws);
    world->frame(kDt);

    EXPECT_FALSE(placed_ref.get());  // the scene's own enemy made room for the plan
    EXPECT_EQ(waves.MaxAttackers, 2);
    ASSERT_EQ(waves.EnemyWaves[1].EnemyList.size(), 4u);  // the last wave: three and the boss
    // Each made as hard as the level asks: the boss's hit points and blows, scaled.
    const LevelTuning tuning = data->tuning_at(5);
    Entity* boss = waves.EnemyWaves[1].EnemyList.back().get();
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->get<HealthSystem>()->MaxHp, std::lround(80 * tuning.health));
    EXPECT_EQ(boss->get<HealthSystem>()->CurrentHp, boss->get<HealthSystem>()->MaxHp);
    EXPECT_EQ(boss->get<EnemyAI>()->AttackList[1].damage, std::lround(6 * tuning.damage));
    int ahead = 0, behind = 0;
    for (const EntityRef& r : waves.EnemyWaves[1].EnemyList) {
        ASSERT_TRUE(r.get());
        const float x = r->position().x;
        EXPECT_GT(x, -5.0f);  // inside the area, fence side or player side
        (x < 7.5f ? ahead : behind)++;
    }
    EXPECT_GE(ahead, 1);
    EXPECT_GE(behind, 1);
    // Nobody stands inside another.
    std::vector<Vec3> at;
    for (auto& wave : waves.EnemyWaves)
        for (const EntityRef& r : wave.EnemyList) at.push_back(r->position());
    for (size_t i = 0; i < at.size(); ++i)
        for (size_t j = i + 1; j < at.size(); ++j) EXPECT_GT(distance(at[i], at[j]), 0.6f);
}

// The first wave is laid out from where the fighter stands, though the fighter comes after the
// wave system in the scene (and so wakes after it): the one from behind stands a few steps
// behind the fighter, wherever that is.
TEST_F(ShippedWaves, TheFirstWaveIsLaidOutFromTheFighterThatComesLater) {
    Entity& floor = world->create("Floor");
    floor.set_layer(world->project().layers.index_of("Environment"));
    floor.set_position({0, -0.5f, 0});
    floor.add<BoxCollider>().size = {120, 1, 20};
    world->activate_new(floor);
    world->store().set("Num", 1);
    for (float fighter_x : {42.0f, 33.0f}) {
        SCOPED_TRACE("the fighter at " + std::to_string(fighter_x));
        // In the scene's order, each object made and woken before the next.
        Entity& fence = world->create("Fence");
        fence.set_position({20, 3, 0});
        fence.add<BoxCollider>().size = {1, 6, 9};
        fence.set_active(false);
        world->activate_new(fence);
        Entity& ws = world->create("EnemyWaveSystem");
        auto& waves = ws.add<EnemyWaveSystem>();
        waves.levelWaves = "LevelWaves";
        waves.EnemyWaves.resize(1);
        waves.EnemyWaves[0].AreaCollider = fence.get<BoxCollider>();
        world->activate_new(ws);
        Entity& fighter = world->create("Fighter");
        fighter.set_tag("Player");
        fighter.set_position({fighter_x, 0, 0});
        world->activate_new(fighter);
        world->frame(kDt);

        float nearest_behind = 1e9f;
        for (const EntityRef& r : waves.EnemyWaves[0].EnemyList) {
            ASSERT_TRUE(r.get());
            const float dx = r->position().x - fighter_x;
            if (dx > 0) nearest_behind = std::min(nearest_behind, dx);
        }
        EXPECT_NEAR(nearest_behind, data->behindEntry, 0.05f);
        for (Entity* e : {&fence, &ws, &fighter}) world->remove(*e);
        for (const EntityRef& r : waves.EnemyWaves[0].EnemyList)
            if (Entity* e = r.get()) world->remove(*e);
        world->frame(kDt);
    }
}

}  // namespace
}  // namespace recess::test
