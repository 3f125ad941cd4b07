/*
 * Checks the on-screen displays of a fight: the health bars, the level label and the frame rate
 * label. Each test builds a World, wires and activates the entities, then changes health, a stored
 * number or a settings file and reads the result back from the label, slider or entity. Health
 * changes reach a bar inside the SubstractHealth call, while timers, removals and the two labels
 * need frames to be run.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_text.h"
#include "game/body/health_system.h"
#include "game/frame/fighter_facts.h"
#include "game/frame/fps_counter.h"
#include "game/frame/health_bars.h"
#include "game/level/level_name.h"
#include "temp_content.h"

namespace recess::test {

// Carries the name an enemy shows on its bar, as the enemy's own component does.
class NamedEnemy : public Behaviour, public FighterFacts {
    RECESS_BEHAVIOUR(NamedEnemy, Behaviour)
  public:
    std::string enemyName;
    static void describe(Schema<NamedEnemy>& s) { s.field("enemyName", &NamedEnemy::enemyName); }
    // The view points into enemyName, so it must not be kept past a change to that string or the
    // end of this component.
    std::string_view display_name() const override { return enemyName; }
};
RECESS_DEFINE_BEHAVIOUR(NamedEnemy)

namespace {

// A World with one health bar, its slider, name and portrait on child entities. The pointers refer
// to components living in w and hold only while their entities do.
struct Hud {
    World w{WorldOptions{.log_to_stderr = false}};
    UIHUDHealthBar* bar = nullptr;
    UiSlider* slider = nullptr;
    UiLabel* name = nullptr;
    UiPicture* portrait = nullptr;

    explicit Hud(bool is_player) {
        Entity& root = w.create("Bar");
        Entity& s = w.create("Slider", &root);
        Entity& n = w.create("Name", &root);
        Entity& p = w.create("Portrait", &root);
        slider = &s.add<UiSlider>();
        name = &n.add<UiLabel>();
        portrait = &p.add<UiPicture>();
        bar = &root.add<UIHUDHealthBar>();
        bar->HpSlider = slider;
        bar->nameField = name;
        bar->playerPortrait = portrait;
        bar->isPlayer = is_player;
        // Activation comes last, so the bar already has its fields and its kind when it is first
        // enabled.
        w.activate_new(root);
    }
    // Health starts full at hp: with the default 10, a blow of 5 should put the slider at 0.5.
    // Without an enemy_name the unit gets no NamedEnemy.
    HealthSystem& unit(const std::string& tag, const std::string& enemy_name = "", int hp = 10) {
        Entity& e = w.create(tag + " " + enemy_name);
        e.set_tag(tag);
        auto& h = e.add<HealthSystem>();
        h.MaxHp = h.CurrentHp = hp;
        if (!enemy_name.empty()) e.add<NamedEnemy>().enemyName = enemy_name;
        w.activate_new(e);
        return h;
    }
    void run(float seconds) {
        // The small margin keeps float rounding in t from adding a frame: 1.0 s is 20 frames, 0.1
        // s is 2.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) w.frame(0.05f);
    }
    // Looks at the slider's entity, not the bar's root, which stays active and can go on receiving
    // health changes while the slider is hidden.
    bool shown() const { return slider->entity().active_self(); }
};

struct BarCase {
    const char* label;
    bool player_bar;
    const char* tag;
    bool follows;
};

class BarFilter : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarFilter, FollowsOnlyItsKindOfUnit) {
    const BarCase& c = GetParam();
    Hud hud(c.player_bar);
    // A value the blow cannot produce: 5 of 10 left gives 0.5, so 0.9 afterwards means the bar
    // ignored the unit.
    hud.slider->value = 0.9f;
    HealthSystem& unit = hud.unit(c.tag, "Brick");
    unit.SubstractHealth(5);
    EXPECT_FLOAT_EQ(hud.slider->value, c.follows ? 0.5f : 0.9f);
    // The player's bar shows PlayerName, which is not set here, so "Brick" must not appear on it
    // even though the unit carries that name.
    bool names = c.follows && !c.player_bar;
    EXPECT_EQ(hud.name->text, names ? "Brick" : "");
}

INSTANTIATE_TEST_SUITE_P(
    UIHUDHealthBar, BarFilter,
    ::testing::Values(BarCase{"PlayerBarFollowsThePlayer", true, "Player", true},
                      BarCase{"PlayerBarIgnoresEnemies", true, "Enemy", false},
                      BarCase{"EnemyBarFollowsEnemies", false, "Enemy", true},
                      BarCase{"EnemyBarIgnoresThePlayer", false, "Player", false},
                      BarCase{"NoTagIsIgnored", false, "", false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(UIHUDHealthBar, EnemyBarHidesTwoSecondsAfterItsEnemyReachesZero) {
    Hud hud(false);
    HealthSystem& a = hud.unit("Enemy", "Brick");
    HealthSystem& b = hud.unit("Enemy", "Slate");
    // Hidden by hand first, so that being shown below can only come from the health change.
    hud.slider->entity().set_active(false);
    a.SubstractHealth(10);
    EXPECT_TRUE(hud.shown());
    EXPECT_EQ(hud.slider->value, 0.0f);
    hud.run(1.0f);
    b.SubstractHealth(2);  // another enemy within the two seconds: shown for it...
    EXPECT_EQ(hud.name->text, "Slate");
    // This brings the time since the first enemy's last blow to 1.95 s, and the next run to 2.05
    // s. The blow on the second enemy at 1.0 s neither cancels nor restarts that timer.
    hud.run(0.95f);
    EXPECT_TRUE(hud.shown());
    hud.run(0.1f);  // ...until the first timer fires
    EXPECT_FALSE(hud.shown());
    EXPECT_EQ(hud.name->text, "");
    b.SubstractHealth(2);  // the next update shows it again
    EXPECT_TRUE(hud.shown());
    // Two blows of 2 leave 6 of 10.
    EXPECT_FLOAT_EQ(hud.slider->value, 0.6f);
}

TEST(UIHUDHealthBar, ListensOnlyWhileEnabledAndCopiesThePlayersPortrait) {
    Hud hud(true);
    HealthSystem& player = hud.unit("Player");
    player.HUDPortrait = {"Icons/IconHero"};
    player.PlayerName = "Hero";
    hud.w.frame(0.05f);  // the bar's first run; the unit announces its full health
    EXPECT_EQ(hud.portrait->picture.name, "Icons/IconHero");
    EXPECT_EQ(hud.name->text, "Hero");
    EXPECT_FLOAT_EQ(hud.slider->value, 1.0f);
    hud.bar->set_enabled(false);
    player.SubstractHealth(5);
    EXPECT_FLOAT_EQ(hud.slider->value, 1.0f);
    hud.bar->set_enabled(true);
    // The blow missed while disabled still counts in the unit's health: 10 - 5 - 1 leaves 4, hence
    // 0.4.
    player.SubstractHealth(1);
    EXPECT_FLOAT_EQ(hud.slider->value, 0.4f);
    hud.w.remove(hud.bar->entity());
    // The removal is carried out during a frame; after it no handler of the bar may be left on the
    // event.
    hud.w.frame(0.05f);
    EXPECT_EQ(HealthSystem::onHealthChange(hud.w).subscriber_count(), 0u);
}

TEST(LevelName, ShowsTheLevelAndRepairsTheNumber) {
    struct {
        std::optional<int> stored;
        const char* shown;
        int after;
    } cases[] = {{std::nullopt, "Level 1", 1},
                 {0, "Level 1", 1},
                 {-3, "Level 1", 1},
                 {1, "Level 1", 1},
                 {7, "Level 7", 7}};
    for (auto c : cases) {
        World w(WorldOptions{.log_to_stderr = false});
        w.add_service<UiText>(w);
        if (c.stored) w.store().set("Num", *c.stored);
        Entity& e = w.create("LevelLabel");
        auto& label = e.add<UiLabel>();
        e.add<LevelName>();
        w.activate_new(e);
        w.frame(0.05f);
        EXPECT_EQ(label.text, c.shown);
        // The corrected number is written back to the store, so 0, -3 and a missing entry all end
        // up as 1.
        EXPECT_EQ(w.store().get("Num"), c.after);
        w.store().set("Num", 12);  // read again every frame
        w.frame(0.05f);
        EXPECT_EQ(label.text, "Level 12");
    }
}

TEST(FPSCounter, ShowsTheRateOnlyWhenTheSettingsAskForIt) {
    struct {
        const char* settings;
        bool kept;
    } cases[] = {{nullptr, false},
                 {R"({"asset": "GameSettings", "fields": {"showFPSCounter": false}})", false},
                 {R"({"asset": "GameSettings", "fields": {"showFPSCounter": true}})", true}};
    for (auto c : cases) {
        TempContent content;
        if (c.settings) content.write("resources/GameSettings.json", c.settings);
        content.write("strings/en.json",
                      R"({"language": "ENGLISH", "texts": {"fps_n": "FPS:{n}"}})");
        World w(WorldOptions{.content_dir = content.dir(), .log_to_stderr = false});
        w.add_service<UiText>(w);
        LogCapture cap(w.log());
        Entity& e = w.create("FPS");
        auto& label = e.add<UiLabel>();
        // Starts disabled, so the enabled() check below shows that the counter switched it on.
        label.set_enabled(false);
        auto& counter = e.add<FPSCounter>();
        // Tests false once the entity is gone. In those cases label and counter refer to removed
        // components, so they are read only when c.kept holds.
        EntityRef ref(&e);
        w.activate_new(e);
        // 40 frames of 0.02 s make 0.8 s of game time, at a rate of 50.
        for (int i = 0; i < 40; ++i) w.frame(1.0f / 50);
        EXPECT_EQ(static_cast<bool>(ref), c.kept);
        if (c.kept) {
            EXPECT_EQ(counter.FramesPerSec, 50);
            EXPECT_EQ(label.text, "FPS:50");
            EXPECT_TRUE(label.enabled());
        }
        // Even without a settings file, the counter's removal must log no error.
        EXPECT_TRUE(cap.errors.empty());
    }
}

}  // namespace
}  // namespace recess::test
