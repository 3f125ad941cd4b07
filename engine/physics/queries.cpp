#include "engine/physics/queries.h"

#include <cmath>
#include <limits>

#include "engine/physics/simulation.h"

namespace recess {

// Both queries test every collider's exact shape after a cheap box test. A linear pass over
// the objects is faster here than a tree for the few hundred a level holds, and it keeps the
// results in a fixed order.
void PhysicsService::Impl::overlap(const Shape& q, LayerMask mask, QueryTriggers triggers,
                                   std::vector<Collider*>& out, bool first_only) {
    sync_for_query();
    Bounds qb = q.bounds();
    for (auto& pe : entities) {
        if (!(pe->layer_bit & mask.bits)) continue;
        bool checked = false;
        for (auto& rec : pe->recs) {
            if (rec->trigger && triggers == QueryTriggers::Ignore) continue;
            if (!qb.overlaps(rec->bounds) || !shapes_overlap(rec->world, q)) continue;
            if (!checked) {
                if (sim::removal_pending(*pe->entity)) break;
                checked = true;
            }
            out.push_back(rec->collider);
            if (first_only) return;
        }
    }
}

std::optional<RayHit> PhysicsService::Impl::ray(Vec3 origin, Vec3 direction, float length,
                                                LayerMask mask, QueryTriggers triggers) {
    Vec3 d = direction.normalized();
    if (d == Vec3{} || !(length > 0)) return std::nullopt;
    if (!std::isfinite(length)) length = std::numeric_limits<float>::max();
    sync_for_query();
    Vec3 inv{1.0f / d.x, 1.0f / d.y, 1.0f / d.z};
    std::optional<RayHit> best;
    float reach = length;
    for (auto& pe : entities) {
        if (!(pe->layer_bit & mask.bits)) continue;
        for (auto& rec : pe->recs) {
            if (rec->trigger && triggers == QueryTriggers::Ignore) continue;
            if (!rec->bounds.ray_meets(origin, inv, reach)) continue;
            auto hit = ray_shape(rec->world, origin, d, reach);
            if (!hit || (best && !(hit->distance < best->distance))) continue;
            if (sim::removal_pending(*pe->entity)) break;
            best = RayHit{origin + d * hit->distance, hit->normal, hit->distance, rec->collider};
            reach = hit->distance;
        }
    }
    return best;
}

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

std::vector<Collider*> overlap_capsule(World& world, Vec3 a, Vec3 b, float radius, LayerMask mask,
                                       QueryTriggers triggers) {
    return overlap(world, Shape::capsule(a, b, std::fabs(radius)), mask, triggers);
}

bool check_box(World& world, Vec3 centre, Vec3 half_extents, LayerMask mask,
               QueryTriggers triggers) {
    return any(world, aabb(centre, half_extents), mask, triggers);
}

bool check_sphere(World& world, Vec3 centre, float radius, LayerMask mask, QueryTriggers triggers) {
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
