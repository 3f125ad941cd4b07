/*
 * Builds a World with a captured log, scripted input and audio, and drives it one frame at a time;
 * the clock is made on first request, and run_to moves it by rewriting the remaining time before a
 * single short frame.
 */
#include "course_rig.h"

#include "engine/app/app.h"
#include "engine/audio/audio_service.h"
#include "engine/input/input_service.h"
#include "engine/ui/ui_graphics.h"
#include "game/game.h"

namespace recess::test {

CourseRig::CourseRig() {
    register_engine_types();
    register_game_types();
    w = std::make_unique<World>(WorldOptions{.log_to_stderr = false});
    log = std::make_unique<LogCapture>(w->log());
    auto& input = w->add_service<InputService>();
    queue = &input.set_source(std::make_unique<QueueSource>());
    w->add_service<AudioService>(*w);
}

CourseRig::~CourseRig() = default;

// Only the first call uses `text`; later calls return the same timer unchanged.
Timer& CourseRig::clock(UiLabel* text) {
    if (!timer) {
        Entity& e = w->create("Clock");
        timer = &e.add<Timer>();
        timer->TimerText = ComponentRef<UiLabel>(text);
        w->activate_new(e);
        step(0.0f);  // its start: 120 s and every key reset
    }
    return *timer;
}

void CourseRig::run_to(float seconds) {
    const float dt = 1.0f / 1024;  // exact in binary: the clock lands on `seconds`
    clock().StartTime = seconds + dt;
    step(dt);
}

void CourseRig::step(float dt) {
    w->frame(dt);
}

}  // namespace recess::test
