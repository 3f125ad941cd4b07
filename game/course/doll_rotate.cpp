/*
 * Turns the doll at a limited speed toward one of two yaws chosen by the store's redgreen3: 3 for
 * the red pose, 1 for the green, while any other value leaves her where she is. The current angle
 * is read back from her transform each frame, not stored.
 */
#include "game/course/doll_rotate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/schema_codecs.h"
#include "engine/store/progress_store.h"
#include "game/frame/progress_keys.h"

namespace recess {

namespace {
constexpr float kDeg = 3.14159265358979f / 180;
}

Quat yaw_rotation(float degrees) {
    return Quat::euler({0, degrees, 0});
}

float turn_toward(float from, float to, float max_step) {
    // Folds the difference into -180..180: from 170 to -170 is -340, which becomes 20, so she
    // turns 20 degrees on and not 340 back.
    float delta = std::remainder(to - from, 360.0f);
    return from + std::clamp(delta, -std::max(max_step, 0.0f), std::max(max_step, 0.0f));
}

RECESS_DEFINE_BEHAVIOUR(DollRotate)

void DollRotate::describe(Schema<DollRotate>& s) {
    s.field("speed1", &DollRotate::speed1).field("speed2", &DollRotate::speed2);
}

float DollRotate::yaw() const {
    const Vec3 f = entity().forward();
    // x comes first so that 0 faces +z; a forward of (1, 0, 0) gives 90, the red pose.
    return std::atan2(f.x, f.z) / kDeg;
}

void DollRotate::update() {
    const int watching = world().store().get(keys::redgreen3);
    float target, speed;
    if (watching == 3) {
        target = kRedYaw;
        speed = speed1;
    } else if (watching == 1) {
        target = kGreenYaw;
        speed = speed2;
    } else {
        return;
    }
    const float now = yaw();
    if (std::fabs(std::remainder(target - now, 360.0f)) < 1e-4f) return;
    entity().set_rotation(yaw_rotation(turn_toward(now, target, speed * world().delta_time())));
}

}  // namespace recess
