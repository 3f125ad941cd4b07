// End to end: the course scene headless on the game's real content, through its screens.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_service.h"
#include "engine/render/sky.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_event_service.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/fighter_bot.h"
#include "game/autoplay/menu_bot.h"
#include "game/course/course_hud.h"
#include "game/course/timer.h"
#include "game/frame/assist.h"
#include "game/frame/progress_keys.h"
#include "game/game.h"
#include "game/input/input_manager.h"
#include "game/player/player_combat.h"
#include "game/screens/screen_names.h"
#include "game/screens/ui_manager.h"

namespace recess::test {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr const char* kCourse = "COURSE 1";

struct Game {
    explicit Game(uint64_t seed = 1) {
        world = make_game_world(WorldOptions{.seed = seed, .log_to_stderr = false});
        log = std::make_unique<LogCapture>(world->log());
        world->store().set("GDPR", 1);  // consent was answered on an earlier launch
    }
    bool load(const char* scene) { return world->load_scene_now(scene); }
    // Keys pressed and let go, or held, as a player's fingers would.
    QueueSource& keys() {
        if (!queue)
            queue = &world->service<InputService>()->set_source(std::make_unique<QueueSource>());
        return *queue;
    }
    void press(Key k) {
        keys().push(InputEvent::key_change(k, true));
        frames(1);
        keys().push(InputEvent::key_change(k, false));
        frames(1);
    }
    // A finger on the middle of the drawn object named `name`.
    void tap(const char* name) {
        Entity* e = world->find(name);
        UiPlacement place;
        UiEventService* events = ui_events(*world);
        ASSERT_TRUE(e && events && ui_placement(*e, events->screen_size(), place)) << name;
        const Vec2 at = place.to_screen(place.local.center());
        keys().push(InputEvent::touch_change(3, TouchPhase::Began, at));
        frames(1);
        keys().push(InputEvent::touch_change(3, TouchPhase::Ended, at));
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->frame(kDt);
    }
    void seconds(double s) { frames(static_cast<int>(s / kDt)); }
    template <class Done>
    bool run_until(Done done, double limit) {
        const double end = world->time() + limit;
        while (!done() && world->time() < end) world->frame(kDt);
        return done();
    }
    bool screen_up(const char* name) const {
        const UIManager* ui = world->find_first<UIManager>();
        return ui && screen_is_up(*ui, name);
    }
    std::string cause_shown() const {
        const CourseHud* hud = world->find_first<CourseHud>();
        const Entity* card = hud ? hud->causeCard.get() : nullptr;
        if (!card || !card->active_in_hierarchy()) return "";
        return hud->causeLine ? hud->causeLine->text : "";
    }

    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> log;
    QueueSource* queue = nullptr;
};

class CourseBotRun : public ::testing::TestWithParam<uint64_t> {};

TEST_P(CourseBotRun, TheBotWalksOnGreenStopsOnRedAndFinishesInTime) {
    Game g(GetParam());
    ASSERT_TRUE(g.load(kCourse));
    start_autoplay(*g.world);
    g.world->find_first<MenuBot>()->look_at_win = 1e9f;  // stays on the win screen
    ASSERT_TRUE(g.run_until([&] { return g.screen_up(screens::Win); }, 200))
        << "no win after " << g.world->time() << " s";
    g.frames(400);  // the win screen's ad comes and is closed
    EXPECT_EQ(g.log->count("autoplay: the course is won with "), 1);
    EXPECT_EQ(g.log->count("died"), 0);
    EXPECT_EQ(g.log->count("autoplay: red light, the bot stands still"), 5) << "five reds first";
    for (int n : {1, 2, 4, 5})
        EXPECT_EQ(g.log->count("course: runner " + std::to_string(n) + " "), 1) << n;
    EXPECT_TRUE(PlayerCombat::flags(*g.world).fin);
    EXPECT_EQ(g.world->store().get(keys::PlayerDeath), 0);
    for (const std::string& e : g.log->errors) ADD_FAILURE() << e;
}

INSTANTIATE_TEST_SUITE_P(Seeds, CourseBotRun, ::testing::Values(1u, 7u, 2024u));

// The first red comes 5 s after play; the shot 2.1 s later, the game-over screen 2.3 s after.
TEST(CourseScene, WalkingOnThroughARedIsShotAndTheGameOverSaysWhy) {
    Game g;
    ASSERT_TRUE(g.load(kCourse));
    g.seconds(1.0);
    ASSERT_TRUE(g.screen_up(screens::FarstScren));
    ASSERT_TRUE(g.world->find("Rules Card")) << "the rules are on the first screen";
    g.tap("Sky 3");  // the sky chooser on the course's first screen
    EXPECT_EQ(scene_sky_name(*g.world), "SkyNight");
    EXPECT_EQ(g.world->find("Sky Chooser"), nullptr) << "put away once a sky is chosen";
    g.tap("Play Button");
    ASSERT_TRUE(g.screen_up(screens::HUD));
    g.keys().push(InputEvent::key_change(Key::Right, true));
    ASSERT_TRUE(g.run_until([&] { return g.log->count("player 'Player' died") > 0; }, 12));
    EXPECT_EQ(g.world->store().get(keys::redgreen3), 3) << "shot while the doll watches";
    EXPECT_EQ(g.world->store().get(keys::redgreen2), 4) << "and the lamp is red";
    ASSERT_TRUE(g.run_until([&] { return g.screen_up(screens::GameOver); }, 4));
    g.frames(2);
    EXPECT_EQ(g.cause_shown(), "Shot: moved on red");
    EXPECT_EQ(g.world->store().get(keys::PlayerDeath), keys::kDone);
    EXPECT_EQ(g.world->store().get(keys::Best), 0) << "the course takes no coins";
}

// On a first launch the consent panel comes over the first screen; the rules card waits under
// it and shows once the panel is answered.
TEST(CourseScene, TheRulesWaitForTheConsentPanel) {
    Game g;
    g.world->store().set("GDPR", 0);
    ASSERT_TRUE(g.load(kCourse));
    g.seconds(1.0);
    const CourseHud* hud = g.world->find_first<CourseHud>();
    ASSERT_TRUE(hud && hud->rulesCard);
    ASSERT_TRUE(g.screen_up(screens::FarstScren));
    EXPECT_FALSE(hud->rulesCard->active_in_hierarchy()) << "not over the consent panel";
    g.tap("Accept");
    g.frames(2);
    EXPECT_TRUE(hud->rulesCard->active_in_hierarchy());
}

// The easier game only warns. Walking on through the first red, the fighter is shot at the same
// moment with it as without, and the clock, the runners and the fighter move alike; with it a
// banner counts down to the red and then the time a push on red is still forgiven.
TEST(CourseScene, TheEasierGameWarnsOfRedAndChangesNoRule) {
    struct Run {
        std::vector<std::array<int, 5>> trace;  // each frame: keys of the race, the fighter's x
        double shot_at = 0;
        int warned = 0;             // frames with the banner up
        std::string ahead, behind;  // the banner 2.5 s before red, 1 s after
    };
    auto play = [](int assist) {
        Run r;
        Game g;
        g.world->store().set("Assist", assist);
        EXPECT_TRUE(g.load(kCourse));
        g.seconds(1.0);
        g.tap("Play Button");
        const CourseHud* hud = g.world->find_first<CourseHud>();
        const Timer* clock = g.world->find_first<Timer>();
        Entity* fighter = g.world->find_with_tag("Player");
        EXPECT_TRUE(hud && clock && fighter && hud->warningBanner && hud->warningText);
        if (!hud || !clock || !fighter || !hud->warningBanner || !hud->warningText) return r;
        g.keys().push(InputEvent::key_change(Key::Right, true));
        const double end = g.world->time() + 12;
        while (g.log->count("player 'Player' died") == 0 && g.world->time() < end) {
            g.frames(1);
            const ProgressStore& st = g.world->store();
            r.trace.push_back({st.get(keys::redgreen), st.get(keys::redgreen3), st.get(keys::Death),
                               st.get(keys::DeathN(1)),
                               static_cast<int>(std::lround(fighter->position().x * 1000))});
            const bool up = hud->warningBanner->active_in_hierarchy();
            r.warned += up;
            const float t = clock->StartTime;
            if (up && r.ahead.empty() && seconds_to_red(t) < 2.5f) r.ahead = hud->warningText->text;
            if (up && r.behind.empty() && seconds_since_red(t) > 1)
                r.behind = hud->warningText->text;
        }
        r.shot_at = g.world->time();
        for (const std::string& e : g.log->errors) ADD_FAILURE() << e;
        return r;
    };
    const Run off = play(0), on = play(1);
    ASSERT_FALSE(off.trace.empty());
    EXPECT_EQ(on.trace, off.trace) << "the race and the fighter go alike";
    EXPECT_DOUBLE_EQ(on.shot_at, off.shot_at) << "shot at the same moment";
    EXPECT_EQ(off.warned, 0) << "no banner unless chosen";
    // 3 s ahead of the red and the 2.1 s of grace after it, at 60 frames a second.
    EXPECT_NEAR(on.warned, (assist_tuning().redWarning + kRedLightGrace) * 60, 3);
    EXPECT_EQ(on.ahead, "RED IN 3 - GET READY TO STOP");
    EXPECT_EQ(on.behind.rfind("STAND STILL! 1.", 0), 0u) << on.behind;
}

// Standing still all race: the clock runs out. Then a fighting level with the last race's
// final red still in the store shoots nobody.
TEST(CourseScene, TimeRunningOutIsTheCauseAndTheStaleRedShootsNobodyInALaterLevel) {
    Game g;
    ASSERT_TRUE(g.load(kCourse));
    g.seconds(1.0);
    g.press(Key::Return);
    ASSERT_TRUE(g.run_until([&] { return g.screen_up(screens::GameOver); }, 130));
    g.frames(2);
    EXPECT_EQ(g.cause_shown(), "Shot: time ran out");
    EXPECT_EQ(g.log->count("player 'Player' died"), 1);
    EXPECT_EQ(g.log->count("course: runner 3 "), 1) << "runner 3 finishes or is shot";
    ASSERT_EQ(g.world->store().get(keys::redgreen3), 3);

    ASSERT_TRUE(g.load("LEVEL 1"));
    g.seconds(1.0);
    g.press(Key::Return);
    g.keys().push(InputEvent::key_change(Key::Left, true));
    g.seconds(4.0);
    EXPECT_EQ(g.log->count("player 'Player' died"), 1) << "no second death";
    Entity* fighter = g.world->find_with_tag("Player");
    ASSERT_NE(fighter, nullptr);
    EXPECT_FALSE(fighter->get<PlayerCombat>()->isDead);
}

// The bot wins, the course is loaded again and waits on its first screen with the last race's
// flags cleared, and the bot's course part wins it a second time.
TEST(CourseScene, AReloadedCourseStartsCleanAfterAFinishedOne) {
    Game g;
    ASSERT_TRUE(g.load(kCourse));
    start_autoplay(*g.world);
    MenuBot* menus = g.world->find_first<MenuBot>();
    menus->look_at_win = 1e9f;  // the test reloads, not the next button
    ASSERT_TRUE(g.run_until([&] { return g.screen_up(screens::Win); }, 200));
    g.frames(400);  // the win screen's ad comes and is closed
    ASSERT_TRUE(PlayerCombat::flags(*g.world).fin);
    ASSERT_TRUE(g.load(kCourse));
    g.frames(2);
    EXPECT_FALSE(PlayerCombat::flags(*g.world).fin);
    EXPECT_TRUE(g.screen_up(screens::FarstScren));
    EXPECT_EQ(g.log->count("course: the race starts"), 1) << "the clock waits for play";
    ASSERT_TRUE(g.run_until([&] { return g.screen_up(screens::HUD); }, 30));  // the bot plays
    ASSERT_TRUE(g.run_until([&] { return g.screen_up(screens::Win); }, 200));
    g.frames(400);
    EXPECT_EQ(g.log->count("autoplay: the course is won with "), 2);
    EXPECT_EQ(g.log->count("died"), 0);
}

}  // namespace
}  // namespace recess::test
