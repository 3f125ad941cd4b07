/*
 * Trails the tagged player at a fixed offset and a fixed angle of view, and publishes its flat
 * heading in the world's WalkView while it is enabled.
 */
#include "game/course/course_camera.h"

#include <algorithm>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "game/body/unit_model.h"
#include "game/player/player_movement.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(CourseCamera)

void CourseCamera::describe(Schema<CourseCamera>& s) {
    s.field("offset", &CourseCamera::offset)
        .field("lookAhead", &CourseCamera::lookAhead)
        .field("damp", &CourseCamera::damp)
        .field("firstFrameActive", &CourseCamera::firstFrameActive);
}

Vec3 CourseCamera::ground_forward() const {
    Vec3 f = lookAhead - offset;
    f.y = 0;
    return f.length_squared() > 0 ? f.normalized() : Vec3{-1, 0, 0};
}

void CourseCamera::on_enable() {
    world().global<WalkView>() = WalkView{entity().ref(), ground_forward()};
}

void CourseCamera::on_disable() {
    // Another camera may have put itself in WalkView since; its entry must stay.
    WalkView& v = world().global<WalkView>();
    if (v.view.get() == &entity()) v = WalkView{};
}

void CourseCamera::late_update() {
    Entity* player = world().find_with_tag(tags::Player);
    if (!player) return;
    const Vec3 p = player->position();
    const Vec3 want = p + offset;
    Vec3 at = want;
    if (!firstFrameActive) {
        // At damp 4 a frame longer than 0.25 s would carry the camera past its goal without the
        // clamp.
        const float k = std::clamp(damp * world().delta_time(), 0.0f, 1.0f);
        const Vec3 now = entity().position();
        at = now + (want - now) * k;
    }
    firstFrameActive = false;
    entity().set_position(at);
    // Aimed from the smoothed place, not at the player, so the angle holds still while the camera
    // catches up.
    entity().look_at(at + lookAhead - offset);
}

}  // namespace recess
