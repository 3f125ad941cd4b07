/*
 * Runs each shake as a routine that writes a curve-driven offset to the local position once a
 * frame, then puts that position back to zero. The camera therefore has to rest at its parent's
 * origin.
 */
#include "game/camera/cam_shake.h"

#include "engine/core/schema_codecs.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(CamShake)

void CamShake::describe(Schema<CamShake>& s) {
    s.field("camShakeY", &CamShake::camShakeY)
        .field("camShakeX", &CamShake::camShakeX)
        .field("camShakeZ", &CamShake::camShakeZ)
        .field("multiplier", &CamShake::multiplier)
        .field("randomize", &CamShake::randomize)
        .field("time", &CamShake::time)
        .op("Shake", &CamShake::Shake);
}

void CamShake::Shake(float intensity) {
    start_routine("Shake", shake(intensity));
}

Routine CamShake::shake(float scale) {
    // A shake is cosmetic: its signs come from the cosmetic stream.
    Random& r = world().cosmetic_random();
    // The three signs are drawn even when randomize is off, so each shake takes the same number of
    // values from the stream.
    const float sx = r.value() < 0.5f ? -1.0f : 1.0f;
    const float sy = r.value() < 0.5f ? -1.0f : 1.0f;
    const float sz = r.value() < 0.5f ? -1.0f : 1.0f;
    scale *= multiplier;
    float t = 0;
    while (t < time) {
        Vec3 offset{camShakeX.evaluate(t) * scale, camShakeY.evaluate(t) * scale,
                    camShakeZ.evaluate(t) * scale};
        if (randomize) offset = {offset.x * sx, offset.y * sy, offset.z * sz};
        entity().set_local_position(offset);
        // The step is divided by `time` and the loop also ends at `time`, so a shake lasts `time`
        // squared: 2 gives 4 seconds. A `time` of zero skips the loop and never divides.
        t += world().delta_time() / time;
        co_await next_frame();
    }
    entity().set_local_position(Vec3{});
}

}  // namespace recess
