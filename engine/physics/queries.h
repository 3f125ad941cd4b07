#pragma once
// Overlap and ray tests against the colliders of a World, each filtered by a layer mask that
// selects what is found (the mask of the found object plays no part). Only real overlaps
// count: touching does, a near miss does not. Without a PhysicsService nothing is found.
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_service.h"

namespace recess {

class Collider;
class World;

// An axis-aligned box.
std::vector<Collider*> overlap_box(World& world, Vec3 centre, Vec3 half_extents, LayerMask mask,
                                   QueryTriggers triggers = QueryTriggers::Include);
std::vector<Collider*> overlap_sphere(World& world, Vec3 centre, float radius, LayerMask mask,
                                      QueryTriggers triggers = QueryTriggers::Include);
// A capsule whose core runs from `a` to `b`.
std::vector<Collider*> overlap_capsule(World& world, Vec3 a, Vec3 b, float radius, LayerMask mask,
                                       QueryTriggers triggers = QueryTriggers::Include);

bool check_box(World& world, Vec3 centre, Vec3 half_extents, LayerMask mask,
               QueryTriggers triggers = QueryTriggers::Include);
bool check_sphere(World& world, Vec3 centre, float radius, LayerMask mask,
                  QueryTriggers triggers = QueryTriggers::Include);
bool check_capsule(World& world, Vec3 a, Vec3 b, float radius, LayerMask mask,
                   QueryTriggers triggers = QueryTriggers::Include);

// The nearest collider along `direction` within `length`.
std::optional<RayHit> ray_cast(World& world, Vec3 origin, Vec3 direction, float length,
                               LayerMask mask, QueryTriggers triggers = QueryTriggers::Include);

}  // namespace recess
