#include "game/camera/camera_follow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/schema_codecs.h"
#include "engine/physics/colliders.h"
#include "game/body/unit_model.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(CameraFollow)

void CameraFollow::describe(Schema<CameraFollow>& s) {
    s.field("MiddlePosition", &CameraFollow::MiddlePosition)
        .field("targets", &CameraFollow::targets)
        .field("distanceToTarget", &CameraFollow::distanceToTarget)
        .field("heightOffset", &CameraFollow::heightOffset)
        .field("viewAngle", &CameraFollow::viewAngle)
        .field("AdditionalOffset", &CameraFollow::AdditionalOffset)
        .field("FollowZAxis", &CameraFollow::FollowZAxis)
        .field("DampX", &CameraFollow::DampX)
        .field("DampY", &CameraFollow::DampY)
        .field("DampZ", &CameraFollow::DampZ)
        .field("MinLeft", &CameraFollow::MinLeft)
        .field("MaxRight", &CameraFollow::MaxRight)
        .field("UseWaveAreaCollider", &CameraFollow::UseWaveAreaCollider)
        .field("CurrentAreaCollider", &CameraFollow::CurrentAreaCollider)
        .field("AreaColliderViewOffset", &CameraFollow::AreaColliderViewOffset)
        .field("firstFrameActive", &CameraFollow::firstFrameActive)
        .field("FollowGroundHeight", &CameraFollow::FollowGroundHeight)
        .field("groundHeight", &CameraFollow::groundHeight)
        .field("FrameNearestEnemy", &CameraFollow::FrameNearestEnemy)
        .field("frameEnemyReach", &CameraFollow::frameEnemyReach)
        .op("UpdatePlayerTargets", &CameraFollow::UpdatePlayerTargets);
}

void CameraFollow::UpdatePlayerTargets() {
    targets.clear();
    world().each_with_tag(tags::Player, [&](Entity* e) { targets.emplace_back(e); });
}

float CameraFollow::nearest_enemy_x(float from) const {
    const int layer = world().project().layers.index_of(layers::Enemy);
    float best = frameEnemyReach, x = from;
    world().each_with_tag(tags::Enemy, [&](Entity* e) {
        // The fallen leave the enemy layer, and the waves not begun are hidden: nobody frames
        // them.
        if (e->layer() != layer || !e->active_in_hierarchy()) return;
        const float d = std::fabs(e->position().x - from);
        if (d < best) {
            best = d;
            x = e->position().x;
        }
    });
    return x;
}

void CameraFollow::start() {
    UpdatePlayerTargets();
    firstFrameActive = true;
}

void CameraFollow::update() {
    UpdatePlayerTargets();
    if (targets.empty()) return;  // nothing to follow: stay put

    if (targets.size() == 1) {
        Entity* t = targets[0].get();
        MiddlePosition = t ? t->position() : Vec3{};
    } else {
        Vec3 sum{};
        int n = 0;
        for (auto& ref : targets)
            if (Entity* t = ref.get()) {
                sum += t->position();
                ++n;
            }
        MiddlePosition = n > 0 ? sum / static_cast<float>(n) : Vec3{};
    }

    Vec3 framed = MiddlePosition;
    if (FrameNearestEnemy) framed.x = (framed.x + nearest_enemy_x(framed.x)) * 0.5f;
    if (FollowGroundHeight) framed.y = groundHeight;

    const float dt = world().delta_time();
    // Damped from where the follow put the rig last, not counting the fixed offset: damping
    // the offset too would leave the camera trailing by offset / (damping x dt).
    const Vec3 c = entity().position() - AdditionalOffset;
    const Vec3 goal{framed.x, framed.y - heightOffset,
                    FollowZAxis ? MiddlePosition.z + distanceToTarget : distanceToTarget};
    Vec3 p;
    if (firstFrameActive) {
        p = goal;
        firstFrameActive = false;
    } else {
        p.x = c.x + (goal.x - c.x) * std::min(1.0f, DampX * dt);
        p.y = c.y + (goal.y - c.y) * std::min(1.0f, DampY * dt);
        p.z = FollowZAxis ? c.z + (goal.z - c.z) * std::min(1.0f, DampZ * dt) : distanceToTarget;
    }

    // Lower bound first: should the limits cross, x below the lower one takes it and any other
    // x the upper one.
    if (!CurrentAreaCollider) UseWaveAreaCollider = false;
    float lower = MaxRight;
    if (UseWaveAreaCollider)
        if (BoxCollider* area = CurrentAreaCollider.get())
            lower = area->entity().position().x + AreaColliderViewOffset;
    if (p.x < lower)
        p.x = lower;
    else if (p.x > MinLeft)
        p.x = MinLeft;

    entity().set_position(p + AdditionalOffset);
    // A half turn about an axis in the y-z plane: looks along -z, pitched down by the angle.
    entity().set_rotation(Quat{0, 180.0f, viewAngle, 0}.normalized());
}

}  // namespace recess
