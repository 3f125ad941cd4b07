// The fighting overlay on the shipped level: the combo counter from the third blow of a chain,
// the boss's own bar while a boss fights, and the hand after a cleared wave.
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "game/body/impact.h"
#include "game/enemies/damage_numbers.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_wave_system.h"
#include "game/enemies/fight_hud.h"
#include "game/frame/assist.h"
#include "game/game.h"
#include "game/screens/assist_toggle.h"
#include "game/screens/numbers_toggle.h"
#include "game/screens/ui_manager.h"
#include "tests/frame_step.h"

namespace recess::test {
namespace {

struct Overlay : ::testing::Test {
    void SetUp() override {
        w = make_game_world(WorldOptions{.log_to_stderr = false});
        ASSERT_TRUE(w->load_scene_now("LEVEL 1"));
        run(0.1);
        w->find_first<UIManager>()->ShowMenu("HUD");
        run(0.2);
        hud = w->find_first<FightHud>();
        player = w->find_with_tag("Player");
        ASSERT_TRUE(hud && player);
    }
    void run(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) w->frame(kDt);
    }
    void blow(Entity* from, Entity& to) {
        DamageObject d;
        blow_landed(*w).raise(from, to, d);
    }
    std::unique_ptr<World> w;
    FightHud* hud = nullptr;
    Entity* player = nullptr;
};

TEST_F(Overlay, TheComboCounterShowsChainsOfThreeAndMore) {
    Entity& enemy = *w->spawn("EnemyBrawler", {40, 0, 0}, Quat::identity());
    for (int i = 0; i < 2; ++i) {
        blow(player, enemy);
        run(0.3);
    }
    EXPECT_FALSE(hud->combo->active_self()) << "two blows are no combo yet";
    blow(player, enemy);
    run(0.05);
    EXPECT_TRUE(hud->combo->active_self());
    EXPECT_EQ(hud->comboText->text, "3 HITS");
    blow(player, enemy);
    run(0.05);
    EXPECT_EQ(hud->comboText->text, "4 HITS");
    blow(&enemy, *player);  // struck: the chain breaks
    run(0.05);
    EXPECT_FALSE(hud->combo->active_self());
    for (int i = 0; i < 3; ++i) blow(player, enemy);
    run(1.5);  // too slow for the next: it fades
    EXPECT_FALSE(hud->combo->active_self());
}

TEST_F(Overlay, TheBossHasItsOwnBarAndTheHandShowsAfterAClearedWave) {
    EXPECT_FALSE(hud->bossBar->active_self());
    Entity& boss = *w->spawn("EnemyBoss", {40, 0, 0}, Quat::identity());
    run(0.7);
    ASSERT_TRUE(hud->bossBar->active_self());
    EXPECT_EQ(hud->bossName->text, boss.get<EnemyAI>()->enemyName);
    EXPECT_FLOAT_EQ(hud->bossHealth->value, 1.0f);
    DamageObject d;
    d.damage = 20;
    d.inflictor = player->ref();
    boss.get<EnemyAI>()->Hit(d);
    run(0.1);
    EXPECT_LT(hud->bossHealth->value, 1.0f);

    auto* waves = w->find_first<EnemyWaveSystem>();
    ASSERT_NE(waves, nullptr);
    waves->currentWave = 1;
    waves->UpdateAreaColliders();  // as when the first wave is cleared
    run(1.4);                      // after the hand's delay
    EXPECT_TRUE(hud->hand->enabled());
    EXPECT_TRUE(hud->handText->enabled());
}

// The easier game is switched on the settings screen, kept in the store, and off at first.
TEST_F(Overlay, TheSettingsScreenSwitchesTheAssistAndKeepsItInTheStore) {
    w->find_first<UIManager>()->ShowMenu("SETTINGS");
    run(0.2);
    auto* toggle = w->find_first<AssistToggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->label->text, "ASSIST: OFF");
    EXPECT_FALSE(assist_on(*w));
    // It sits on the panel, clear of the buttons around it.
    const Vec2 screen = ui_events(*w)->screen_size();
    auto bounds = [&](const char* name, float& x, float& y, float& wd, float& h) {
        Entity* e = w->find(name);
        ASSERT_NE(e, nullptr) << name;
        UiPlacement p;
        ASSERT_TRUE(ui_placement(*e, screen, p));
        p.screen_bounds(x, y, wd, h);
    };
    float ax, ay, aw, ah, rx, ry, rw, rh;
    bounds("Assist Button", ax, ay, aw, ah);
    for (const char* other : {"Privacy Button", "Quit Button", "Close", "Numbers Button"}) {
        bounds(other, rx, ry, rw, rh);
        const bool apart = ax >= rx + rw || rx >= ax + aw || ay >= ry + rh || ry >= ay + ah;
        EXPECT_TRUE(apart) << other;
    }
    toggle->Toggle();
    EXPECT_TRUE(assist_on(*w));
    EXPECT_EQ(w->store().get("Assist"), 1);
    EXPECT_EQ(toggle->label->text, "ASSIST: ON");
    toggle->Toggle();
    EXPECT_EQ(w->store().get("Assist"), 0);

    // Beside it, the damage numbers: shown at first, turned off and on again.
    auto* numbers = w->find_first<DamageNumbersToggle>();
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->label->text, "NUMBERS: ON");
    bounds("Numbers Button", ax, ay, aw, ah);
    for (const char* other : {"Privacy Button", "Quit Button", "Close"}) {
        bounds(other, rx, ry, rw, rh);
        const bool apart = ax >= rx + rw || rx >= ax + aw || ay >= ry + rh || ry >= ay + ah;
        EXPECT_TRUE(apart) << other;
    }
    numbers->Toggle();
    EXPECT_FALSE(DamageNumbers::shown(*w));
    EXPECT_EQ(numbers->label->text, "NUMBERS: OFF");
    numbers->Toggle();
    EXPECT_TRUE(DamageNumbers::shown(*w));
}

}  // namespace
}  // namespace recess::test
