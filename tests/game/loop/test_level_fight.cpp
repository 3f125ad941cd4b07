// A fight on the shipped content runs to its end: an idle fighter is worn down.
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/platform/ads/ad_views.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/balance.h"
#include "game/autoplay/taps.h"
#include "game/body/health_system.h"
#include "game/body/impact.h"
#include "game/enemies/fighter_spacing.h"
#include "game/game.h"
#include "game/player/player_combat.h"
#include "tests/frame_step.h"

namespace recess {
namespace {

using test::kDt;

struct Fight {
    Fight() { world = make_game_world(WorldOptions{.log_to_stderr = false}); }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5); ++i) world->frame(kDt);
    }
    std::unique_ptr<World> world;
};

TEST(LevelFight, AnIdleFighterIsWornDownToGameOver) {
    Fight g;
    g.world->store().set("GDPR", 1);
    ASSERT_TRUE(g.world->load_scene_now("LEVEL 1"));
    g.run(0.1);
    Entity* play = button_with_label(*shown_screen(*g.world, "FarstScren"), "play");
    ASSERT_TRUE(play);
    tap_button(*g.world, *play);
    g.run(1.0);
    if (auto* ad = g.world->find_first<AdInterstitialView>()) {
        g.run(ad->countdown + 0.5);
        ad->Close();
        g.run(0.5);
    }
    // A fighter who does nothing is worn down and the game-over screen comes.
    Entity* fighter = g.world->find_with_tag("Player");
    ASSERT_TRUE(fighter);
    auto* health = fighter->get<HealthSystem>();
    ASSERT_TRUE(health);
    const int full = health->CurrentHp;
    for (int s = 0; s < 120 && !screen_shown(*g.world, "GameOver"); ++s) g.run(1.0);
    EXPECT_LT(health->CurrentHp, full);
    EXPECT_TRUE(fighter->get<PlayerCombat>()->isDead);
    EXPECT_TRUE(screen_shown(*g.world, "GameOver"));
}

// The bot fights the shipped street for a minute: at the end of no frame do two fighters on
// their feet stand closer than the street's spacing, whatever the crowd and the bot do.
TEST(LevelFight, NoTwoFightersStandInsideEachOther) {
    Fight g;
    g.world->store().set("GDPR", 1);
    ASSERT_TRUE(g.world->load_scene_now("LEVEL 1"));
    start_autoplay(*g.world);
    auto* spacing = g.world->find_first<FighterSpacing>();
    ASSERT_TRUE(spacing);
    ASSERT_GT(spacing->minDistance, 0) << "on in the shipped street";
    float closest = 1e9f;
    size_t most = 0;
    for (int i = 0; i < 60 * 60; ++i) {
        g.world->frame(kDt);
        const std::vector<Entity*>& standing = spacing->standing_fighters();
        most = std::max(most, standing.size());
        for (size_t a = 0; a < standing.size(); ++a)
            for (size_t b = a + 1; b < standing.size(); ++b) {
                Vec3 d = standing[b]->position() - standing[a]->position();
                if (std::fabs(d.y) > 1) continue;
                d.y = 0;
                closest = std::min(closest, d.length());
            }
    }
    EXPECT_GE(most, 3u) << "a crowd met the fighter";
    EXPECT_GE(closest, spacing->minDistance);
}

// The bot, through the touch controls alone, climbs as a player should be able to: it clears
// the first level and the first boss with every seed, the boss at most once beating it, and
// level ten with at least one of three.
TEST(LevelFight, TheBotClimbsPastTheFirstBoss) {
    register_engine_types();
    register_game_types();
    AppOptions options;
    options.headless = true;
    const GameHooks hooks = game_hooks();
    struct Case {
        int level, must_clear, most_deaths;
    };
    for (const Case c : {Case{1, 3, 0}, Case{5, 3, 1}, Case{10, 1, 6}}) {
        int cleared = 0, deaths = 0;
        for (int seed = 1; seed <= 3; ++seed) {
            const BalanceRun run = play_balance_run(options, hooks, c.level, seed);
            cleared += run.cleared;
            deaths += run.deaths;
        }
        EXPECT_GE(cleared, c.must_clear) << "level " << c.level;
        EXPECT_LE(deaths, c.most_deaths) << "level " << c.level;
    }
}

// A blow on an enemy floats its damage over it for a moment, unless the player turned the
// numbers off; a blow on the fighter shows none.
TEST(LevelFight, DamageNumbersFloatOverTheStruckAndCanBeTurnedOff) {
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "turned off" : "shown");
        Fight g;
        g.world->store().set("GDPR", 1);
        g.world->store().set("HideNumbers", hidden ? 1 : 0);
        ASSERT_TRUE(g.world->load_scene_now("LEVEL 1"));
        g.run(0.1);
        tap_button(*g.world, *button_with_label(*shown_screen(*g.world, "FarstScren"), "play"));
        g.run(0.2);
        Entity* fighter = g.world->find_with_tag("Player");
        Entity* enemy = nullptr;
        for (Entity* e : g.world->find_all_with_tag("Enemy"))
            if (e->active_in_hierarchy()) enemy = e;
        ASSERT_TRUE(fighter && enemy);
        auto numbers = [&] {
            std::vector<std::string> out;
            for (UiLabel* l : g.world->find_all<UiLabel>())
                if (l->entity().name().rfind("Damage ", 0) == 0) out.push_back(l->text);
            return out;
        };
        DamageObject d(7, fighter->ref());
        land_blow(*g.world, fighter, *enemy, d, BlowWeight::Normal);
        DamageObject back(5, enemy->ref());
        land_blow(*g.world, enemy, *fighter, back, BlowWeight::Normal);
        g.run(0.1);
        EXPECT_EQ(numbers(), hidden ? std::vector<std::string>{} : std::vector<std::string>{"7"});
        g.run(1.0);
        EXPECT_TRUE(numbers().empty()) << "gone after their moment";
    }
}

}  // namespace
}  // namespace recess
