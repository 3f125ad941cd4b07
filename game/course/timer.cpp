#include "game/course/timer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/schema_codecs.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui_graphics.h"
#include "game/course/course_flags.h"
#include "game/frame/progress_keys.h"
#include "game/input/input_manager.h"
#include "game/input/touch_joystick.h"
#include "game/player/player_combat.h"

namespace recess {

namespace {
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
}  // namespace

CourseRunnerFlags& course_runner_flags(World& world) {
    return world.global<CourseRunnerFlags>();
}
CourseSignalFlags& course_signal_flags(World& world) {
    return world.global<CourseSignalFlags>();
}

namespace {
// The phase at `remaining` is the one of the lowest edge still above it (the cascade's last
// test that holds); above every edge the race has not turned yet and the light is green.
struct Phase {
    bool red = false;
    float began = Timer::kRaceLength;
};
// Each match lowers `began`, so the lowest edge above `remaining` wins. At 97 the reds leave {red,
// 115} and the green edge 100 replaces it: green since 100. At 90 the reds get down to 95, which
// the green edge 100 cannot beat: red since 95.
Phase phase_at(float remaining) {
    Phase p;
    for (float e : kRedStarts)
        if (remaining < e && e <= p.began) p = {true, e};
    for (float e : kGreenStarts)
        if (remaining < e && e < p.began) p = {false, e};
    return p;
}
}  // namespace

float seconds_to_red(float remaining) {
    if (phase_at(remaining).red) return -1;
    // The edges descend, so the first one not above `remaining` is the next red: at 97 that is 95,
    // which gives 2 seconds. Exactly on an edge the light is still green and the answer is 0.
    for (float e : kRedStarts)
        if (e <= remaining) return remaining - e;
    return -1;
}

float seconds_since_red(float remaining) {
    const Phase p = phase_at(remaining);
    return p.red ? p.began - remaining : -1;
}

RECESS_DEFINE_BEHAVIOUR(Timer)

void Timer::describe(Schema<Timer>& s) {
    s.field("TimerText", &Timer::TimerText)
        .field("StartTime", &Timer::StartTime)
        .field("Finnished", &Timer::Finnished)
        .op("Red", &Timer::Red)
        .op("Green", &Timer::Green);
}

// While a clock runs the red-light rule of the controls applies; nowhere else.
void Timer::on_enable() {
    world().global<CourseClock>().running = true;
}
void Timer::on_disable() {
    world().global<CourseClock>().running = false;
}

void Timer::start() {
    StartTime = kRaceLength;
    ProgressStore& store = world().store();
    store.set(keys::redgreen, 0);
    store.set(keys::redgreen2, 1);
    store.set(keys::redgreen3, 1);
    store.set(keys::Death, 0);
    for (int n = 1; n <= 5; ++n) store.set(keys::DeathN(n), 0);
    store.set(keys::PlayerDeath, 0);
    // The last race's shot, whoever fired it: the on-screen stick clears it too, but it is not
    // started when a key or a pad restarts the race (the touch controls stay down).
    UIJoystick::flags(world()).playAudio = false;
    store.set(keys::Player, 0);
    store.set(keys::redgreenLight(1), 1);
    for (int n = 2; n <= 12; ++n) store.set(keys::redgreenLight(n), 0);
    colour_text(false);
    Finnished = false;
}

// The order matters. The cascade writes the number of every passed signal again on each frame, and
// the fold must come after it to put the done value back; the other way round, signals already
// given would be given again.
void Timer::update() {
    countdown();
    schedule_cascade();
    fold_done_flags();
}

void Timer::countdown() {
    if (StartTime > 0) {
        StartTime -= world().delta_time();
        // Left below zero by the step that crosses it, and kept there: nothing is subtracted
        // any more.
        int minutes = 0, seconds = 0;
        // Time is rounded down: 75.5 seconds left shows 01:15. The step that reaches or crosses
        // zero shows 00:00.
        if (StartTime > 0) {
            minutes = static_cast<int>(std::floor(StartTime / 60));
            seconds = static_cast<int>(std::floor(std::fmod(StartTime, 60.0f)));
        }
        if (UiLabel* text = TimerText.get()) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
            text->text = buf;
        }
    }
}

// Eleven independent tests: every one that holds runs, so the last one decides the phase the
// others see, and a long frame step that skips a phase skips its shot too.
void Timer::schedule_cascade() {
    ProgressStore& store = world().store();
    const float t = StartTime;
    // `light` is the signal number and `turn` the number written to the Death keys; a turn of 0
    // leaves those keys alone, as at the third red. At 90 seconds the tests for 115, 100 and 95
    // hold, so Death is written 1 and then 2, and the phase ends red.
    auto red = [&](int light, int turn) {
        Red();
        if (turn) {
            store.set(keys::Death, turn);
            store.set(keys::DeathN(turn), turn);
        }
        store.set(keys::redgreenLight(light), light);
    };
    auto green = [&](int light) {
        Green();
        store.set(keys::redgreenLight(light), light);
    };
    const auto& r = kRedStarts;
    const auto& g = kGreenStarts;
    if (t < r[0]) red(2, 1);
    if (t < g[0]) green(3);
    if (t < r[1]) red(4, 2);
    if (t < g[1]) green(5);
    if (t < r[2]) red(6, 0);
    if (t < g[2]) green(7);
    if (t < r[3]) red(8, 4);
    if (t < g[3]) green(9);
    if (t < r[4]) red(10, 5);
    if (t < g[4]) green(11);
    // The last red writes its own turn because Death and Player depend on fin. With fin set, Death
    // keeps the 5 that the red(10, 5) test wrote earlier in this same pass.
    if (t < r[5]) {
        Red();
        store.set(keys::DeathN(3), 3);
        store.set(keys::redgreenLight(12), 12);
        if (!PlayerCombat::flags(world()).fin) {
            store.set(keys::Death, 3);
            store.set(keys::Player, 3);
        }
    }
}

// The flags are not cleared here, so a finished key gets its done value on every frame, over
// whatever the cascade has just written. Numbers start at 1 and the flag arrays at 0, hence n - 1.
void Timer::fold_done_flags() {
    ProgressStore& store = world().store();
    const CourseRunnerFlags& runners = course_runner_flags(world());
    for (int n = 1; n <= 5; ++n)
        if (runners.playAudio[n - 1]) store.set(keys::DeathN(n), keys::kDone);
    if (UIJoystick::flags(world()).playAudio) store.set(keys::PlayerDeath, keys::kDone);
    if (PlayerCombat::flags(world()).playAudio) {
        store.set(keys::Player, keys::kDone);
        store.set(keys::Death, keys::kDone);
    }
    const CourseSignalFlags& signals = course_signal_flags(world());
    for (int n = 1; n <= 12; ++n)
        if (signals.playAudio[n - 1]) store.set(keys::redgreenLight(n), keys::kDone);
}

// Runs again each frame for every red edge already passed, even when a later green follows in the
// same pass. It may therefore only set plain values; a sound or a counter here would repeat.
void Timer::Red() {
    ProgressStore& store = world().store();
    store.set(keys::redgreen3, 3);
    store.set(keys::redgreen, 2);
    store.set(keys::redgreen2, 4);
    Finnished = false;
    colour_text(true);
}

void Timer::Green() {
    ProgressStore& store = world().store();
    store.set(keys::redgreen2, 1);
    store.set(keys::redgreen3, 1);
    store.set(keys::redgreen, 1);
    Finnished = true;
    colour_text(false);
}

void Timer::colour_text(bool red) {
    if (UiLabel* text = TimerText.get()) text->color = red ? kRed : kGreen;
}

}  // namespace recess
