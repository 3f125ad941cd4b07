/*
 * Switches the GFX objects by the sign of a sine wave, in one routine begun by start(); t runs
 * from 0 to 1 over Duration seconds of world time and moves the rate from the start speed to the
 * end speed.
 */
#include "game/frame/flicker_effect.h"

#include <cmath>

#include "engine/core/schema_codecs.h"
#include "game/frame/math_utilities.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(FlickerEffect)

void FlickerEffect::describe(Schema<FlickerEffect>& s) {
    s.field("pauzeBeforeStart", &FlickerEffect::pauzeBeforeStart)
        .field("flickerSpeedStart", &FlickerEffect::flickerSpeedStart)
        .field("flickerSpeedEnd", &FlickerEffect::flickerSpeedEnd)
        .field("Duration", &FlickerEffect::Duration)
        .field("DestroyOnFinish", &FlickerEffect::DestroyOnFinish)
        .field("GFX", &FlickerEffect::GFX);
}

void FlickerEffect::start() {
    start_routine("blink", blink());
}

Routine FlickerEffect::blink() {
    co_await seconds(pauzeBeforeStart);
    float t = 0;
    while (t < 1) {
        float rate = lerp(flickerSpeedStart, flickerSpeedEnd, MathUtilities::Coserp(0, 1, t));
        bool on = std::sin(rate * static_cast<float>(world().time())) > 0;
        for (auto& g : GFX)
            if (Entity* e = g.get()) e->set_active(on);
        // A zero duration ends the blinking at once instead of dividing by zero.
        t = Duration > 0 ? t + world().delta_time() / Duration : 1;
        co_await next_frame();
    }
    // The sine can stop on either sign, so the objects are hidden explicitly here.
    for (auto& g : GFX)
        if (Entity* e = g.get()) e->set_active(false);
    // Last, because it removes the object this routine belongs to.
    if (DestroyOnFinish) world().remove(entity());
}

}  // namespace recess
