#include "game/camera/watch_camera.h"

#include <cmath>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "game/camera/camera.h"
#include "game/frame/unit_model.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(WatchCamera)

void WatchCamera::describe(Schema<WatchCamera>& s) {
    s.field("distance", &WatchCamera::distance)
        .field("height", &WatchCamera::height)
        .field("closeIn", &WatchCamera::closeIn);
}

void WatchCamera::late_update() {
    const Entity* fighter = world().find_with_tag(tags::Player);
    if (!fighter) return;
    const Vec3 look = fighter->position() + Vec3{0, height, 0};
    // The rig has placed itself for this frame; the camera rides on it.
    const Entity* rig = entity().parent();
    const Vec3 from = rig ? rig->position() : entity().position();
    Vec3 away = from - look;
    const float far = away.length();
    if (far < 1e-3f) return;
    const Vec3 wanted = look + away * (std::min(far, distance) / far);
    if (!placed_) {
        placed_ = true;
        at_ = entity().position();
    }
    // Real time: the half-speed part closes in as fast as the rest.
    const float k = 1.0f - std::exp(-closeIn * world().clock().real_delta_time);
    at_ = lerp(at_, wanted, k);
    entity().set_position(at_);
    entity().look_at(look);
}

void put_watch_camera(World& world) {
    Entity* cam = main_camera(world);
    if (cam && !cam->get<WatchCamera>()) cam->add<WatchCamera>();
}

}  // namespace recess
