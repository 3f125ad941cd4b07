#include "game/camera/cam_slow_motion_delay.h"

#include "engine/core/schema_codecs.h"
#include "game/frame/game_settings.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(CamSlowMotionDelay)

void CamSlowMotionDelay::describe(Schema<CamSlowMotionDelay>& s) {
    s.field("slowMotionTimeScale", &CamSlowMotionDelay::slowMotionTimeScale)
        .op("StartSlowMotionDelay", &CamSlowMotionDelay::StartSlowMotionDelay);
}

void CamSlowMotionDelay::StartSlowMotionDelay(float duration) {
    // Without this stop, the earlier routine would reach its own deadline and restore full speed
    // partway through the new slow motion.
    stop_routine("SlowMotion");
    world().set_time_scale(slowMotionTimeScale);
    start_routine("SlowMotion", slow_motion(world().real_time() + duration));
}

Routine CamSlowMotionDelay::slow_motion(double until_real_time) {
    // Real time, so the wait ends on time however slow the game runs; a pause or an ad that
    // stopped the game keeps its 0 until it gives the time back.
    while (world().real_time() < until_real_time || world().time_scale() == 0)
        co_await next_frame();
    auto settings = load_game_settings(world());
    world().set_time_scale(settings ? settings->timeScale : 1.0f);
}

}  // namespace recess
