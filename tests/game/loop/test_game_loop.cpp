// The game loop on the shipped content: first screen, shop, fighters, pause, win, defeat, and
// the store's coin and level keys as a run of play leaves them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <regex>

#include "engine/app/app.h"
#include "engine/audio/audio_service.h"
#include "engine/core/app_events.h"
#include "engine/core/schema.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/input/input_source.h"
#include "engine/platform/ads/ad_platform.h"
#include "engine/platform/ads/ad_views.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_event_service.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_push_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_slider.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/menu_bot.h"
#include "game/autoplay/taps.h"
#include "game/body/health_system.h"
#include "game/camera/camera.h"
#include "game/economy/coin_feedback.h"
#include "game/economy/shop.h"
#include "game/enemies/enemy_ai.h"
#include "game/frame/global_game_settings.h"
#include "game/frame/health_bars.h"
#include "game/frame/progress_keys.h"
#include "game/game.h"
#include "game/input/input_manager.h"
#include "game/menus/menus.h"
#include "game/screens/ui_fader.h"
#include "game/screens/ui_manager.h"
#include "tests/frame_step.h"

namespace recess {
namespace {

using test::kDt;

bool has_op(const TypeInfo* t, const std::string& op) {
    for (; t; t = t->base)
        if (t->find_op(op)) return true;
    return false;
}

struct Loop {
    explicit Loop(uint64_t seed = 1, std::string store_path = ":memory:") {
        world = make_game_world(WorldOptions{
            .store_path = std::move(store_path), .seed = seed, .log_to_stderr = false});
        log = std::make_unique<LogCapture>(world->log());
    }
    void load(const char* scene = "LEVEL 1") {
        ASSERT_TRUE(world->load_scene_now(scene));
        run(0.1);
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5); ++i) world->frame(kDt);
    }
    bool shown(const char* screen) { return screen_shown(*world, screen); }
    std::vector<std::string> visible() {
        std::vector<std::string> out;
        if (UIManager* ui = world->find_first<UIManager>())
            for (auto& s : ui->UIMenus)
                if (Entity* e = s.UI_Gameobject.get(); e && e->active_self())
                    out.push_back(s.UI_Name);
        return out;
    }
    // Taps the button of a shown screen that reads `word`, where it is drawn.
    void tap(const char* screen, const std::string& word) {
        Entity* root = shown_screen(*world, screen);
        ASSERT_TRUE(root) << screen;
        Entity* b = button_with_label(*root, word);
        ASSERT_TRUE(b) << screen << ": " << word;
        tap_button(*world, *b);
    }
    // A screen's own ad comes first; a player closes it once its button shows.
    void close_ad() {
        if (auto* ad = world->find_first<AdInterstitialView>()) {
            run(ad->countdown + 0.5);
            ad->Close();
            run(0.5);
        }
    }
    // A key pressed and let go, as a player's finger would, through the input's own queue.
    void press(Key k) {
        if (!keys)
            keys = &world->service<InputService>()->set_source(std::make_unique<QueueSource>());
        keys->push(InputEvent::key_change(k, true));
        run(0.1);
        keys->push(InputEvent::key_change(k, false));
        run(0.1);
    }
    int get(const char* key) { return world->store().get(key); }
    void set(const char* key, int v) { world->store().set(key, v); }
    int lines_with(const std::string& text) const {
        int n = 0;
        for (const auto& l : log->lines) n += l.find(text) != std::string::npos;
        return n;
    }
    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> log;
    QueueSource* keys = nullptr;
};

TEST(GameLoop, FirstScreenAsksForConsentOnceAndPlayOpensTheHud) {
    Loop g;
    g.load();
    Entity* consent = shown_screen(*g.world, "FarstScren")->find_child("Consent");
    ASSERT_TRUE(consent);
    // The version shown is the one `recess --version` prints.
    Entity* version = shown_screen(*g.world, "FarstScren")->find_descendant("Version");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->get<UiLabel>()->text, std::string("v") + RECESS_VERSION);
    EXPECT_TRUE(consent->active_self());
    g.tap("FarstScren", "ok");
    g.run(0.1);
    EXPECT_FALSE(consent->active_self());
    EXPECT_EQ(g.get("GDPR"), 1);

    // A later start keeps the panel closed.
    g.load();
    EXPECT_FALSE(shown_screen(*g.world, "FarstScren")->find_child("Consent")->active_self());

    g.tap("FarstScren", "play");
    g.run(1.0);
    EXPECT_TRUE(g.shown("HUD"));
    EXPECT_EQ(g.get("redgreen"), 1);
    EXPECT_TRUE(g.log->errors.empty()) << g.log->errors.front();
}

TEST(GameLoop, EveryButtonOfEveryScreenIsBound) {
    Loop g;
    g.load();
    int buttons = 0;
    g.world->each_entity([&](Entity& e) {
        auto* b = e.get<UiPushButton>();
        if (!b) return;
        ++buttons;
        EXPECT_FALSE(b->on_click.empty())
            << e.name() << " under " << (e.parent() ? e.parent()->name() : "");
        for (const UiBinding& binding : b->on_click) {
            Entity* target = binding.target.get();
            ASSERT_TRUE(target) << e.name();
            Behaviour* c = binding.component.empty() ? nullptr : target->get(binding.component);
            ASSERT_TRUE(binding.component.empty() || c) << e.name() << ": " << binding.component;
            if (c) {
                EXPECT_TRUE(has_op(&c->type(), binding.operation))
                    << e.name() << ": " << binding.component << "." << binding.operation;
            }
        }
    });
    EXPECT_GT(buttons, 40);  // the walk saw the screens
}

// Shop entries unlock with the balance, stay bought, and a purchase the balance cannot pay for
// is refused.
TEST(GameLoop, ShopUnlocksByBalanceAndKeepsWhatWasBought) {
    struct Case {
        int best;
        std::vector<int> unlocked;
    };
    for (const Case& c : {Case{1199, {}}, Case{1200, {1}}, Case{15000, {1, 3, 4, 5, 6}}}) {
        SCOPED_TRACE(c.best);
        Loop g;
        g.set("GDPR", 1);
        g.set("Best", c.best);
        g.set("Best2", c.best);
        g.load();
        g.tap("FarstScren", "shop");
        g.run(0.2);
        for (const ShopEntry& e : kShopEntries) {
            const bool want =
                std::find(c.unlocked.begin(), c.unlocked.end(), e.number) != c.unlocked.end();
            EXPECT_EQ(g.get(keys::Alock(e.number).c_str()), want ? e.number : 0) << e.number;
        }
        EXPECT_EQ(g.get("Alock2"), 0);
    }

    // Entry 3 at exactly its price leaves 0; entry 1, unlocked, is then more than the balance.
    Loop g;
    g.set("GDPR", 1);
    g.set("Best", 3300);
    g.set("Best2", 3300);
    g.load();
    g.tap("FarstScren", "shop");
    g.run(0.2);
    Shop* shop = nullptr;
    for (Shop* s : g.world->find_all<Shop>())
        if (s->entity().name() == "Shop") shop = s;
    ASSERT_TRUE(shop);
    shop->Selected3();
    shop->Selected3();  // a second press of the same button charges nothing
    EXPECT_EQ(g.get("Best"), 0);
    EXPECT_EQ(g.get("Best2"), 0);
    EXPECT_EQ(g.get("Selected3"), 3);
    shop->Selected();
    EXPECT_EQ(g.get("Best"), 0);
    EXPECT_EQ(g.get("Selected"), 0);
    EXPECT_EQ(g.lines_with("shop: not enough coins for entry 1"), 1);
    EXPECT_EQ(g.get("Selected2"), 0);

    // Owned on every later load.
    g.load();
    g.tap("FarstScren", "shop");
    g.run(0.2);
    Entity* card = shown_screen(*g.world, "Shop")->find_child("Panel/Card 3");
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->find_child("Owned")->active_self());
    EXPECT_FALSE(card->find_child("Buy")->active_self());
    EXPECT_FALSE(card->find_child("Price")->active_self());
    EXPECT_FALSE(card->find_child("Lock")->active_self());
}

TEST(GameLoop, LevelLocksOpenWithTheLevelNumber) {
    for (auto [num, open] : {std::pair{1, 0}, std::pair{5, 4}, std::pair{12, 7}}) {
        SCOPED_TRACE(num);
        Loop g;
        g.set("GDPR", 1);
        g.set("Num", num);
        g.load();
        g.tap("FarstScren", "levels");
        g.run(0.2);
        Entity* locks = shown_screen(*g.world, "Levels")->find_child("Panel/Locks");
        ASSERT_TRUE(locks);
        int hidden = 0;
        for (int k = 2; k <= 8; ++k)
            hidden += !locks->find_child("Alock" + std::to_string(k))->active_self();
        EXPECT_EQ(hidden, open);
    }
}

// Picking a bought fighter swaps the one in the street, and the pick lasts through the next
// level's reload.
TEST(GameLoop, FightersPanelSwapsTheFighterForTheRun) {
    Loop g;
    g.set("GDPR", 1);
    g.set("Selected", 1);
    g.set("Alock1", 1);
    g.load();
    g.tap("FarstScren", "fighters");
    g.run(0.2);
    Entity* panel = shown_screen(*g.world, "FarstScren")->find_child("Select Character");
    ASSERT_TRUE(panel && panel->active_self());
    // The card of the fighter in use says so on its button instead of offering to pick it.
    auto button_reads = [&](const std::string& fighter) -> std::string {
        for (UiLabel* l : panel->get_all_in_children<UiLabel>())
            if (l->text == fighter && l->entity().parent())
                if (Entity* b = l->entity().parent()->find_child("Pick/Pick Label"))
                    return b->get<UiLabel>()->text;
        return "?";
    };
    EXPECT_EQ(button_reads("ROOKIE"), "IN USE");
    EXPECT_EQ(button_reads("BLAZE"), "PICK");
    Entity* pick = card_button(*panel, "BLAZE", "pick");
    ASSERT_TRUE(pick);
    tap_button(*g.world, *pick);
    g.run(0.1);
    Entity* fighter = g.world->find_with_tag("Player");
    ASSERT_TRUE(fighter);
    EXPECT_EQ(fighter->name(), "Player Blaze");
    EXPECT_EQ(button_reads("ROOKIE"), "PICK");  // the old one can be picked again
    EXPECT_EQ(button_reads("BLAZE"), "IN USE");
    // Pressing the card in use changes nothing.
    Entity* in_use = card_button(*panel, "BLAZE", "in use");
    ASSERT_TRUE(in_use);
    tap_button(*g.world, *in_use);
    g.run(0.1);
    EXPECT_EQ(g.world->find_with_tag("Player"), fighter);
    EXPECT_EQ(g.get("Fighter"), 2);
    EXPECT_EQ(button_reads("BLAZE"), "IN USE");
    g.load();
    EXPECT_EQ(g.world->find_with_tag("Player")->name(), "Player Blaze");
}

// The pause button, Escape and the pad's Start pause the fight; resume gives the time back.
// Losing focus in play pauses too, and stays paused when focus returns.
TEST(GameLoop, PausePausesAndResumeRestores) {
    Loop g;
    g.set("GDPR", 1);
    g.load();
    g.tap("FarstScren", "play");
    g.run(1.0);
    ASSERT_TRUE(g.shown("HUD"));
    g.tap("HUD", "ii");
    g.run(0.1);
    EXPECT_EQ(g.visible(), std::vector<std::string>{"Pause"});
    EXPECT_EQ(g.world->time_scale(), 0);
    const double frozen = g.world->time();
    g.run(1.0);
    EXPECT_EQ(g.world->time(), frozen);
    g.tap("Pause", "resume");
    g.run(1.0);
    EXPECT_TRUE(g.shown("HUD"));
    EXPECT_EQ(g.world->time_scale(), 1);

    // Losing focus pauses too; resuming always gives 1.
    g.world->set_time_scale(0.3f);
    report_focus(*g.world, false);
    EXPECT_TRUE(g.shown("Pause"));
    EXPECT_EQ(g.world->time_scale(), 0);
    report_focus(*g.world, true);
    g.run(0.5);
    EXPECT_TRUE(g.shown("Pause"));  // a phone call never costs a life
    g.tap("Pause", "resume");
    EXPECT_EQ(g.world->time_scale(), 1);

    // On the first screen there is nothing to pause.
    g.load();
    report_focus(*g.world, false);
    EXPECT_TRUE(g.shown("FarstScren"));
    EXPECT_EQ(g.world->time_scale(), 1);
}

// A pause taken in the slow motion of a knockout: the slow motion's end never runs the game
// under the pause screen, resuming gives full speed whether the slow motion ended meanwhile or
// not, and nothing of it reaches the next level.
TEST(GameLoop, APauseInSlowMotionResumesAtFullSpeedHereAndInTheNextLevel) {
    struct Case {
        const char* what;
        double paused_for;  // the slow motion lasts 1 s of real time
    };
    for (const Case& c : {Case{"resumed while still slow", 0.3}, Case{"slow motion ended", 2.0}}) {
        SCOPED_TRACE(c.what);
        Loop g;
        g.set("GDPR", 1);
        g.load();
        g.tap("FarstScren", "play");
        g.run(1.0);
        g.close_ad();
        ASSERT_TRUE(main_camera_slow_motion(*g.world, 1.0f));
        EXPECT_FLOAT_EQ(g.world->time_scale(), 0.2f);
        g.tap("HUD", "ii");
        g.run(c.paused_for);
        EXPECT_TRUE(g.shown("Pause"));
        EXPECT_EQ(g.world->time_scale(), 0);
        g.tap("Pause", "resume");
        EXPECT_EQ(g.world->time_scale(), 1);
        g.run(2.0);
        EXPECT_EQ(g.world->time_scale(), 1);

        g.load();  // the next level
        g.tap("FarstScren", "play");
        g.run(1.0);
        g.close_ad();
        g.tap("HUD", "ii");
        g.run(0.1);
        g.tap("Pause", "resume");
        EXPECT_EQ(g.world->time_scale(), 1);
    }
}

TEST(GameLoop, RestartFromPauseWaitsForNoPauseAndReloads) {
    Loop g;
    g.set("GDPR", 1);
    g.load();
    g.tap("FarstScren", "play");
    g.run(1.0);
    g.tap("HUD", "ii");
    g.run(0.1);
    g.tap("Pause", "restart");
    g.run(1.5);
    EXPECT_TRUE(g.shown("HUD"));  // straight back into the fight
    EXPECT_FALSE(g.shown("FarstScren"));
    EXPECT_EQ(g.world->time_scale(), 1);
}

// Straight back into the fight after a restart, the enemy's bar shows nothing or an enemy of
// the street by its name, from the first frame drawn: never a full bar without a name.
TEST(GameLoop, ARestartStraightIntoPlayNamesTheEnemyItsBarShows) {
    Loop g;
    g.set("GDPR", 1);
    g.load();
    g.tap("FarstScren", "play");
    g.run(1.0);
    g.tap("HUD", "ii");
    g.run(0.1);
    g.tap("Pause", "restart");
    int named = 0;
    for (int i = 0; i < 120; ++i) {
        g.world->frame(kDt);
        UIHUDHealthBar* bar = nullptr;
        for (UIHUDHealthBar* b : g.world->find_all<UIHUDHealthBar>())
            if (!b->isPlayer) bar = b;
        if (!bar || !bar->HpSlider || !bar->HpSlider->entity().active_in_hierarchy()) continue;
        ASSERT_TRUE(bar->nameField);
        const std::string name = bar->nameField->text;
        std::vector<std::string> street;
        for (EnemyAI* ai : g.world->find_all<EnemyAI>()) street.push_back(ai->enemyName);
        EXPECT_NE(std::find(street.begin(), street.end(), name), street.end())
            << "frame " << i << ": the bar reads '" << name << "'";
        ++named;
    }
    EXPECT_TRUE(g.shown("HUD"));
    EXPECT_GT(named, 0) << "the bar showed an enemy of the new street";
}

// A scene change asked for while paused waits until the game runs again.
TEST(GameLoop, ASceneChangeWhilePausedWaits) {
    Loop g;
    g.set("GDPR", 1);
    g.load();
    Entity* win = nullptr;
    for (auto& s : g.world->find_first<UIManager>()->UIMenus)
        if (s.UI_Name == "Win") win = s.UI_Gameobject.get();
    ASSERT_TRUE(win);
    g.world->find_first<UIManager>()->ShowMenu("Win");
    g.run(0.2);
    g.world->set_time_scale(0);
    win->get<Win>()->Next();
    win->get<Win>()->Next();  // a second press changes nothing
    g.run(3.0);
    EXPECT_TRUE(g.shown("Win"));
    EXPECT_EQ(g.get("Num"), 2);
    EXPECT_EQ(g.get("cash"), 5738);
    g.world->set_time_scale(1);
    g.run(1.2);
    EXPECT_TRUE(g.shown("FarstScren"));
    EXPECT_EQ(g.get("Num"), 2);
    EXPECT_EQ(g.get("cash"), 5738);
}

TEST(GameLoop, GameOverWithNoLevelListRestartsTheScene) {
    Loop g;
    g.set("GDPR", 1);
    g.load();
    g.world->find_first<UIManager>()->ShowMenu("GameOver");
    g.run(1.0);
    Entity* over = shown_screen(*g.world, "GameOver");
    ASSERT_TRUE(over);
    EXPECT_EQ(over->find_child("Subtext")->get<UiLabel>()->text, "Press any key to restart");
    g.tap("GameOver", "restart");
    g.tap("GameOver", "restart");
    g.run(1.2);
    EXPECT_TRUE(g.shown("HUD"));
    EXPECT_EQ(g.world->scene_name(), "LEVEL 1");
}

// The touch controls follow the device: a key press in the middle of play hides them, a touch
// brings them back.
TEST(GameLoop, TouchControlsFollowTheDeviceInPlay) {
    Loop g;
    g.set("GDPR", 1);
    g.load();
    g.tap("FarstScren", "play");
    g.run(1.0);
    EXPECT_TRUE(g.shown("TouchScreenControls"));
    InputManager* input = g.world->find_first<InputManager>();
    input->inputType = INPUTTYPE::KEYBOARD;
    g.run(0.1);
    EXPECT_FALSE(g.shown("TouchScreenControls"));
    input->inputType = INPUTTYPE::TOUCHSCREEN;
    g.run(0.1);
    EXPECT_TRUE(g.shown("TouchScreenControls"));
}

// The sound toggle silences everything and stays off through a reload.
TEST(GameLoop, SoundOffSilencesTheGameForTheRun) {
    Loop g;
    g.set("GDPR", 1);
    g.load();
    g.tap("FarstScren", "settings");
    g.run(0.2);
    g.tap("SETTINGS", "on");  // the button that shows sound is on turns it off
    auto* audio = g.world->service<AudioService>();
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->group_volume("Master"), 0);
    g.load();
    g.tap("FarstScren", "settings");
    g.run(0.2);
    Entity* row = shown_screen(*g.world, "SETTINGS")->find_child("Panel/Sound Row");
    EXPECT_TRUE(row->find_child("Sound On")->active_self());
    EXPECT_FALSE(row->find_child("Sound Off")->active_self());
    EXPECT_EQ(audio->group_volume("Master"), 0);
    g.tap("SETTINGS", "off");
    EXPECT_EQ(audio->group_volume("Master"), 1);
}

// The sound setting and the picked fighter are kept with the progress: the next launch on the
// same save starts silent with the same fighter, until the save no longer owns that fighter.
TEST(GameLoop, SoundAndThePickedFighterAreRememberedOnTheNextLaunch) {
    const std::string path =
        ::testing::TempDir() + "recess-choices-" + std::to_string(::getpid()) + ".db";
    std::remove(path.c_str());
    {
        Loop g(1, path);
        g.set("GDPR", 1);
        g.set("Selected", 1);
        g.set("Alock1", 1);
        g.load();
        g.tap("FarstScren", "settings");
        g.run(0.2);
        g.tap("SETTINGS", "on");  // turns the sound off
        g.world->find_first<UIManager>()->ShowMenu("FarstScren");
        g.run(0.2);
        g.tap("FarstScren", "fighters");
        g.run(0.2);
        Entity* panel = shown_screen(*g.world, "FarstScren")->find_child("Select Character");
        ASSERT_TRUE(panel);
        Entity* pick = card_button(*panel, "BLAZE", "pick");
        ASSERT_TRUE(pick);
        tap_button(*g.world, *pick);
        g.run(0.1);
        ASSERT_EQ(g.world->find_with_tag("Player")->name(), "Player Blaze");
    }
    struct Launch {
        const char* what;
        bool owned;
        const char* fighter;
    };
    for (const Launch& l : {Launch{"still owned", true, "Player Blaze"},
                            Launch{"no longer owned", false, "Player"}}) {
        SCOPED_TRACE(l.what);
        Loop g(1, path);
        if (!l.owned) g.set("Selected", 0);
        g.load();
        EXPECT_EQ(g.world->find_with_tag("Player")->name(), l.fighter);
        EXPECT_EQ(g.world->service<AudioService>()->group_volume("Master"), 0);
        g.tap("FarstScren", "settings");
        g.run(0.2);
        Entity* row = shown_screen(*g.world, "SETTINGS")->find_child("Panel/Sound Row");
        EXPECT_TRUE(row->find_child("Sound On")->active_self()) << "the button that undoes it";
        EXPECT_FALSE(row->find_child("Sound Off")->active_self());
    }
    std::remove(path.c_str());
}

// Every coin label reads right on the first frame its screen is drawn: after launch, in the
// shop after a purchase, on the HUD at play, after a defeated enemy, after a death and after
// the win screen's NEXT. The coin boxes tell "Earned" ("cash") from the balance ("Best").
TEST(GameLoop, CoinLabelsAreRightOnTheFirstFrameOfEveryScreen) {
    Loop g;
    g.set("GDPR", 1);
    g.set("cash", 5738);
    g.set("Best", 1500);
    g.set("Best2", 1500);
    auto text = [&](const char* screen, const char* path) -> std::string {
        Entity* root = shown_screen(*g.world, screen);
        Entity* e = root ? root->find_child(path) : nullptr;
        UiLabel* l = e ? e->get<UiLabel>() : nullptr;
        return l ? l->text : "(no " + std::string(screen) + "/" + path + ")";
    };
    auto first_screen_reads = [&](const std::string& earned, const std::string& balance) {
        EXPECT_EQ(text("FarstScren", "Coins/Coin Label"), earned);
        EXPECT_EQ(text("FarstScren", "Coins/Coin Caption"), "EARNED");
        EXPECT_EQ(text("FarstScren", "Balance Label"), "Balance " + balance);
    };
    auto hud_reads = [&](const std::string& earned, const std::string& balance) {
        EXPECT_EQ(text("HUD", "Coins/Coin Label"), balance);
        EXPECT_EQ(text("HUD", "Coins/Coin Caption"), "BALANCE");
        EXPECT_EQ(text("HUD", "Earned Label"), "Earned in all " + earned);
    };
    // Frames until the reload's first screen is up, then the check on that very frame.
    auto first_frame_after_reload = [&](auto check) {
        UIManager* before = g.world->find_first<UIManager>();
        for (int i = 0; i < 600; ++i) {
            g.world->frame(kDt);
            UIManager* now = g.world->find_first<UIManager>();
            if (now && now != before && (g.shown("FarstScren") || g.shown("HUD"))) {
                check();
                return;
            }
        }
        ADD_FAILURE() << "no reload";
    };

    ASSERT_TRUE(g.world->load_scene_now("LEVEL 1"));
    g.world->frame(kDt);
    {
        SCOPED_TRACE("launch");
        first_screen_reads("5K.7", "1K.5");
    }
    g.tap("FarstScren", "shop");
    EXPECT_EQ(text("Shop", "Panel/Balance"), "Balance 1K.5");
    EXPECT_EQ(text("Shop", "Panel/Earned"), "Earned in all 5K.7");
    Shop* shop = nullptr;
    for (Shop* s : g.world->find_all<Shop>())
        if (s->entity().name() == "Shop") shop = s;
    ASSERT_TRUE(shop);
    shop->Selected();  // entry 1, 1200
    g.world->frame(kDt);
    {
        SCOPED_TRACE("purchase");
        EXPECT_EQ(text("Shop", "Panel/Balance"), "Balance 300");
    }
    g.tap("Shop", "back");
    {
        SCOPED_TRACE("back from the shop");
        first_screen_reads("5K.7", "300");
    }
    g.tap("FarstScren", "play");
    {
        SCOPED_TRACE("play");
        hud_reads("5K.7", "300");
    }
    g.run(0.5);
    g.close_ad();

    // A defeat: "+N" over the enemy, where it is drawn, and the burst at the coin box.
    Entity* enemy = g.world->find_with_tag("Enemy");
    ASSERT_TRUE(enemy);
    auto* ai = enemy->get<EnemyAI>();
    ASSERT_TRUE(ai && ai->point > 0);
    const int point = ai->point;
    // Beside the fighter, so it is in the picture.
    enemy->set_position(g.world->find_with_tag("Player")->position() + Vec3{2.5f, 0, 0});
    g.world->frame(kDt);
    enemy->get<HealthSystem>()->SubstractHealth(100000);
    g.world->frame(kDt);
    const std::optional<Vec2> drawn_at = viewport_point(*g.world, enemy->position());
    auto* feedback = g.world->find_first<CoinGainFeedback>();
    ASSERT_TRUE(feedback);
    EXPECT_EQ(feedback->shown(), 1);
    Entity* gain = shown_screen(*g.world, "HUD")->find_child("Coin Gains/Coin Gain 1");
    ASSERT_TRUE(gain && gain->active_self());
    EXPECT_EQ(gain->get<UiLabel>()->text, "+" + std::to_string(point));
    ASSERT_TRUE(drawn_at);
    const Vec2 anchor = gain->get<UiRect>()->anchor_min;
    EXPECT_NEAR(anchor.x, drawn_at->x, 0.05) << "over the enemy, not at a fixed place";
    EXPECT_GT(anchor.y, drawn_at->y) << "above its feet";
    EXPECT_TRUE(shown_screen(*g.world, "HUD")->find_child("Coins/Burst Coin 1")->active_self());
    hud_reads("5K.7", std::to_string(300 + point));
    g.run(1.0);
    EXPECT_FALSE(gain->active_self()) << "the number fades and goes";
    EXPECT_FALSE(shown_screen(*g.world, "HUD")->find_child("Coins/Burst Coin 1")->active_self());

    // A death, and whatever screen the restart brings.
    g.world->find_with_tag("Player")->get<HealthSystem>()->SubstractHealth(100000);
    for (int i = 0; i < 600 && !g.shown("GameOver"); ++i) g.world->frame(kDt);
    ASSERT_TRUE(g.shown("GameOver"));
    g.run(1.5);
    g.tap("GameOver", "restart");
    // After a reload the restart or NEXT brings the HUD or the first screen: either reads right.
    auto reload_reads = [&](const char* when, const std::string& cash) {
        first_frame_after_reload([&] {
            SCOPED_TRACE(when);
            const std::string balance = std::to_string(300 + point - 20);
            if (g.shown("HUD"))
                hud_reads(cash, balance);
            else
                first_screen_reads(cash, balance);
        });
    };
    reload_reads("after a death", "5K.7");

    // The win screen's NEXT.
    g.run(0.5);
    g.close_ad();
    g.world->find_first<UIManager>()->ShowMenu("Win");
    g.run(1.2);
    g.close_ad();
    g.tap("Win", "next");
    reload_reads("after NEXT", "11K.4");
}

// Network 4's banner on the first screen: clear of the level label, the coins and the menu, and
// gone while the consent question or the fighters panel lies over the screen.
TEST(GameLoop, TheFirstScreensBannerCoversNothingAndGivesWayToItsPanels) {
    Loop g;
    g.load();
    g.run(3.0);
    auto banner_up = [&] {
        auto* view = g.world->find_first<AdBannerView>();
        return view && view->entity().active_in_hierarchy();
    };
    EXPECT_FALSE(banner_up()) << "not over the consent question";
    g.tap("FarstScren", "ok");
    g.run(0.5);
    ASSERT_TRUE(banner_up());
    auto box = [&](Entity* e) {
        UiPlacement place;
        EXPECT_TRUE(e && ui_placement(*e, ui_events(*g.world)->screen_size(), place));
        float x, y, w, h;
        place.screen_bounds(x, y, w, h);
        return std::array<float, 4>{x, y, x + w, y + h};
    };
    const auto strip = box(&g.world->find_first<AdBannerView>()->strip.get()->entity());
    Entity* first = shown_screen(*g.world, "FarstScren");
    for (const char* name : {"First Screen Level Label", "Coins", "Balance Label", "Play Button",
                             "Shop Button", "Settings Button", "Controls Hint"}) {
        const auto b = box(first->find_descendant(name));
        const bool apart =
            b[2] <= strip[0] || strip[2] <= b[0] || b[3] <= strip[1] || strip[3] <= b[1];
        EXPECT_TRUE(apart) << name;
    }
    g.tap("FarstScren", "fighters");
    g.run(0.2);
    EXPECT_FALSE(banner_up()) << "not over the fighters";
    g.tap("FarstScren", "back");
    g.run(0.2);
    EXPECT_TRUE(banner_up());
}

// A house ad's call-to-action opens what the ad shows, or is not drawn: the course's opens the
// course from anywhere, the shop's opens the shop from the first screen but is left out over a
// fight, and an ad with nothing to open has no button.
TEST(GameLoop, AHouseAdsButtonOpensWhatItShowsOrIsNotDrawn) {
    Loop g;
    g.set("GDPR", 1);
    g.load();
    AdPlatform& platform = AdPlatform::get(*g.world);
    // Network n's first ad is house ad n: 1 the shop's, 2 the course's, 3 one with no link.
    auto show = [&](int network) -> AdInterstitialView* {
        EXPECT_TRUE(platform.present(network, {}));
        g.run(0.1);
        return g.world->find_first<AdInterstitialView>();
    };
    auto drawn = [](AdInterstitialView* ad) {
        return ad && ad->action_button.get() && ad->action_button.get()->active_self();
    };

    AdInterstitialView* shop_ad = show(1);
    ASSERT_TRUE(shop_ad);
    EXPECT_EQ(shop_ad->action.get()->text, "SHOP");
    ASSERT_TRUE(drawn(shop_ad)) << "from the first screen the shop can open";
    tap_button(*g.world, *shop_ad->action_button.get());
    g.run(0.2);
    EXPECT_FALSE(platform.covered()) << "the ad makes way at once";
    EXPECT_TRUE(g.shown("Shop"));

    g.tap("Shop", "back");
    g.tap("FarstScren", "play");
    g.run(0.5);
    g.close_ad();
    ASSERT_TRUE(g.shown("HUD"));
    AdInterstitialView* fight_ad = show(3);
    ASSERT_TRUE(fight_ad);
    EXPECT_FALSE(drawn(fight_ad)) << "nothing to open";
    g.close_ad();
    // Network 4's banner took the purse's ad; its first interstitial is the shop's.
    AdInterstitialView* shop_over_fight = show(4);
    ASSERT_TRUE(shop_over_fight);
    EXPECT_EQ(shop_over_fight->action.get()->text, "SHOP");
    EXPECT_FALSE(drawn(shop_over_fight)) << "the shop never opens over a fight";
    g.close_ad();

    AdInterstitialView* course_ad = show(2);
    ASSERT_TRUE(course_ad);
    EXPECT_EQ(course_ad->action.get()->text, "RUN");
    ASSERT_TRUE(drawn(course_ad)) << "a level opens from a fight too";
    tap_button(*g.world, *course_ad->action_button.get());
    g.run(0.5);
    EXPECT_FALSE(platform.covered());
    EXPECT_EQ(g.world->scene_name(), "COURSE 1");
    EXPECT_EQ(g.world->time_scale(), 1) << "the ad's pause is over";
}

// From the boot scene the bot plays on, level after level, and dies once on purpose; the store
// ends as the coin rules add up: every win's NEXT pays 5738 into "cash" and one level, every
// defeated enemy its coins into the balance, the death costs 20, purchases their price.
TEST(GameLoop, TheBotPlaysLevelAfterLevelAndTheCoinsAddUp) {
    Loop g(7);
    ASSERT_TRUE(g.world->load_scene_now("boot"));
    start_autoplay(*g.world);
    MenuBot* bot = g.world->find_first<MenuBot>();
    ASSERT_TRUE(bot);
    bool killed = false;
    while (bot->wins < 3 && g.world->time() < 900) {
        g.world->frame(kDt);
        // Once in the second level, the fighter falls to a scripted blow.
        if (!killed && bot->wins == 1 && g.shown("HUD") && g.world->time() > 0)
            if (Entity* p = g.world->find_with_tag("Player");
                p && g.world->find_with_tag("Enemy")) {
                if (auto* h = p->get<HealthSystem>(); h && h->CurrentHp > 0) {
                    h->SubstractHealth(10000);
                    killed = true;
                }
            }
    }
    g.run(4.0);  // past the third NEXT
    ASSERT_EQ(bot->wins, 3);
    EXPECT_EQ(bot->defeats, 1);
    int earned = 0;
    const std::regex coins("defeated: \\+(\\d+) coins");
    for (const auto& l : g.log->lines) {
        std::smatch m;
        if (std::regex_search(l, m, coins)) earned += std::stoi(m[1]);
    }
    int spent = 0;
    const std::regex bought("bought \\w+ for (\\d+)");
    for (const auto& l : g.log->lines) {
        std::smatch m;
        if (std::regex_search(l, m, bought)) spent += std::stoi(m[1]);
    }
    EXPECT_EQ(g.get("Num"), 4);
    EXPECT_EQ(g.get("cash"), 3 * 5738);
    EXPECT_EQ(g.get("Best"), earned - 20 - spent);
    EXPECT_EQ(g.get("Best2"), g.get("Best"));
    EXPECT_EQ(g.lines_with("pressed restart on the game-over screen"), 1);
    EXPECT_TRUE(g.log->errors.empty()) << g.log->errors.front();
}

}  // namespace
}  // namespace recess

namespace recess {
namespace {

// With keys or a pad the selected button wears a frame; by touch there is none.
TEST(GameLoop, TheSelectedButtonIsFramedForKeysAndPads) {
    Loop g;
    g.set("GDPR", 1);
    g.load();
    InputManager* input = g.world->find_first<InputManager>();
    Entity* play = button_with_label(*shown_screen(*g.world, "FarstScren"), "play");
    ASSERT_TRUE(input && play);
    ui_set_selected(*g.world, play);
    Entity* frame = g.world->find("Selection Frame");
    ASSERT_TRUE(frame);
    input->inputType = INPUTTYPE::KEYBOARD;
    g.run(0.1);
    EXPECT_EQ(frame->parent(), play);
    for (Entity* bar : frame->children()) EXPECT_TRUE(bar->active_in_hierarchy()) << bar->name();
    input->inputType = INPUTTYPE::TOUCHSCREEN;
    g.run(0.1);
    for (Entity* bar : frame->children()) EXPECT_FALSE(bar->active_in_hierarchy()) << bar->name();
}

}  // namespace
}  // namespace recess

namespace recess {
namespace {

// Every button a screen shows takes a tap at its middle: nothing drawn over it catches it.
TEST(GameLoop, EveryShownButtonTakesATapAtItsMiddle) {
    Loop g;
    g.set("GDPR", 1);
    g.set("Best", 30000);  // nothing locked: a lock is meant to cover its button
    g.set("Num", 8);
    g.load();
    UIManager* ui = g.world->find_first<UIManager>();
    UiEventService* events = ui_events(*g.world);
    ASSERT_TRUE(ui && events);
    auto check = [&](Entity& root) {
        for (UiPushButton* b : root.get_all_in_children<UiPushButton>()) {
            if (!b->usable()) continue;
            UiPlacement place;
            ASSERT_TRUE(ui_placement(b->entity(), events->screen_size(), place));
            Entity* got = events->receiver_at(place.to_screen(place.local.center()));
            EXPECT_EQ(got, &b->entity()) << root.name() << ": " << b->entity().name()
                                         << " is under " << (got ? got->name() : "nothing");
        }
    };
    for (const char* name : {"FarstScren", "HUD", "Shop", "ShopCaractersFeatures", "SETTINGS",
                             "Pause", "Levels", "Win", "GameOver", "LevelComplete"}) {
        SCOPED_TRACE(name);
        ui->ShowMenu(name);
        g.run(1.0);
        g.close_ad();
        if (Entity* root = shown_screen(*g.world, name)) check(*root);
    }
    ui->ShowMenu("FarstScren");
    g.run(1.0);
    Entity* panel = shown_screen(*g.world, "FarstScren")->find_child("Select Character");
    panel->set_active(true);
    g.run(0.2);
    check(*panel);
}

}  // namespace
}  // namespace recess

namespace recess {
namespace {

// Escape in a fight opens the pause screen and closes it again; the pad's Start does the same.
TEST(GameLoop, EscapeAndStartPauseAndResume) {
    for (Key key : {Key::Escape, Key::PadStart}) {
        Loop g;
        g.set("GDPR", 1);
        g.load();
        g.tap("FarstScren", "play");
        g.run(1.0);
        g.close_ad();
        ASSERT_TRUE(g.shown("HUD"));
        g.press(key);
        EXPECT_TRUE(g.shown("Pause")) << key_name(key);
        EXPECT_EQ(g.world->time_scale(), 0);
        // and clear to see: no fade holds the overlay over it
        UiPicture* overlay = g.world->find_first<UIFader>()->img.get();
        EXPECT_TRUE(!overlay->enabled() || overlay->color.a == 0);
        g.press(key);
        EXPECT_TRUE(g.shown("HUD")) << key_name(key);
        EXPECT_EQ(g.world->time_scale(), 1);
    }
}

// An ad over the game keeps the screens behind it from the keys: the back key neither pauses
// nor resumes the game under it, and once the ad may be closed it closes the ad alone.
TEST(GameLoop, KeysUnderAnAdReachOnlyTheAd) {
    for (Key key : {Key::Escape, Key::PadB}) {
        Loop g;
        g.set("GDPR", 1);
        g.set(kAdsLaunchedKey, 1);  // a later launch: an ad comes with the first play
        g.load();
        g.run(4.0);  // the first network has an ad ready
        g.tap("FarstScren", "play");
        g.run(0.5);
        auto* ad = g.world->find_first<AdInterstitialView>();
        ASSERT_TRUE(ad);
        ASSERT_FALSE(ad->closable());
        g.press(Key::Escape);
        g.press(Key::Return);  // would resume a pause screen opened behind the ad
        EXPECT_FALSE(g.shown("Pause")) << key_name(key);
        EXPECT_EQ(g.world->time_scale(), 0);
        EXPECT_EQ(g.world->find_first<AdInterstitialView>(), ad);

        g.run(ad->countdown + 0.2);
        g.press(key);
        EXPECT_EQ(g.world->find_first<AdInterstitialView>(), nullptr) << key_name(key);
        EXPECT_TRUE(g.shown("HUD")) << key_name(key);
        EXPECT_FALSE(g.shown("Pause")) << key_name(key);
        EXPECT_EQ(g.world->time_scale(), 1);
    }
}

}  // namespace
}  // namespace recess

namespace recess {
namespace {

// The level list fills the run's record with its entries and loads the one tapped.
TEST(GameLoop, ALevelEntryLoadsItsScene) {
    Loop g;
    g.set("GDPR", 1);
    g.set("Num", 2);  // the practice yard's lock is open
    g.load();
    g.tap("FarstScren", "levels");
    g.run(0.5);
    const auto& record = g.world->global<GlobalGameSettings>();
    ASSERT_EQ(record.LevelData.size(), 8u);
    EXPECT_EQ(record.LevelData[1].sceneToLoad, "PRACTICE");
    g.tap("Levels", "practice");
    g.tap("Levels", "practice");  // a second tap loads nothing more
    g.run(1.5);
    EXPECT_EQ(g.world->scene_name(), "PRACTICE");
    EXPECT_EQ(record.currentLevelId, 1);
    EXPECT_TRUE(g.log->errors.empty()) << g.log->errors.front();
}

}  // namespace
}  // namespace recess

namespace recess {
namespace {

// The game-over screen takes no press while the fight's last punches may still be landing:
// its line is blank and its button greyed until then, and a press just before the moment
// does nothing while one just after it restarts.
TEST(GameLoop, GameOverWaitsAMomentBeforeItTakesAPress) {
    struct Case {
        double shown_for;
        bool restarts;
    };
    for (const Case& c : {Case{0.7, false}, Case{0.9, true}}) {
        SCOPED_TRACE(c.shown_for);
        Loop g;
        g.set("GDPR", 1);
        g.load();
        g.tap("FarstScren", "play");
        g.run(1.0);
        g.close_ad();
        g.world->find_first<UIManager>()->ShowMenu("GameOver");
        Entity* over = shown_screen(*g.world, "GameOver");
        ASSERT_TRUE(over);
        auto* line = over->find_child("Subtext")->get<UiLabel>();
        auto* button = over->find_child("Restart Button")->get<UiPushButton>();
        g.run(c.shown_for - 0.02);
        EXPECT_EQ(line->text.empty(), !c.restarts);
        EXPECT_EQ(button->interactable, c.restarts);
        g.press(Key::Return);
        g.run(1.5);
        EXPECT_EQ(g.shown("GameOver"), !c.restarts);
        EXPECT_EQ(g.shown("HUD"), c.restarts);
        if (!c.restarts) {
            EXPECT_EQ(line->text, "Press any key to restart");  // ready now, and it says so
            EXPECT_TRUE(button->interactable);
        }
    }
}

// RESTART plays again the level the player was in, straight into play, whichever way the
// level was opened: not the first screen, not another level of the list.
TEST(GameLoop, RestartReplaysTheLevelThePlayerWasIn) {
    struct Case {
        const char* what;
        const char* scene;
        int num;
        const char* entry;  // opened from the level list; null: PLAY on the scene's first screen
        bool levels_seen;   // the level list was opened (and closed) before PLAY
    };
    const Case cases[] = {
        {"street level 3", "LEVEL 1", 3, nullptr, false},
        {"street level 3 after the level list", "LEVEL 1", 3, nullptr, true},
        {"the course", "COURSE 1", 3, "red light", false},
        {"the course from its own first screen", "COURSE 1", 3, nullptr, false},
        {"the practice yard", "PRACTICE", 3, "practice", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loop g;
        g.set("GDPR", 1);
        g.set("Num", c.num);
        g.load(c.entry ? "LEVEL 1" : c.scene);
        if (c.entry || c.levels_seen) {
            g.tap("FarstScren", "levels");
            g.run(0.5);
        }
        if (c.entry) {
            g.tap("Levels", c.entry);
            g.run(1.5);
            ASSERT_EQ(g.world->scene_name(), c.scene);
        } else if (c.levels_seen) {
            g.tap("Levels", "back");
            g.run(0.5);
        }
        if (g.shown("FarstScren")) g.tap("FarstScren", "play");
        g.run(1.0);
        g.close_ad();
        ASSERT_TRUE(g.shown("HUD"));
        const int level_id = g.world->global<GlobalGameSettings>().currentLevelId;
        g.world->find_first<UIManager>()->ShowMenu("GameOver");
        g.run(1.0);
        g.tap("GameOver", "restart");
        g.run(1.5);
        EXPECT_EQ(g.world->scene_name(), c.scene);
        EXPECT_TRUE(g.shown("HUD"));
        EXPECT_FALSE(g.shown("FarstScren"));
        EXPECT_FALSE(g.shown("GameOver"));
        EXPECT_EQ(g.get("Num"), c.num);
        if (std::string(c.scene) == "COURSE 1") {
            EXPECT_EQ(g.get("redgreen"), 1);  // the runners go at once
        }
        EXPECT_EQ(g.world->global<GlobalGameSettings>().currentLevelId, level_id);
        EXPECT_TRUE(g.log->errors.empty()) << g.log->errors.front();
        // and the next first screen is a first screen again
        g.load("LEVEL 1");
        EXPECT_TRUE(g.shown("FarstScren"));
    }
}

// The level-complete screen goes on along the level list: the street's entries in order, the
// course's after the course's; with no level after this one (the last entry, an id out of the
// list) a press plays this level again, straight into play, instead of doing nothing.
TEST(GameLoop, LevelCompleteGoesOnAlongTheListOrPlaysAgain) {
    struct Case {
        int id;
        const char* scene;  // loaded next
        int id_after;
        const char* line;
    };
    const Case cases[] = {
        {0, "LEVEL 1", 3, "Press any key to continue"},    // the street, then the docks
        {2, "COURSE 1", 4, "Press any key to continue"},   // the course, then its second run
        {7, "LEVEL 1", 7, "Press any key to play again"},  // the last entry
        // Out of the list: the street again, as its own first entry.
        {12, "LEVEL 1", 0, "Press any key to play again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Loop g;
        g.set("GDPR", 1);
        g.load();
        g.tap("FarstScren", "levels");
        g.run(0.5);
        g.world->global<GlobalGameSettings>().currentLevelId = c.id;
        g.world->find_first<UIManager>()->ShowMenu("LevelComplete");
        g.run(1.0);
        Entity* done = shown_screen(*g.world, "LevelComplete");
        ASSERT_TRUE(done);
        EXPECT_EQ(done->find_child("Subtext")->get<UiLabel>()->text, c.line);
        g.press(Key::Return);
        g.run(1.5);
        EXPECT_EQ(g.world->scene_name(), c.scene);
        EXPECT_FALSE(g.shown("LevelComplete"));
        EXPECT_EQ(g.world->global<GlobalGameSettings>().currentLevelId, c.id_after);
    }
}

}  // namespace
}  // namespace recess
