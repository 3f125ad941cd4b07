/*
 * Measures the frame rate in an endless routine and writes it to a label. The first enable decides
 * everything: without a settings asset that asks for the display the object is removed, otherwise
 * the label is found and the routine started.
 */
#include "game/frame/fps_counter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_text.h"
#include "game/frame/game_settings.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(FPSCounter)

void FPSCounter::describe(Schema<FPSCounter>& s) {
    s.field("frequency", &FPSCounter::frequency)
        .field("FramesPerSec", &FPSCounter::FramesPerSec)
        .field("text", &FPSCounter::text);
}

void FPSCounter::on_enable() {
    // Later enables stop here, so a second measuring routine is never started beside the first.
    if (started_) return;
    started_ = true;
    auto settings = load_game_settings(world());
    if (!settings || !settings->showFPSCounter) {
        world().remove(entity());
        return;
    }
    if (!text) text = entity().get<UiLabel>();
    if (UiLabel* label = text.get()) label->set_enabled(true);
    start_routine("measure", measure());
}

Routine FPSCounter::measure() {
    for (;;) {
        uint64_t frames = world().frame_count();
        double since = world().real_time();
        // A zero interval would never yield; measure at least over one frame.
        if (frequency > 0)
            co_await seconds(frequency);
        else
            co_await next_frame();
        // The wait runs on game time but the rate is taken over real time, so the time scale does
        // not distort it: 30 frames in 0.5 real seconds give 60.
        double elapsed = world().real_time() - since;
        if (elapsed <= 0) continue;  // paused real time: nothing to divide by
        // The cap keeps the rounded value within int when the interval is tiny.
        double rate = std::min((world().frame_count() - frames) / elapsed, 1e9);
        FramesPerSec = static_cast<int>(std::lround(rate));
        if (UiLabel* label = text.get())
            label->text = tr(world(), "fps_n", {{"n", std::to_string(FramesPerSec)}});
    }
}

}  // namespace recess
