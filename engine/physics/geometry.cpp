/*
 * Answers two questions about spheres, capsules and boxes: do two of them meet, and where does a
 * ray first enter one. shapes_overlap and ray_shape choose a helper by kind. Pairs with a sphere
 * or capsule come down to a squared distance from a point or core segment, compared with the
 * radii, while two boxes use a separating axis test. Box work is done in the box's own frame,
 * where its faces lie on the axes. Shape::bounds and Bounds::ray_meets give cheaper tests on
 * axis-aligned boxes. No state is kept between calls.
 */
#include "engine/physics/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace recess {
namespace {

// Below this a squared length or a direction component counts as zero, so that nothing is divided
// by it.
constexpr float kTiny = 1e-12f;

float clamp01f(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
float get(Vec3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
Vec3 unit_axis(int i) {
    return i == 0 ? Vec3{1, 0, 0} : (i == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
}
Vec3 vmin(Vec3 a, Vec3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 vmax(Vec3 a, Vec3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// The conjugate undoes the rotation only for a unit quaternion, so a box's rotation must be
// normalised.
Vec3 to_box(const Shape& box, Vec3 p) {
    return box.rotation.conjugate() * (p - box.centre);
}

// Squared distance from a point in the box's own frame to the box.
float local_point_box_distance2(Vec3 p, Vec3 h) {
    // Each axis adds its overshoot past the face squared, and nothing between the faces. With half
    // extents of 1, the point (3, 0.5, -2) gives 4 + 0 + 1 = 5, and a point inside gives 0.
    float d2 = 0;
    for (int i = 0; i < 3; ++i) {
        float v = get(p, i), e = get(h, i);
        if (v < -e)
            d2 += (v + e) * (v + e);
        else if (v > e)
            d2 += (v - e) * (v - e);
    }
    return d2;
}

// Two convex boxes are apart exactly when some axis separates their projections. For boxes it is
// enough to try 15: three face normals of each and the nine cross products of their edges. The
// first axis with a gap wider than slack settles it.
bool boxes_overlap(const Shape& A, const Shape& B, float slack) {
    Vec3 ax[3], bx[3];
    for (int i = 0; i < 3; ++i) {
        ax[i] = A.rotation * unit_axis(i);
        bx[i] = B.rotation * unit_axis(i);
    }
    // A small epsilon keeps near-parallel edge pairs from producing a false separating axis.
    constexpr float kEps = 1e-6f;
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // R holds B's axes as seen from A, so every later projection is a few products instead
            // of new dot products in world space.
            R[i][j] = dot(ax[i], bx[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + kEps;
        }
    Vec3 d = B.centre - A.centre;
    float t[3] = {dot(d, ax[0]), dot(d, ax[1]), dot(d, ax[2])};
    float ha[3] = {A.half.x, A.half.y, A.half.z};
    float hb[3] = {B.half.x, B.half.y, B.half.z};
    for (int i = 0; i < 3; ++i) {
        // Half the width of B's projection onto A's axis i. A's own half width there is simply
        // ha[i].
        float rb = hb[0] * AbsR[i][0] + hb[1] * AbsR[i][1] + hb[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ha[i] + rb + slack) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ha[0] * AbsR[0][j] + ha[1] * AbsR[1][j] + ha[2] * AbsR[2][j];
        // The centre offset is already in A's frame, so a column of R projects it onto B's axis j.
        float dist = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(dist) > ra + hb[j] + slack) return false;
    }
    for (int i = 0; i < 3; ++i) {
        // Seen from A, the axis a_i x b_j has no i component, and seen from B no j component, so
        // only the other two half extents of each box count.
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ha[i1] * AbsR[i2][j] + ha[i2] * AbsR[i1][j];
            float rb = hb[j1] * AbsR[i][j2] + hb[j2] * AbsR[i][j1];
            float dist = std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
            // The axis a_i x b_j is not of unit length; scale the slack with it.
            float len = std::sqrt(std::max(0.0f, 1.0f - R[i][j] * R[i][j]));
            if (dist > ra + rb + slack * len) return false;
        }
    }
    return true;
}

// With d of unit length, the hit solves t^2 + 2bt + cc = 0, and the smaller root is the entry. For
// a unit sphere at the origin and a ray from (-3, 0, 0) along +x, b = -3, cc = 8 and disc = 1, so
// t = 2 and the normal is (-1, 0, 0).
std::optional<SurfaceHit> ray_sphere(Vec3 c, float r, Vec3 o, Vec3 d, float max_t) {
    Vec3 m = o - c;
    float b = dot(m, d);
    float cc = dot(m, m) - r * r;
    if (cc < 0) return std::nullopt;  // starts inside
    if (b > 0) return std::nullopt;   // outside and moving away
    float disc = b * b - cc;
    if (disc < 0) return std::nullopt;
    float t = -b - std::sqrt(disc);
    // An origin on the surface can round to slightly below zero; it counts as a hit at distance 0.
    if (t < 0) t = 0;
    if (t > max_t) return std::nullopt;
    Vec3 n = (o + d * t - c).normalized();
    return SurfaceHit{t, n};
}

// Takes the nearest hit among the cylinder side and the spheres at both ends.
std::optional<SurfaceHit> ray_capsule(const Shape& s, Vec3 o, Vec3 d, float max_t) {
    float r = s.radius;
    // Tested against the whole capsule first: a ray starting in the cylinder part may be outside
    // both end spheres and would otherwise hit one of them from within.
    if (point_segment_distance2(o, s.a, s.b) < r * r) return std::nullopt;
    Vec3 axis = s.b - s.a;
    float len = axis.length();
    // With no usable axis direction the capsule is a sphere.
    if (len < 1e-6f) return ray_sphere(s.a, r, o, d, max_t);
    Vec3 u = axis / len;
    std::optional<SurfaceHit> best;
    // Side of the cylinder between the two ends.
    Vec3 m = o - s.a;
    // Taking out the part along the axis leaves a ray against a circle in the plane across it. dp
    // is not of unit length, hence the A in the quadratic.
    Vec3 dp = d - u * dot(d, u);
    Vec3 mp = m - u * dot(m, u);
    float A = dot(dp, dp);
    // A ray parallel to the axis cannot enter through the side, only through an end.
    if (A > kTiny) {
        float B = dot(mp, dp);
        float C = dot(mp, mp) - r * r;
        float disc = B * B - A * C;
        if (disc >= 0) {
            float t = (-B - std::sqrt(disc)) / A;
            if (t >= 0 && t <= max_t) {
                // The quadratic is for an endless cylinder, so a hit beyond either end of the
                // segment is dropped and left to the end spheres.
                float along = dot(m + d * t, u);
                if (along >= 0 && along <= len) best = SurfaceHit{t, (mp + dp * t).normalized()};
            }
        }
    }
    for (Vec3 end : {s.a, s.b}) {
        // The best hit so far shortens the ray, so an end sphere can only replace it with a nearer
        // one.
        float limit = best ? best->distance : max_t;
        if (auto h = ray_sphere(end, r, o, d, limit); h && (!best || h->distance < best->distance))
            best = h;
    }
    return best;
}

// Clips the ray against three pairs of parallel planes. It is inside the box from the latest entry
// to the earliest exit. Rotation keeps lengths, so t found in the box's frame is also the world
// distance.
std::optional<SurfaceHit> ray_box(const Shape& s, Vec3 o_world, Vec3 d_world, float max_t) {
    Vec3 o = to_box(s, o_world);
    Vec3 d = s.rotation.conjugate() * d_world;
    // Strict comparisons: a ray starting on a face is not inside, and hits at distance 0 if it
    // heads inwards.
    if (std::fabs(o.x) < s.half.x && std::fabs(o.y) < s.half.y && std::fabs(o.z) < s.half.z)
        return std::nullopt;  // starts inside
    float t_enter = -std::numeric_limits<float>::infinity();
    float t_exit = max_t;
    int enter_axis = -1;
    for (int i = 0; i < 3; ++i) {
        float oi = get(o, i), di = get(d, i), h = get(s.half, i);
        // Running parallel to this pair of planes, the ray is between them all the way or never.
        if (std::fabs(di) < kTiny) {
            if (oi < -h || oi > h) return std::nullopt;
            continue;
        }
        float t1 = (-h - oi) / di, t2 = (h - oi) / di;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > t_enter) {
            t_enter = t1;
            enter_axis = i;
        }
        t_exit = std::min(t_exit, t2);
        if (t_enter > t_exit) return std::nullopt;
    }
    // A negative entry means the box was entered behind the origin; no entry axis means the
    // direction was practically zero.
    if (enter_axis < 0 || t_enter < 0 || t_enter > max_t) return std::nullopt;
    // The face entered looks against the ray: travel towards +x enters through the -x face.
    Vec3 n = unit_axis(enter_axis) * (get(d, enter_axis) > 0 ? -1.0f : 1.0f);
    return SurfaceHit{t_enter, s.rotation * n};
}

}  // namespace

// Starting the interval at 0 makes an origin inside the box count as meeting it, unlike ray_box.
// Touching counts too.
bool Bounds::ray_meets(Vec3 origin, Vec3 inv_dir, float max_t) const {
    float t0 = 0, t1 = max_t;
    for (int i = 0; i < 3; ++i) {
        float o = get(origin, i), inv = get(inv_dir, i);
        float lo = get(min, i), hi = get(max, i);
        // A zero direction component has an infinite inverse, and 0 times infinity would be NaN
        // for an origin on a face plane, so this axis is checked by position alone.
        if (std::isinf(inv)) {
            if (o < lo || o > hi) return false;
            continue;
        }
        float a = (lo - o) * inv, b = (hi - o) * inv;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

Shape Shape::sphere(Vec3 centre, float radius) {
    Shape s;
    s.kind = GeomKind::Sphere;
    s.centre = centre;
    s.radius = radius;
    return s;
}

// Equal ends are allowed: the distance and ray helpers then treat the capsule as a sphere.
Shape Shape::capsule(Vec3 a, Vec3 b, float radius) {
    Shape s;
    s.kind = GeomKind::Capsule;
    s.a = a;
    s.b = b;
    s.centre = (a + b) * 0.5f;
    s.radius = radius;
    return s;
}

Shape Shape::box(Vec3 centre, Quat rotation, Vec3 half_extents) {
    Shape s;
    s.kind = GeomKind::Box;
    s.centre = centre;
    s.rotation = rotation;
    s.half = half_extents;
    return s;
}

Bounds Shape::bounds() const {
    switch (kind) {
        case GeomKind::Sphere:
            return Bounds::around(centre, {radius, radius, radius});
        case GeomKind::Capsule: {
            Vec3 r{radius, radius, radius};
            return {vmin(a, b) - r, vmax(a, b) + r};
        }
        case GeomKind::Box: {
            // Each rotated half axis reaches as far as its absolute components, and their sum is
            // the furthest corner. A box with half extents of 1 turned 45 degrees about z reaches
            // about 1.41 in x and y.
            Vec3 e{};
            for (int j = 0; j < 3; ++j) {
                Vec3 axis = rotation * unit_axis(j) * get(half, j);
                e += Vec3{std::fabs(axis.x), std::fabs(axis.y), std::fabs(axis.z)};
            }
            return Bounds::around(centre, e);
        }
    }
    return {};
}

float point_segment_distance2(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float len2 = dot(ab, ab);
    // The projection is clamped to the ends, and a segment without length uses a. For a = (0, 0,
    // 0), b = (2, 0, 0) and p = (3, 4, 0), t goes from 1.5 to 1 and the result is 1 + 16 = 17.
    float t = len2 > kTiny ? clamp01f(dot(p - a, ab) / len2) : 0;
    return (p - (a + ab * t)).length_squared();
}

// Finds the closest points p1 + s * d1 and p2 + t * d2 with both s and t within 0..1. Segments
// without length are handled apart, since they would divide by zero.
float segment_segment_distance2(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    float s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) return dot(r, r);
    if (a <= kTiny) {
        t = clamp01f(f / e);
    } else {
        float c = dot(d1, r);
        if (e <= kTiny) {
            s = clamp01f(-c / a);
        } else {
            float b = dot(d1, d2);
            float denom = a * e - b * b;
            // For parallel lines any s serves as a start, so 0 is taken and the steps below
            // correct it.
            s = denom > kTiny ? clamp01f((b * f - c * e) / denom) : 0;
            // The best t for this s. If it falls off the second segment, it is set to that end and
            // s is found again for that point. For (0,0,0)-(1,0,0) and (3,1,0)-(4,1,0), s = 0
            // gives t = -3, so t = 0 and s = 1, and the result is 4 + 1 = 5.
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = clamp01f(-c / a);
            } else if (t > 1) {
                t = 1;
                s = clamp01f((b - c) / a);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length_squared();
}

float point_box_distance2(Vec3 p, const Shape& box) {
    return local_point_box_distance2(to_box(box, p), box.half);
}

float segment_box_distance2(Vec3 p0_world, Vec3 p1_world, const Shape& box) {
    // In the box's frame the squared distance along the segment is convex and quadratic
    // between the points where the segment crosses a face plane; minimise piece by piece.
    Vec3 p0 = to_box(box, p0_world);
    Vec3 d = to_box(box, p1_world) - p0;
    // Room for both ends and at most two plane crossings on each of three axes.
    float cuts[8];
    int n = 0;
    cuts[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        float di = get(d, i);
        if (std::fabs(di) < kTiny) continue;
        for (float plane : {-get(box.half, i), get(box.half, i)}) {
            float t = (plane - get(p0, i)) / di;
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    cuts[n++] = 1;
    for (int i = 1; i < n; ++i)  // at most eight: insertion sort
        for (int j = i; j > 0 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);
    // Example with half extents of 1: from (3, 0, 0) to (0, 3, 0) the cuts are 0, 1/3, 2/3 and 1,
    // where the values are 4, 1, 1 and 4. In the middle piece A = 18 and B = -9, so t = 0.5 and
    // the result is 0.5.
    auto at = [&](float t) { return local_point_box_distance2(p0 + d * t, box.half); };
    float best = at(0);
    for (int k = 0; k + 1 < n; ++k) {
        float lo = cuts[k], hi = cuts[k + 1];
        best = std::min(best, at(hi));
        // Crossing two planes at the same point gives equal cuts, with no piece between them.
        if (hi - lo <= 0) continue;
        // Which side of each slab the piece lies on fixes the quadratic A t^2 + 2 B t + C.
        float mid = 0.5f * (lo + hi);
        float A = 0, B = 0;
        for (int i = 0; i < 3; ++i) {
            float x = get(p0, i) + get(d, i) * mid, h = get(box.half, i);
            float off;
            if (x < -h)
                off = get(p0, i) + h;
            else if (x > h)
                off = get(p0, i) - h;
            else
                continue;
            A += get(d, i) * get(d, i);
            B += off * get(d, i);
        }
        // With A near zero the distance does not change along the piece, so the values at its ends
        // are enough.
        if (A > kTiny) {
            float t = std::clamp(-B / A, lo, hi);
            best = std::min(best, at(t));
        }
        if (best == 0) break;
    }
    return best;
}

bool shapes_overlap(const Shape& s0, const Shape& t0, float slack) {
    const Shape* s = &s0;
    const Shape* t = &t0;
    // Ordering the pair by kind leaves six cases instead of nine. It relies on GeomKind listing
    // Sphere, Capsule, Box in that order, as do the cases below.
    if (s->kind > t->kind) std::swap(s, t);
    // Compares squares to save a root; the equals sign makes touching shapes overlap.
    auto within = [&](float d2, float reach) { return d2 <= (reach + slack) * (reach + slack); };
    switch (s->kind) {
        case GeomKind::Sphere:
            switch (t->kind) {
                case GeomKind::Sphere:
                    return within((s->centre - t->centre).length_squared(), s->radius + t->radius);
                case GeomKind::Capsule:
                    return within(point_segment_distance2(s->centre, t->a, t->b),
                                  s->radius + t->radius);
                case GeomKind::Box:
                    return within(point_box_distance2(s->centre, *t), s->radius);
            }
            break;
        case GeomKind::Capsule:
            if (t->kind == GeomKind::Capsule)
                return within(segment_segment_distance2(s->a, s->b, t->a, t->b),
                              s->radius + t->radius);
            // A box has no radius, so the capsule's alone is the reach.
            return within(segment_box_distance2(s->a, s->b, *t), s->radius);
        case GeomKind::Box:
            return boxes_overlap(*s, *t, slack);
    }
    return false;
}

std::optional<SurfaceHit> ray_shape(const Shape& s, Vec3 origin, Vec3 dir, float max_distance) {
    switch (s.kind) {
        case GeomKind::Sphere:
            return ray_sphere(s.centre, s.radius, origin, dir, max_distance);
        case GeomKind::Capsule:
            return ray_capsule(s, origin, dir, max_distance);
        case GeomKind::Box:
            return ray_box(s, origin, dir, max_distance);
    }
    return std::nullopt;
}

}  // namespace recess
