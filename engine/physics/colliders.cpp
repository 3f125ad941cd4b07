/*
 * Turns the editable fields of box, sphere and capsule colliders into world-space volumes and
 * tells the PhysicsService when a collider comes, goes or is edited. Each subclass packs its
 * fields into a ColliderShape; world_shape cleans that with sanitised, places it with place_shape
 * and caches the result. In a world without the service, enabling, disabling and changed do
 * nothing, yet world_shape and bounds still work.
 */
#include "engine/physics/colliders.h"

#include <cmath>
#include <cstring>

#include "engine/core/schema_codecs.h"
#include "engine/physics/physics_service.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(Collider)
RECESS_DEFINE_BEHAVIOUR(BoxCollider)
RECESS_DEFINE_BEHAVIOUR(SphereCollider)
RECESS_DEFINE_BEHAVIOUR(CapsuleCollider)

void Collider::describe(Schema<Collider>& s) {
    s.field("is_trigger", &Collider::is_trigger).field("centre", &Collider::centre);
}

void BoxCollider::describe(Schema<BoxCollider>& s) {
    s.field("size", &BoxCollider::size);
}

void SphereCollider::describe(Schema<SphereCollider>& s) {
    s.field("radius", &SphereCollider::radius);
}

void CapsuleCollider::describe(Schema<CapsuleCollider>& s) {
    s.field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("axis", &CapsuleCollider::axis);
}

// Members a kind does not use keep their defaults here and in the two below, so they cannot cause
// a cache miss or be reported by sanitised.
ColliderShape BoxCollider::shape() const {
    return {.kind = GeomKind::Box, .centre = centre, .size = size};
}

ColliderShape SphereCollider::shape() const {
    return {.kind = GeomKind::Sphere, .centre = centre, .radius = radius};
}

ColliderShape CapsuleCollider::shape() const {
    return {.kind = GeomKind::Capsule,
            .centre = centre,
            .radius = radius,
            .height = height,
            .axis = axis};
}

namespace {

bool same_bits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;  // -0 and 0 differ, a NaN matches itself
}
bool same_bits(Vec3 a, Vec3 b) {
    return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z);
}
// A field added to ColliderShape must be compared here too, or edits to it would leave world_shape
// returning the old volume.
bool same_bits(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && same_bits(a.centre, b.centre) && same_bits(a.size, b.size) &&
           same_bits(a.radius, b.radius) && same_bits(a.height, b.height) && a.axis == b.axis;
}

}  // namespace

Shape Collider::world_shape() const {
    const uint64_t epoch = world().transform_epoch();
    ColliderShape read = shape();
    // The raw fields are compared, not the cleaned ones, and by bits: with ==, a NaN radius would
    // never match and every call would rebuild the shape.
    if (cache_.epoch == epoch && same_bits(cache_.read, read)) return cache_.world;
    const char* problem = nullptr;
    const Entity& e = entity();
    cache_.world =
        place_shape(sanitised(read, &problem), e.position(), e.rotation(), e.world_scale());
    cache_.read = read;
    cache_.epoch = epoch;
    return cache_.world;
}

// world_shape notices edited fields by itself; this call is for the service, which keeps shapes of
// its own.
void Collider::changed() {
    if (auto* p = world().service<PhysicsService>()) p->changed(*this);
}

Bounds Collider::bounds() const {
    return world_shape().bounds();
}

void Collider::on_enable() {
    if (auto* p = world().service<PhysicsService>()) p->add(*this);
}

void Collider::on_disable() {
    if (auto* p = world().service<PhysicsService>()) p->remove(*this);
}

namespace {

float axis_of(Vec3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
Vec3 unit(int i) {
    return i == 0 ? Vec3{1, 0, 0} : (i == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
}
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A negative length loses its sign (-2 becomes 2), while NaN or infinity becomes 0. An earlier
// problem is not overwritten.
float fix_length(float v, const char* field, const char** problem) {
    if (std::isfinite(v) && v >= 0) return v;
    if (!*problem) *problem = field;
    return std::isfinite(v) ? -v : 0;
}

}  // namespace

ColliderShape sanitised(const ColliderShape& in, const char** problem) {
    ColliderShape s = in;
    *problem = nullptr;
    if (!finite(s.centre)) {
        *problem = "centre";
        s.centre = {};
    }
    s.size = {fix_length(s.size.x, "size", problem), fix_length(s.size.y, "size", problem),
              fix_length(s.size.z, "size", problem)};
    s.radius = fix_length(s.radius, "radius", problem);
    s.height = fix_length(s.height, "height", problem);
    if (s.axis < 0 || s.axis > 2) {
        if (!*problem) *problem = "axis";
        // The y axis, which is also the default.
        s.axis = 1;
    }
    return s;
}

Shape place_shape(const ColliderShape& s, Vec3 position, Quat rotation, Vec3 scale_by) {
    // Sizes use the scale without its sign, the centre keeps it: at x scale -2, a centre of x 1
    // moves to -2 while a width of 1 becomes 2, not -2.
    Vec3 a{std::fabs(scale_by.x), std::fabs(scale_by.y), std::fabs(scale_by.z)};
    Vec3 c = position + rotation * scale(scale_by, s.centre);
    switch (s.kind) {
        case GeomKind::Box:
            return Shape::box(c, rotation, scale(a, s.size) * 0.5f);
        case GeomKind::Sphere:
            // A sphere cannot stretch, so the largest scale wins: radius 0.5 at scale (1, 3, 2)
            // gives 1.5.
            return Shape::sphere(c, s.radius * std::max({a.x, a.y, a.z}));
        case GeomKind::Capsule: {
            int k = s.axis;
            // The two axes across the capsule; for k = 1 they are z and x.
            float across = std::max(axis_of(a, (k + 1) % 3), axis_of(a, (k + 2) % 3));
            float r = s.radius * across;
            // Half the distance between the cap centres: height 2 and radius 0.5 give 1 - 0.5 =
            // 0.5. A capsule shorter than its two caps gets 0 and becomes a sphere of radius r.
            float half = std::max(0.0f, s.height * axis_of(a, k) * 0.5f - r);
            Vec3 along = rotation * unit(k) * half;
            return Shape::capsule(c - along, c + along, r);
        }
    }
    return {};
}

}  // namespace recess
