#include "engine/physics/queries.h"

#include "engine/core/world.h"
#include "engine/physics/geometry.h"

namespace recess {
namespace {

std::vector<Collider*> overlap(World& world, const Shape& q, LayerMask mask, QueryTriggers t) {
    std::vector<Collider*> out;
    if (auto* p = world.service<PhysicsService>()) p->overlap(q, mask, t, out);
    return out;
}

bool any(World& world, const Shape& q, LayerMask mask, QueryTriggers t) {
    std::vector<Collider*> out;
    if (auto* p = world.service<PhysicsService>()) p->overlap(q, mask, t, out, true);
    return !out.empty();
}

Shape aabb(Vec3 centre, Vec3 half) {
    return Shape::box(centre, Quat{}, {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)});
}

}  // namespace

std::vector<Collider*> overlap_box(World& world, Vec3 centre, Vec3 half_extents, LayerMask mask,
                                   QueryTriggers triggers) {
    return overlap(world, aabb(centre, half_extents), mask, triggers);
}

std::vector<Collider*> overlap_sphere(World& world, Vec3 centre, float radius, LayerMask mask,
                                      QueryTriggers triggers) {
    return overlap(world, Shape::sphere(centre, std::fabs(radius)), mask, triggers);
}

std::vector<Collider*> overlap_capsule(World& world, Vec3 a, Vec3 b, float radius,
                                       LayerMask mask, QueryTriggers triggers) {
    return overlap(world, Shape::capsule(a, b, std::fabs(radius)), mask, triggers);
}

bool check_box(World& world, Vec3 centre, Vec3 half_extents, LayerMask mask,
               QueryTriggers triggers) {
    return any(world, aabb(centre, half_extents), mask, triggers);
}

bool check_sphere(World& world, Vec3 centre, float radius, LayerMask mask,
                  QueryTriggers triggers) {
    return any(world, Shape::sphere(centre, std::fabs(radius)), mask, triggers);
}

bool check_capsule(World& world, Vec3 a, Vec3 b, float radius, LayerMask mask,
                   QueryTriggers triggers) {
    return any(world, Shape::capsule(a, b, std::fabs(radius)), mask, triggers);
}

std::optional<RayHit> ray_cast(World& world, Vec3 origin, Vec3 direction, float length,
                               LayerMask mask, QueryTriggers triggers) {
    auto* p = world.service<PhysicsService>();
    if (!p) return std::nullopt;
    return p->ray(origin, direction, length, mask, triggers);
}

}  // namespace recess
