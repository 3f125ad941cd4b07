/*
 * Shows a picture in timed cycles: activation sets a start time, then update runs t down from 1,
 * feeds 1 - t to the opacity curve and refills t while HandActive holds. Deactivating only stops
 * the refill, so a cycle under way still plays to its end.
 */
#include "game/enemies/hand_pointer.h"

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui_graphics.h"
#include "game/frame/audio_player.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(HandPointer)

void HandPointer::describe(Schema<HandPointer>& s) {
    s.field("sprite", &HandPointer::sprite)
        .field("speed", &HandPointer::speed)
        .field("delayBeforeStart", &HandPointer::delayBeforeStart)
        .field("sfx", &HandPointer::sfx)
        .field("alphaCurve", &HandPointer::alphaCurve)
        .field("HandActive", &HandPointer::HandActive)
        .field("t", &HandPointer::t)
        .field("startTime", &HandPointer::startTime)
        .op("ActivateHandPointer", &HandPointer::ActivateHandPointer)
        .op("DeActivateHandPointer", &HandPointer::DeActivateHandPointer);
}

void HandPointer::awake() {
    if (UiPicture* img = sprite.get()) img->set_enabled(false);
}

void HandPointer::ActivateHandPointer() {
    HandActive = true;
    // Activating again in mid-cycle hides the hand until the new delay is over; t keeps its value
    // and resumes from there.
    startTime = static_cast<float>(world().time()) + delayBeforeStart;
}

void HandPointer::update() {
    const float now = static_cast<float>(world().time());
    UiPicture* img = sprite.get();
    if (t > 0 && now > startTime) {
        if (img) img->set_enabled(true);
        // At speed 0.8 a cycle lasts 1 / 0.8 = 1.25 seconds.
        t -= world().delta_time() * speed;
        if (img) img->color = Color{1, 1, 1, alphaCurve.evaluate(1 - t)};
    } else if (img) {
        img->set_enabled(false);
    }
    if (HandActive && t <= 0 && now > startTime) {
        t = 1;  // a new cycle
        if (!sfx.empty()) world().global<GlobalAudioPlayer>().PlaySFX(sfx);
    }
}

}  // namespace recess
