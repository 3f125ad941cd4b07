#include "game/camera/simple_blob_shadow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/schema_codecs.h"
#include "engine/physics/queries.h"
#include "engine/render/render_components.h"

namespace recess {

namespace {

// The shortest turn that takes world up onto `normal`.
Quat up_to(Vec3 normal) {
    Vec3 n = normal.normalized();
    if (n == Vec3{}) return Quat::identity();
    // Rounding can push the dot product slightly past 1, where acos gives NaN.
    float d = std::clamp(dot(Vec3::up(), n), -1.0f, 1.0f);
    if (d > 0.99999f) return Quat::identity();
    // Straight down is a half turn, but the cross product is zero there and gives no axis, so a
    // fixed one is used.
    if (d < -0.99999f) return Quat::axis_angle(Vec3::right(), kPi);
    return Quat::axis_angle(cross(Vec3::up(), n), std::acos(d));
}

}  // namespace

RECESS_DEFINE_BEHAVIOUR(SimpleBlobShadow)

void SimpleBlobShadow::describe(Schema<SimpleBlobShadow>& s) {
    s.field("FollowBone", &SimpleBlobShadow::FollowBone)
        .field("BlobShadowSize", &SimpleBlobShadow::BlobShadowSize)
        .field("DistanceScale", &SimpleBlobShadow::DistanceScale)
        .field("Yoffset", &SimpleBlobShadow::Yoffset)
        .field("GroundLayers", &SimpleBlobShadow::GroundLayers)
        .field("followTerrainRotation", &SimpleBlobShadow::followTerrainRotation)
        .op("setScale", &SimpleBlobShadow::setScale);
}

void SimpleBlobShadow::show_mesh(bool on) {
    // The child components are walked only when visibility changes, not every frame.
    if (on == shown_) return;
    shown_ = on;
    for (Behaviour* b : entity().get_all_in_children<Behaviour>(true))
        if (is_renderer(*b)) b->set_enabled(on);
}

void SimpleBlobShadow::late_update() {
    // Only drawn: a frame no one sees needs no ray, and the next one seen places it anew.
    if (world().unseen()) return;
    Entity* bone = FollowBone.get();
    if (!bone) return;
    const Vec3 from = bone->position();
    auto hit = ray_cast(world(), from, -Vec3::up(), rayDist, GroundLayers);
    if (!hit) {
        show_mesh(false);
        return;
    }
    show_mesh(true);
    setPosition(hit->point);
    setScale(from.y - hit->point.y);
    if (followTerrainRotation) setRotation(hit->normal);
}

void SimpleBlobShadow::setPosition(Vec3 hit) {
    entity().set_position(hit + Vec3::up() * Yoffset);
}

void SimpleBlobShadow::setRotation(Vec3 normal) {
    // Replaces the whole rotation, so any heading the blob had is lost.
    entity().set_rotation(up_to(normal));
}

void SimpleBlobShadow::setScale(float floorDistance) {
    // A zero DistanceScale in content would divide by zero: the shadow keeps its base size.
    const float grow = DistanceScale != 0 ? floorDistance / DistanceScale : 0;
    // With a base size of 1 and a DistanceScale of 2, a bone 1 above the ground gives 1.5. A
    // negative DistanceScale shrinks the blob with height instead: -4 gives 0.75.
    const float s = BlobShadowSize + grow;
    entity().set_local_scale({s, s, s});
}

}  // namespace recess
