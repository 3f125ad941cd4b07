// End to end: the course scene headless on the game's real content, through its screens.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_service.h"
#include "engine/render/render_components.h"
#include "engine/render/sky.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_event_service.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/fighter_bot.h"
#include "game/autoplay/menu_bot.h"
#include "game/course/course_camera.h"
#include "game/course/course_hud.h"
#include "game/course/timer.h"
#include "game/frame/assist.h"
#include "game/frame/progress_keys.h"
#include "game/game.h"
#include "game/input/input_manager.h"
#include "game/player/player_combat.h"
#include "game/screens/screen_names.h"
#include "game/screens/ui_manager.h"
#include "tests/frame_step.h"

namespace recess::test {
namespace {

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

    // The first screen's play button, and the fighter's object.
    Entity* play() {
        seconds(1.0);
        tap("Play Button");
        frames(2);  // the clock has started
        return world->find_with_tag("Player");
    }
    Timer& clock() { return *world->find_first<Timer>(); }
    int shots() const { return log->count("course: the fighter is shot: "); }

    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> log;
    QueueSource* queue = nullptr;
};

// Every way a player steers: the arrows, WASD, the pad's left stick and the on-screen stick.
enum class Device { Arrows, Wasd, Pad, Stick };
const char* device_name(Device d) {
    switch (d) {
        case Device::Arrows:
            return "Arrows";
        case Device::Wasd:
            return "Wasd";
        case Device::Pad:
            return "Pad";
        case Device::Stick:
            return "Stick";
    }
    return "?";
}

// Holds `dir` (x right, y up, one of the four) on a device, or lets go with a zero one.
class Thumb {
  public:
    Thumb(Game& g, Device d) : g_(g), d_(d) {}
    void push(Vec2 dir) {
        if (dir == held_) return;
        if (held_ != Vec2{}) apply(held_, false);
        held_ = dir;
        if (dir != Vec2{}) apply(dir, true);
    }
    void let_go() { push({}); }

  private:
    void apply(Vec2 dir, bool down) {
        QueueSource& q = g_.keys();
        switch (d_) {
            case Device::Arrows:
            case Device::Wasd: {
                const bool wasd = d_ == Device::Wasd;
                Key k = dir.y > 0   ? (wasd ? Key::W : Key::Up)
                        : dir.y < 0 ? (wasd ? Key::S : Key::Down)
                        : dir.x < 0 ? (wasd ? Key::A : Key::Left)
                                    : (wasd ? Key::D : Key::Right);
                q.push(InputEvent::key_change(k, down));
                break;
            }
            case Device::Pad:
                q.push(InputEvent::pad_axis(PadAxis::LeftX, down ? dir.x : 0));
                q.push(InputEvent::pad_axis(PadAxis::LeftY, down ? dir.y : 0));
                break;
            case Device::Stick: {
                Entity* controls = g_.world->find("TouchScreenControls");
                Entity* pad = controls ? controls->find_child("Joystick") : nullptr;
                UiPlacement p;
                ASSERT_TRUE(pad && ui_placement(*pad, ui_events(*g_.world)->screen_size(), p));
                const Vec2 at = p.pivot_screen;
                if (down) {
                    q.push(InputEvent::touch_change(5, TouchPhase::Began, at));
                    g_.frames(1);
                    // Screen points run down: up on the stick is a smaller y.
                    q.push(InputEvent::touch_change(5, TouchPhase::Moved,
                                                    at + Vec2{dir.x, -dir.y} * 150));
                } else {
                    q.push(InputEvent::touch_change(5, TouchPhase::Ended, at));
                }
                break;
            }
        }
    }
    Game& g_;
    Device d_;
    Vec2 held_{};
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
    g.keys().push(InputEvent::key_change(Key::Up, true));
    ASSERT_TRUE(g.run_until([&] { return g.log->count("player 'Player' died") > 0; }, 12));
    EXPECT_EQ(g.world->store().get(keys::redgreen3), 3) << "shot while the doll watches";
    EXPECT_EQ(g.world->store().get(keys::redgreen2), 4) << "and the lamp is red";
    ASSERT_TRUE(g.run_until([&] { return g.screen_up(screens::GameOver); }, 4));
    g.frames(2);
    EXPECT_EQ(g.cause_shown(), "Shot: moved on red");
    EXPECT_EQ(g.world->store().get(keys::PlayerDeath), keys::kDone);
    EXPECT_EQ(g.world->store().get(keys::Best), 0) << "the course takes no coins";
}

// Shot, then RESTART by any device: the next race shoots again. A key or a pad keeps the touch
// controls down, so the rule must start afresh without the on-screen stick.
TEST(CourseScene, ARaceRestartedByAnyDeviceShootsAgain) {
    struct Restart {
        const char* name;
        Key key;  // Key::None: a tap on RESTART
    };
    for (const Restart& r :
         {Restart{"Return", Key::Return}, Restart{"Pad A", Key::PadA}, Restart{"tap", Key::None}}) {
        SCOPED_TRACE(r.name);
        Game g;
        ASSERT_TRUE(g.load(kCourse));
        g.seconds(1.0);
        g.press(Key::Return);
        for (int race = 1; race <= 2; ++race) {
            g.keys().push(InputEvent::key_change(Key::Up, true));
            ASSERT_TRUE(g.run_until([&] { return g.shots() == race; }, 12)) << "race " << race;
            g.keys().push(InputEvent::key_change(Key::Up, false));
            ASSERT_TRUE(g.run_until([&] { return g.screen_up(screens::GameOver); }, 4));
            if (race == 2) break;
            g.seconds(1.0);  // GAME OVER takes a press
            if (r.key == Key::None)
                g.tap("Restart Button");
            else
                g.press(r.key);
            ASSERT_TRUE(g.run_until([&] { return g.screen_up(screens::HUD); }, 3));
        }
        EXPECT_EQ(g.log->count("player 'Player' died"), 2);
    }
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
        g.keys().push(InputEvent::key_change(Key::Up, true));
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

// Where each direction of each device walks the fighter, flat on the ground and of unit length.
// On the course the picture looks down the field: up walks where the camera looks (toward the
// doll), right to the picture's right. The street keeps its side-on mapping: right walks
// toward world -x (the screen's right there), up away from the camera (world -z).
TEST(CourseScene, EveryDeviceWalksTheFighterWhereThePictureShowsIt) {
    struct Walk {
        Vec2 dir;
        const char* name;
    };
    const Walk walks[] = {{{0, 1}, "up"}, {{0, -1}, "down"}, {{-1, 0}, "left"}, {{1, 0}, "right"}};
    for (const char* scene : {kCourse, "LEVEL 1"}) {
        const bool course = std::string(scene) == kCourse;
        for (Device d : {Device::Arrows, Device::Wasd, Device::Pad, Device::Stick}) {
            SCOPED_TRACE(std::string(scene) + " " + device_name(d));
            Game g;
            ASSERT_TRUE(g.load(scene));
            Entity* fighter = g.play();
            ASSERT_TRUE(fighter);
            const Camera* cam = g.world->find_first<Camera>();
            ASSERT_TRUE(cam);
            if (!course)  // nobody to shove the fighter on the street
                for (Entity* e : g.world->find_all_with_tag("Enemy")) g.world->remove(*e);
            Thumb thumb(g, d);
            for (const Walk& w : walks) {
                SCOPED_TRACE(w.name);
                fighter->set_position(course ? Vec3{20, 0, 0} : Vec3{50, 0, -2});
                g.seconds(0.2);
                const Vec3 from = fighter->position();
                thumb.push(w.dir);
                g.seconds(0.4);
                thumb.let_go();
                g.seconds(0.2);
                Vec3 walked = fighter->position() - from;
                walked.y = 0;
                ASSERT_GT(walked.length(), 0.3f) << "the fighter walks";
                walked = walked.normalized();
                Vec3 want;
                if (course) {
                    // The picture's own axes, flat on the ground.
                    Vec3 ahead = cam->entity().forward(), right = cam->entity().right();
                    ahead.y = right.y = 0;
                    want = ahead.normalized() * w.dir.y + right.normalized() * w.dir.x;
                } else {
                    want = {-w.dir.x, 0, -w.dir.y};
                }
                EXPECT_GT(dot(walked, want), 0.99f) << "walked " << walked.x << ", " << walked.z
                                                    << " for " << want.x << ", " << want.z;
            }
            if (course) {
                const Entity* doll = g.world->find("Doll");
                ASSERT_TRUE(doll);
                // Up walks toward the doll along the field.
                fighter->set_position({20, 0, 0});
                g.seconds(0.2);
                const float before = fighter->position().x - doll->position().x;
                thumb.push({0, 1});
                g.seconds(0.4);
                thumb.let_go();
                EXPECT_LT(fighter->position().x - doll->position().x, before - 0.9f);
            }
            for (const std::string& e : g.log->errors) ADD_FAILURE() << e;
        }
    }
}

// The moments where a rule could shoot unfairly, on each device alike.
enum class Moment { FinishDuringRed, TimeOutWhilePushing, LetGoAt205, StillPushingAt215 };
const char* moment_name(Moment m) {
    switch (m) {
        case Moment::FinishDuringRed:
            return "FinishDuringRed";
        case Moment::TimeOutWhilePushing:
            return "TimeOutWhilePushing";
        case Moment::LetGoAt205:
            return "LetGoAt205";
        case Moment::StillPushingAt215:
            return "StillPushingAt215";
    }
    return "?";
}

class FairShots : public ::testing::TestWithParam<std::tuple<Device, Moment>> {};

// A fighter that has touched the finish is never shot; one out of time is not shot again and
// the game over names the time; a push let go of just inside the grace is safe, one held just
// past it is shot once, and the shot fighter walks no further.
TEST_P(FairShots, EveryDeviceObeysOneRule) {
    const auto [device, moment] = GetParam();
    Game g;
    ASSERT_TRUE(g.load(kCourse));
    Entity* fighter = g.play();
    ASSERT_TRUE(fighter);
    Thumb thumb(g, device);
    const ProgressStore& store = g.world->store();
    auto red = [&] { return store.get(keys::redgreen3) == 3; };
    auto died = [&] { return g.log->count("player 'Player' died"); };

    if (moment == Moment::TimeOutWhilePushing) {
        g.clock().StartTime = 1.0f;  // the last green
        fighter->set_position({10, 0, 0});
        thumb.push({0, 1});
        ASSERT_TRUE(g.run_until([&] { return died() > 0; }, 2));
        g.seconds(kRedLightGrace + 1.0);  // the red's own check comes and goes
        EXPECT_EQ(g.shots(), 1) << "one shot, of the clock";
        ASSERT_TRUE(g.run_until([&] { return g.screen_up(screens::GameOver); }, 4));
        g.frames(2);
        EXPECT_EQ(g.cause_shown(), "Shot: time ran out");
        EXPECT_EQ(died(), 1);
        return;
    }

    // Half a second before the first red.
    g.clock().StartTime = 115.5f;
    // Walking up at 3 a second, the finish's gate is reached half a second into the red.
    fighter->set_position(moment == Moment::FinishDuringRed ? Vec3{-22.85f, 0, 0}
                                                            : Vec3{50, 0, -2});
    thumb.push({0, 1});
    ASSERT_TRUE(g.run_until(red, 1));
    const double red_at = g.world->time();
    switch (moment) {
        case Moment::FinishDuringRed: {
            ASSERT_TRUE(g.run_until([&] { return PlayerCombat::flags(*g.world).fin; }, 1.5));
            EXPECT_TRUE(red()) << "the finish is touched during the red";
            g.seconds(kRedLightGrace + 1.0);  // still pushing all through the checks
            EXPECT_EQ(g.shots(), 0);
            EXPECT_EQ(died(), 0);
            EXPECT_TRUE(g.run_until([&] { return g.screen_up(screens::Win); }, 3));
            break;
        }
        case Moment::LetGoAt205: {
            g.run_until([] { return false; }, kRedLightGrace - 0.05 - (g.world->time() - red_at));
            thumb.let_go();
            g.seconds(3.0);
            EXPECT_TRUE(red());
            EXPECT_EQ(g.shots(), 0);
            EXPECT_EQ(died(), 0);
            break;
        }
        case Moment::StillPushingAt215: {
            g.run_until([] { return false; }, kRedLightGrace + 0.05 - (g.world->time() - red_at));
            EXPECT_EQ(g.shots(), 1);
            const Vec3 shot_at = fighter->position();
            g.seconds(1.0);  // still pushing
            EXPECT_LT((fighter->position() - shot_at).length(), 0.05f) << "walks no further";
            EXPECT_EQ(g.shots(), 1);
            ASSERT_TRUE(g.run_until([&] { return g.screen_up(screens::GameOver); }, 3));
            g.frames(2);
            EXPECT_EQ(g.cause_shown(), "Shot: moved on red");
            EXPECT_EQ(died(), 1);
            break;
        }
        case Moment::TimeOutWhilePushing:
            break;
    }
    for (const std::string& e : g.log->errors) ADD_FAILURE() << e;
}

INSTANTIATE_TEST_SUITE_P(
    DevicesAndMoments, FairShots,
    ::testing::Combine(::testing::Values(Device::Arrows, Device::Pad, Device::Stick),
                       ::testing::Values(Moment::FinishDuringRed, Moment::TimeOutWhilePushing,
                                         Moment::LetGoAt205, Moment::StillPushingAt215)),
    [](const auto& info) {
        return std::string(device_name(std::get<0>(info.param))) +
               moment_name(std::get<1>(info.param));
    });

// A player who only reads the lamp: Up held while it says go, nothing while it says stop.
TEST(CourseScene, HoldingUpOnGreenAndNothingOnRedFinishesInTime) {
    Game g;
    ASSERT_TRUE(g.load(kCourse));
    ASSERT_TRUE(g.play());
    const CourseHud* hud = g.world->find_first<CourseHud>();
    ASSERT_TRUE(hud && hud->lampText);
    Thumb thumb(g, Device::Arrows);
    const bool won = g.run_until(
        [&] {
            const bool go = hud->lampText->text.rfind("GREEN", 0) == 0;
            thumb.push(go ? Vec2{0, 1} : Vec2{});
            return PlayerCombat::flags(*g.world).fin;
        },
        125);
    ASSERT_TRUE(won);
    EXPECT_GT(g.clock().StartTime, 0) << "before time runs out";
    EXPECT_EQ(g.shots(), 0);
    EXPECT_TRUE(g.run_until([&] { return g.screen_up(screens::Win); }, 3));
    for (const std::string& e : g.log->errors) ADD_FAILURE() << e;
}

// Whether a world point is in the picture of `cam` on a screen of the given aspect.
bool in_picture(const Camera& cam, Vec3 p, float aspect) {
    const Entity& c = cam.entity();
    const Vec3 d = p - c.position();
    const float depth = dot(d, c.forward());
    if (depth <= cam.near) return false;
    const float v = std::tan(cam.fov * 0.5f * kDegToRad) * depth;
    const Vec3 up = c.rotation() * Vec3::up();
    return std::fabs(dot(d, c.right())) <= v * aspect && std::fabs(dot(d, up)) <= v;
}

// Over a whole race, at 16:9, 19.5:9 and 4:3, every frame: the whole fighter (standing,
// walking and lying shot), the doll and both lamps are in the picture.
TEST(CourseScene, TheCameraKeepsTheFighterTheDollAndTheLightsInThePicture) {
    const float aspects[] = {16.0f / 9, 19.5f / 9, 4.0f / 3};
    auto check = [&](Game& g, Entity& fighter, float reach, int& frames) {
        const Camera* cam = g.world->find_first<Camera>();
        ASSERT_TRUE(cam);
        std::vector<Vec3> points;
        const Vec3 f = fighter.position();
        for (float dx : {-reach, reach})
            for (float dz : {-reach, reach})
                for (float y : {0.0f, 1.9f}) points.push_back(f + Vec3{dx, y, dz});
        for (const char* name : {"Red Light", "Green Light", "Doll"})
            if (const Entity* e = g.world->find(name)) points.push_back(e->position());
        if (const Entity* doll = g.world->find("Doll"))  // six times a fighter's height
            points.push_back(doll->position() + Vec3{0, 6 * 1.9f, 0});
        for (float aspect : aspects)
            for (const Vec3& p : points)
                if (!in_picture(*cam, p, aspect)) {
                    ADD_FAILURE() << "out of the " << aspect << " picture at " << g.world->time()
                                  << " s: " << p.x << ", " << p.y << ", " << p.z;
                    return;
                }
        ++frames;
    };
    {
        Game g;
        ASSERT_TRUE(g.load(kCourse));
        start_autoplay(*g.world);
        g.world->find_first<MenuBot>()->look_at_win = 1e9f;
        Entity* fighter = nullptr;
        int checked = 0;
        ASSERT_TRUE(g.run_until(
            [&] {
                if (!fighter && g.screen_up(screens::HUD))
                    fighter = g.world->find_with_tag("Player");
                if (fighter && !HasFailure()) check(g, *fighter, 0.5f, checked);
                return g.screen_up(screens::Win);
            },
            200));
        EXPECT_GT(checked, 60 * 60) << "a whole race";
    }
    {
        // Shot mid-field: lying, the figure reaches a body's length from its feet.
        Game g;
        ASSERT_TRUE(g.load(kCourse));
        Entity* fighter = g.play();
        ASSERT_TRUE(fighter);
        g.clock().StartTime = 115.5f;
        Thumb thumb(g, Device::Arrows);
        thumb.push({0, 1});
        int checked = 0;
        g.run_until(
            [&] {
                check(g, *fighter, 1.9f, checked);
                return g.screen_up(screens::GameOver) || HasFailure();
            },
            8);
        EXPECT_EQ(g.shots(), 1);
    }
}

}  // namespace
}  // namespace recess::test
