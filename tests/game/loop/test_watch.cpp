// WATCH end to end: a run played with input that goes through the devices' path, then its last
// seconds built again in a World of their own from how the run began and its taped input. The
// replay's frames must be the run's frames: the same game time, every fighter and enemy at the
// same place with the same health.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/replay_watch.h"
#include "engine/core/app_events.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_service.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_event_service.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/autoplay/taps.h"
#include "game/body/health_system.h"
#include "game/camera/camera.h"
#include "game/camera/watch_camera.h"
#include "game/frame/progress_keys.h"
#include "game/game.h"
#include "game/player/player_combat.h"
#include "game/screens/ui_manager.h"
#include "game/screens/watch_replay.h"
#include "tests/frame_step.h"

namespace recess {
namespace {

using test::kDt;

// What a frame shows of the fight: the game time, and each unit's place and health.
struct Unit {
    std::string name;
    Vec3 position;
    int hp;
    bool operator==(const Unit&) const = default;
};
struct Moment {
    double time = 0;
    std::vector<Unit> units;
    bool operator==(const Moment&) const = default;
};

Moment moment(World& w) {
    Moment m{w.time(), {}};
    for (HealthSystem* h : w.find_all<HealthSystem>())
        m.units.push_back({h->entity().name(), h->entity().position(), h->CurrentHp});
    return m;
}

std::string describe(const Moment& m) {
    std::string out = "t=" + std::to_string(m.time);
    for (const Unit& u : m.units)
        out += " " + u.name + "(" + std::to_string(u.position.x) + "," +
               std::to_string(u.position.z) + " hp " + std::to_string(u.hp) + ")";
    return out;
}

RunStart level_start(const char* scene, uint64_t seed, int level, bool bot = false) {
    RunStart s;
    s.options.headless = true;
    s.options.scene = scene;
    s.options.autoplay = bot;
    s.game = game_hooks();
    s.world.seed = seed;
    s.store = {{"GDPR", 1}, {keys::Num, level}};
    return s;
}

// A run driven as a player's devices drive it: every event through the input's queue, so the
// tape holds it. Each frame's moment is kept under its frame number.
struct LiveRun {
    explicit LiveRun(const RunStart& start) : start(start) {
        auto source = std::make_unique<QueueSource>();
        queue = source.get();
        world = make_run_world(start, std::move(source));
    }
    void frame(float dt = kDt) {
        world->frame(dt);
        moments.push_back(moment(*world));
        if (after_frame) after_frame();
    }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s / kDt + 0.5); ++i) frame();
    }
    bool until(const std::function<bool()>& done, double limit) {
        const double end = world->time() + limit;
        while (!done() && world->time() < end) frame();
        return done();
    }
    void key(Key k, bool down) { queue->push(InputEvent::key_change(k, down)); }
    void tap(Entity& e) {
        UiPlacement place;
        UiEventService* ui = ui_events(*world);
        ASSERT_TRUE(ui && ui_placement(e, ui->screen_size(), place)) << e.name();
        const Vec2 at = place.to_screen(place.local.center());
        queue->push(InputEvent::touch_change(5, TouchPhase::Began, at));
        frame();
        queue->push(InputEvent::touch_change(5, TouchPhase::Ended, at));
        frame();
    }
    void tap(const char* screen, const char* word) {
        Entity* root = shown_screen(*world, screen);
        ASSERT_TRUE(root) << screen;
        Entity* b = button_with_label(*root, word);
        ASSERT_TRUE(b) << word;
        tap(*b);
    }
    bool dead() const {
        const Entity* p = world->find_with_tag(tags::Player);
        const auto* c = p ? p->get<PlayerCombat>() : nullptr;
        return c && c->isDead;
    }
    std::shared_ptr<const InputTape> tape() const {
        return std::make_shared<const InputTape>(world->service<InputService>()->tape());
    }
    const Moment& at(uint64_t frame) const { return moments[static_cast<size_t>(frame - 1)]; }

    RunStart start;
    std::unique_ptr<World> world;
    QueueSource* queue = nullptr;
    std::vector<Moment> moments;  // frame n at n - 1
    std::function<void()> after_frame;
};

// The street: walk in, throw a few punches, then stand until the enemies win.
void lose_in_the_street(LiveRun& run) {
    run.seconds(1.0);
    run.tap("FarstScren", "play");
    run.seconds(1.0);
    run.key(Key::Right, true);
    run.seconds(1.5);
    run.key(Key::Right, false);
    for (int i = 0; i < 12; ++i) {
        run.key(Key::J, true);
        run.frame();
        run.key(Key::J, false);
        run.seconds(0.25);
    }
    ASSERT_TRUE(run.until([&] { return run.dead(); }, 600)) << "the idle fighter is beaten";
    run.seconds(3.5);  // the hand-over to GAME OVER, until it takes a press
}

// The course: walk on through the first red and be shot, restart, and be shot again.
void shot_on_the_course(LiveRun& run) {
    run.seconds(1.0);
    run.tap("FarstScren", "play");
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            run.tap("GameOver", "restart");
            run.seconds(1.5);
        }
        run.key(Key::Up, true);
        ASSERT_TRUE(run.until([&] { return run.dead(); }, 30)) << "shot on red";
        run.key(Key::Up, false);
        run.seconds(3.5);
    }
}

// Frame by frame from the first shown to the last, the replay against the run.
void expect_same_frames(ReplayWatch& replay, const LiveRun& run,
                        const std::function<void()>& between = {}) {
    ASSERT_GT(replay.first_frame(), 1u) << "the replay starts inside the run";
    ASSERT_LE(replay.last_frame(), run.moments.size());
    EXPECT_EQ(moment(replay.world()), run.at(replay.first_frame() - 1)) << "where it starts";
    int compared = 0;
    while (!replay.over()) {
        const uint64_t f = replay.next_frame();
        replay.step();
        if (between) between();
        const Moment m = moment(replay.world());
        if (m != run.at(f)) {
            ADD_FAILURE() << "frame " << f << "\n replay " << describe(m) << "\n run    "
                          << describe(run.at(f));
            return;
        }
        ++compared;
    }
    EXPECT_EQ(compared, replay.last_frame() - replay.first_frame() + 1) << "every frame shown";
}

TEST(Watch, TheStreetDeathPlaysAgainFrameForFrame) {
    LiveRun run(level_start("LEVEL 1", 3, 3));
    ASSERT_TRUE(run.world);
    lose_in_the_street(run);
    auto tape = run.tape();
    Log log;
    LogCapture quiet(log);
    auto replay = ReplayWatch::prepare(run.start, tape, {}, log);
    ASSERT_TRUE(replay);
    // Ten seconds before the defeat, the last two at half speed, one second after it.
    double lead = 0, slow = 0, after = 0;
    for (uint64_t f = replay->first_frame(); f <= tape->end_mark; ++f) lead += tape->dt(f);
    for (uint64_t f = replay->slow_frame(); f <= tape->end_mark; ++f) slow += tape->dt(f);
    for (uint64_t f = tape->end_mark + 1; f <= replay->last_frame(); ++f) after += tape->dt(f);
    EXPECT_NEAR(lead, 10.0, 2 * kDt);
    EXPECT_NEAR(slow, 2.0, 2 * kDt);
    EXPECT_NEAR(after, 1.0, 2 * kDt);
    expect_same_frames(*replay, run);
    const Entity* fighter = replay->world().find_with_tag(tags::Player);
    ASSERT_TRUE(fighter);
    EXPECT_TRUE(fighter->get<PlayerCombat>()->isDead) << "through the final blow";
}

TEST(Watch, TheCourseShotPlaysAgainFrameForFrame) {
    LiveRun run(level_start("COURSE 1", 5, 3));
    ASSERT_TRUE(run.world);
    shot_on_the_course(run);
    auto tape = run.tape();
    Log log;
    LogCapture quiet(log);
    auto replay = ReplayWatch::prepare(run.start, tape, {}, log);
    ASSERT_TRUE(replay);
    // The shot comes about 7 s after the restart: the replay starts where the scene began again.
    EXPECT_EQ(replay->first_frame(), tape->scene_loaded_after + 1);
    EXPECT_GT(tape->scene_loaded_after, 600u);
    expect_same_frames(*replay, run);
}

// The replay's World runs beside the live one: the driver's keeper builds it a slice at a time
// after each frame of the live World from the defeat on (so the two Worlds take turns), hands
// it over when WATCH is pressed, and it is shown while the live World restarts the level and
// plays on, a frame of each in turn. Neither sees the other.
TEST(Watch, AReplayBesideTheLiveWorldIsTheSame) {
    LiveRun run(level_start("LEVEL 1", 3, 3));
    ASSERT_TRUE(run.world);
    WatchKeeper keeper(run.start);
    int slices = 0;
    run.after_frame = [&] {
        keeper.after_frame(*run.world, 0.0);  // the least slice: a few frames of the replay
        if (keeper.pending() && !keeper.pending()->caught_up()) ++slices;
    };
    lose_in_the_street(run);
    EXPECT_GT(slices, 10) << "built over many frames of the live World";
    ASSERT_TRUE(keeper.pending());
    EXPECT_TRUE(keeper.pending()->caught_up()) << "ready before WATCH could be pressed";
    run.world->log().set_stderr(false);
    auto replay = keeper.take(*run.world);
    ASSERT_TRUE(replay);
    run.tap("GameOver", "restart");
    EXPECT_FALSE(keeper.pending()) << "handed over";
    int live_frames = 0;
    expect_same_frames(*replay, run, [&] {
        run.world->frame(kDt);
        keeper.after_frame(*run.world);
        if (++live_frames == 60) run.key(Key::Right, true);
    });
    EXPECT_FALSE(run.dead()) << "the live World restarted and plays on";
    EXPECT_FALSE(keeper.pending()) << "nothing is built while the fighter plays";
}

// The replay's skip hint speaks of the device in the watching player's hand, whatever the run
// was played with (here the keyboard, to its last press).
TEST(Watch, TheSkipHintSpeaksOfTheWatchingPlayersDevice) {
    LiveRun run(level_start("LEVEL 1", 3, 3));
    ASSERT_TRUE(run.world);
    lose_in_the_street(run);
    run.world->log().set_stderr(false);
    WatchKeeper keeper(run.start);
    const std::pair<InputDevice, const char*> cases[] = {
        {InputDevice::Touch, "tap_to_skip"},
        {InputDevice::Pointer, "tap_to_skip"},
        {InputDevice::Controller, "press_any_button_to_skip"},
        {InputDevice::Keyboard, "press_any_key_to_skip"},
    };
    for (const auto& [device, key] : cases) {
        SCOPED_TRACE(key);
        run.world->service<InputService>()->state().last_device = device;
        auto replay = keeper.take(*run.world);
        ASSERT_TRUE(replay);
        replay->step();
        ASSERT_EQ(input(replay->world()).last_device(), InputDevice::Keyboard) << "the run's own";
        Entity* line = replay->world().find("Replay Skip Hint");
        ASSERT_TRUE(line && line->active_in_hierarchy());
        EXPECT_EQ(line->get<UiLabel>()->text, tr(replay->world(), key));
    }
}

// WATCH beside RESTART, on every device: a tap or a click on it, the arrows or the pad's d-pad
// to it and Return or A, watch; any other key, Return on RESTART or a tap beside the buttons
// restart as before. Where no driver shows replays (headless) its label says so.
TEST(Watch, TheWatchButtonAnswersEveryDeviceAndAnyOtherPressRestarts) {
    struct Case {
        const char* what;
        std::vector<std::vector<InputEvent>> presses;  // one frame each, a few frames apart
        bool watches;
    };
    const auto key = [](Key k) {
        return std::vector<std::vector<InputEvent>>{{InputEvent::key_change(k, true)},
                                                    {InputEvent::key_change(k, false)}};
    };
    const auto keys = [&](Key a, Key b) {
        auto out = key(a);
        for (auto& p : key(b)) out.push_back(p);
        return out;
    };
    const Vec2 watch_at{-1, -1}, beside{80, 80};
    const auto tap = [](Vec2 at) {
        return std::vector<std::vector<InputEvent>>{
            {InputEvent::touch_change(4, TouchPhase::Began, at)},
            {InputEvent::touch_change(4, TouchPhase::Ended, at)}};
    };
    const auto click = [](Vec2 at) {
        return std::vector<std::vector<InputEvent>>{
            {InputEvent::mouse_move(at), InputEvent::key_change(Key::MouseLeft, true)},
            {InputEvent::key_change(Key::MouseLeft, false)}};
    };
    const Case cases[] = {
        {"a tap on WATCH", tap(watch_at), true},
        {"a click on WATCH", click(watch_at), true},
        {"Right, then Return", keys(Key::Right, Key::Return), true},
        {"D, then Return", keys(Key::D, Key::Return), true},
        {"the pad's right, then A", keys(Key::PadRight, Key::PadA), true},
        {"Return on RESTART", key(Key::Return), false},
        {"the pad's A on RESTART", key(Key::PadA), false},
        {"a punch key", key(Key::J), false},
        {"Right, then a punch key", keys(Key::Right, Key::J), false},
        {"a tap beside the buttons", tap(beside), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveRun run(level_start("LEVEL 1", 1, 1));
        ASSERT_TRUE(run.world);
        int asked = 0;
        app_events(*run.world).watch_replay = [&] {
            ++asked;
            return true;
        };
        run.seconds(1.0);
        run.tap("FarstScren", "play");
        run.seconds(1.0);
        run.world->find_first<UIManager>()->ShowMenu("GameOver");
        run.seconds(1.0);
        Entity* over = shown_screen(*run.world, "GameOver");
        ASSERT_TRUE(over);
        Entity* watch = button_with_label(*over, "watch");
        ASSERT_TRUE(watch);
        UiPlacement place;
        ASSERT_TRUE(ui_placement(*watch, ui_events(*run.world)->screen_size(), place));
        for (auto presses : c.presses) {
            for (InputEvent& e : presses)
                if (e.position.x < 0) e.position = place.to_screen(place.local.center());
            for (const InputEvent& e : presses) run.queue->push(e);
            run.seconds(0.1);
        }
        run.seconds(1.5);
        EXPECT_EQ(asked, c.watches ? 1 : 0);
        EXPECT_EQ(screen_shown(*run.world, "GameOver"), c.watches) << "restarted";
        EXPECT_EQ(screen_shown(*run.world, "HUD"), !c.watches);
    }
}

TEST(Watch, WithNoDriverToShowItTheButtonSaysSo) {
    LiveRun run(level_start("LEVEL 1", 1, 1));
    ASSERT_TRUE(run.world);
    run.seconds(1.0);
    run.world->find_first<UIManager>()->ShowMenu("GameOver");
    run.seconds(1.0);
    Entity* watch = button_with_label(*shown_screen(*run.world, "GameOver"), "watch");
    ASSERT_TRUE(watch);
    run.tap(*watch);
    EXPECT_EQ(watch->find_descendant("Watch Button Label")->get<UiLabel>()->text, "NO REPLAY");
    run.seconds(1.5);
    EXPECT_TRUE(screen_shown(*run.world, "GameOver")) << "and stays";
}

// The bot presses nothing through the devices: its run is played again by its seed, with the
// bot playing the replay's World as it played the run's.
TEST(Watch, ABotRunPlaysAgainByItsSeed) {
    LiveRun run(level_start("LEVEL 1", 7, 2, true));
    ASSERT_TRUE(run.world);
    run.seconds(40.0);
    ASSERT_TRUE(shown_screen(*run.world, "HUD")) << "the bot is in the fight";
    run.world->service<InputService>()->tape().mark_end();
    run.seconds(2.0);
    Log log;
    LogCapture quiet(log);
    auto replay = ReplayWatch::prepare(run.start, run.tape(), {}, log);
    ASSERT_TRUE(replay);
    expect_same_frames(*replay, run);
}

}  // namespace
}  // namespace recess
