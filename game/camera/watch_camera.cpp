#include "game/camera/watch_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "game/body/unit_model.h"
#include "game/camera/camera.h"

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
    // The rig has placed and turned itself for this frame; the camera keeps its way of
    // looking (side-on, or from behind on the course) and comes closer along it.
    const Entity* rig = entity().parent();
    const Vec3 from = rig ? rig->position() : entity().position();
    const Vec3 ahead = (rig ? rig->forward() : look - from).normalized();
    const float far = std::max(0.0f, dot(look - from, ahead));
    if (far < 1e-3f) return;
    const Vec3 wanted = look - ahead * std::min(far, distance);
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
