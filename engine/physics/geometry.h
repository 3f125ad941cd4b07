#pragma once
// The collider shapes in world space and the exact tests between them. Queries and trigger
// volumes use these rather than the simulation's rounded, margin-padded shapes, so touching
// counts as overlapping and a near miss does not.
#include <cstdint>
#include <optional>

#include "engine/core/math.h"

namespace recess {

struct Bounds {
    Vec3 min{}, max{};

    static Bounds around(Vec3 centre, Vec3 extents) { return {centre - extents, centre + extents}; }
    Vec3 centre() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    Vec3 size() const { return max - min; }
    bool contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
               p.z <= max.z;
    }
    bool overlaps(const Bounds& o, float slack = 0) const {
        return min.x <= o.max.x + slack && o.min.x <= max.x + slack && min.y <= o.max.y + slack &&
               o.min.y <= max.y + slack && min.z <= o.max.z + slack && o.min.z <= max.z + slack;
    }
    // Whether the ray origin + t * dir, 0 <= t <= max_t, meets the box (inv_dir = 1 / dir).
    bool ray_meets(Vec3 origin, Vec3 inv_dir, float max_t) const;
};

enum class GeomKind : uint8_t { Sphere, Capsule, Box };

struct Shape {
    GeomKind kind = GeomKind::Sphere;
    Vec3 centre{};     // sphere and box
    Quat rotation{};   // box
    Vec3 half{};       // box half extents
    Vec3 a{}, b{};     // capsule: ends of the core segment
    float radius = 0;  // sphere and capsule

    static Shape sphere(Vec3 centre, float radius);
    static Shape capsule(Vec3 a, Vec3 b, float radius);
    static Shape box(Vec3 centre, Quat rotation, Vec3 half_extents);
    Bounds bounds() const;
};

// True when the shapes share a point, or come closer than `slack`.
bool shapes_overlap(const Shape& s, const Shape& t, float slack = 0);

struct SurfaceHit {
    float distance = 0;
    Vec3 normal{};
};
// The first point where origin + t * dir (dir of unit length, 0 <= t <= max_distance) enters
// the shape. A ray that starts inside a shape does not hit it.
std::optional<SurfaceHit> ray_shape(const Shape& s, Vec3 origin, Vec3 dir, float max_distance);

// Squared distances, exposed for the tests of the pieces above.
float point_segment_distance2(Vec3 p, Vec3 a, Vec3 b);
float segment_segment_distance2(Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1);
float point_box_distance2(Vec3 p, const Shape& box);
float segment_box_distance2(Vec3 p0, Vec3 p1, const Shape& box);

}  // namespace recess
