#include "game/scenery/train_moving.h"

#include "engine/core/schema_codecs.h"
#include "engine/render/sky.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(Trainmoving)
RECESS_DEFINE_BEHAVIOUR(SkyBox)
RECESS_DEFINE_BEHAVIOUR(plane)

void Trainmoving::describe(Schema<Trainmoving>& s) {
    s.field("speed", &Trainmoving::speed)
        .field("target", &Trainmoving::target)
        .field("originalPos", &Trainmoving::originalPos);
}

void Trainmoving::start() {
    originalPos = entity().position();
    if (!target) log().error("'" + entity().name() + "' Trainmoving: field 'target' is not set");
}

Vec3 move_towards(Vec3 from, Vec3 to, float max_step) {
    const Vec3 d = to - from;
    const float len = d.length();
    if (len <= max_step || len == 0) return to;
    return from + d * (max_step / len);
}

void Trainmoving::update() {
    Entity* t = target.get();
    if (!t) return;
    const Vec3 to = t->position();
    Vec3 at = move_towards(entity().position(), to, speed * world().delta_time());
    // There: back to the start, and on again.
    if ((at - to).length_squared() < 1e-5f * 1e-5f) at = originalPos;
    entity().set_position(at);
}

void SkyBox::describe(Schema<SkyBox>& s) {
    s.field("skyboxxspeedX", &SkyBox::skyboxxspeedX);
}

void SkyBox::update() {
    // An absolute angle from the game's start, not a step: it grows past 360 without end.
    scene_sky(world()).properties.set("_Rotation",
                                      static_cast<float>(world().time()) * skyboxxspeedX);
}

}  // namespace recess
