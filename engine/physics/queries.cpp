/*
 * Answers overlap and ray tests in two stages: the grid narrows the colliders down by layer, cell
 * and box, then exact shape tests decide. The free functions at the end turn their arguments into
 * a Shape or a ray for the PhysicsService, and the Impl methods do the work. Those methods first
 * bring moved and changed objects up to date, then fill one shared scratch list, so two queries on
 * the same Impl must not run at once. The grid holds plain pointers to records owned elsewhere, so
 * a record has to leave it before it is destroyed.
 */
#include "engine/physics/queries.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/physics/simulation.h"

namespace recess {

// ---------------------------------------------------------------- broad phase

namespace sim {

// Rounds down, not towards zero, so cells are equally wide on both sides of the origin: -1 falls
// in cell -1 and 1 in cell 0, where a plain cast would put both in 0. Callers check the range
// first, because casting a huge or NaN value to int is undefined.
int Grid::cell(float v) {
    return static_cast<int>(std::floor(v / kCell));
}

void Grid::place(ColliderRec& r, int layer) {
    const Bounds& b = r.bounds;
    // Height is ignored, as the grid is flat. A box with a NaN, infinite or huge x or z gets no
    // cells and goes to the big list.
    bool finite = std::isfinite(b.min.x) && std::isfinite(b.max.x) && std::isfinite(b.min.z) &&
                  std::isfinite(b.max.z) && std::fabs(b.min.x) < 1e6f &&
                  std::fabs(b.max.x) < 1e6f && std::fabs(b.min.z) < 1e6f &&
                  std::fabs(b.max.z) < 1e6f;
    int x0 = finite ? cell(b.min.x) : 0, x1 = finite ? cell(b.max.x) : 0;
    int z0 = finite ? cell(b.min.z) : 0, z1 = finite ? cell(b.max.z) : 0;
    // A box from 0 to 31 covers cells 0 to 7, a difference of 7, and stays in cells; one from 0 to
    // 33 reaches cell 8 and becomes big.
    bool big = !finite || x1 - x0 >= kMaxSpan || z1 - z0 >= kMaxSpan;
    // A move within the same cells needs no refiling, since candidates() reads the new bounds
    // through the record pointer.
    if (r.gridded && big == r.big && layer == r.layer &&
        (big || (x0 == r.cx0 && x1 == r.cx1 && z0 == r.cz0 && z1 == r.cz1)))
        return;
    // Must run before the fields below change: remove() finds the old entries by the old layer,
    // big flag and cell range.
    remove(r);
    Layer& l = layers_[static_cast<size_t>(layer)];
    r.gridded = true;
    r.big = big;
    r.layer = layer;
    ++l.count;
    occupied_ |= 1u << layer;
    if (big) {
        l.big.push_back(&r);
        return;
    }
    r.cx0 = x0, r.cx1 = x1, r.cz0 = z0, r.cz1 = z1;
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) l.cells[key(x, z)].push_back(&r);
}

void Grid::remove(ColliderRec& r) {
    if (!r.gridded) return;
    r.gridded = false;
    Layer& l = layers_[static_cast<size_t>(r.layer)];
    if (--l.count == 0) occupied_ &= ~(1u << r.layer);
    if (r.big) {
        std::erase(l.big, &r);
        return;
    }
    for (int x = r.cx0; x <= r.cx1; ++x)
        for (int z = r.cz0; z <= r.cz1; ++z) {
            auto it = l.cells.find(key(x, z));
            if (it == l.cells.end()) continue;
            std::erase(it->second, &r);
            // Dropping emptied cells keeps the map from growing along the path of everything that
            // moves.
            if (it->second.empty()) l.cells.erase(it);
        }
}

bool Grid::candidates(const Bounds& b, unsigned mask, bool triggers,
                      std::vector<ColliderRec*>& out) {
    // Written as a negated test so that a NaN bound also fails and sends the caller to the full
    // list.
    if (!(std::fabs(b.min.x) < 1e6f && std::fabs(b.max.x) < 1e6f && std::fabs(b.min.z) < 1e6f &&
          std::fabs(b.max.z) < 1e6f))
        return false;
    int x0 = cell(b.min.x), x1 = cell(b.max.x), z0 = cell(b.min.z), z1 = cell(b.max.z);
    if ((x1 - x0 + 1) * (z1 - z0 + 1) > kMaxSpan * kMaxSpan) return false;
    // A record spanning several cells is met several times; stamping it with this number lets
    // take() skip the repeats without resetting anything between queries. Numbers start at 1, so a
    // new record's 0 matches no query.
    ++query_;
    auto take = [&](ColliderRec* r) {
        if (r->seen == query_) return;
        r->seen = query_;
        if ((r->trigger && !triggers) || !b.overlaps(r->bounds)) return;
        out.push_back(r);
    };
    // Visits the set bits from the lowest up, each turn clearing one: 0b1010 gives layer 1, then
    // layer 3.
    for (unsigned bits = mask & occupied_; bits; bits &= bits - 1) {
        const Layer& l = layers_[static_cast<size_t>(std::countr_zero(bits))];
        for (ColliderRec* r : l.big) take(r);
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                if (auto it = l.cells.find(key(x, z)); it != l.cells.end())
                    for (ColliderRec* r : it->second) take(r);
    }
    // The order a pass over every collider would give: objects as they joined, then their own.
    std::sort(out.begin(), out.end(),
              [](const ColliderRec* a, const ColliderRec* b) { return a->order < b->order; });
    return true;
}

}  // namespace sim

// ---------------------------------------------------------------- queries

using sim::ColliderRec;
using sim::PhysEntity;

// Both queries take their candidates from the grid (or every collider, for a very large
// query) and test each one's exact shape after a cheap box test, in a fixed order.
void PhysicsService::Impl::overlap(const Shape& q, LayerMask mask, QueryTriggers triggers,
                                   std::vector<Collider*>& out, bool first_only) {
    // Has to come before candidates are gathered, because a rebuild destroys records and would
    // leave pointers to them dangling.
    sync_for_query();
    Bounds qb = q.bounds();
    candidates.clear();
    const bool with_triggers = triggers == QueryTriggers::Include;
    if (!grid.candidates(qb, mask.bits, with_triggers, candidates))
        for (auto& pe : entities)
            for (auto& rec : pe->recs) candidates.push_back(rec.get());
    const PhysEntity* pending = nullptr;  // an object being removed: none of its colliders
    const PhysEntity* checked = nullptr;
    for (ColliderRec* rec : candidates) {
        PhysEntity* pe = rec->owner;
        // The layer and trigger tests repeat the grid's work because the fallback list above is
        // unfiltered.
        if (pe == pending || !(pe->layer_bit & mask.bits)) continue;
        if (rec->trigger && triggers == QueryTriggers::Ignore) continue;
        if (!qb.overlaps(rec->bounds) || !shapes_overlap(rec->world, q)) continue;
        // The removal check climbs all ancestors, so it waits for a real overlap and runs once per
        // object. Remembering the last object is enough, as an object's colliders follow one
        // another in the list.
        if (pe != checked) {
            checked = pe;
            if (sim::removal_pending(*pe->entity)) {
                pending = pe;
                continue;
            }
        }
        out.push_back(rec->collider);
        if (first_only) return;
    }
}

std::optional<RayHit> PhysicsService::Impl::ray(Vec3 origin, Vec3 direction, float length,
                                                LayerMask mask, QueryTriggers triggers) {
    Vec3 d = direction.normalized();
    // The negated comparison also turns away a NaN length, so only infinity is left for the next
    // line to replace.
    if (d == Vec3{} || !(length > 0)) return std::nullopt;
    if (!std::isfinite(length)) length = std::numeric_limits<float>::max();
    sync_for_query();
    Vec3 inv{1.0f / d.x, 1.0f / d.y, 1.0f / d.z};
    candidates.clear();
    bool near = false;
    if (length < 1e5f) {
        // A hair wider than the segment, so rounding never drops a collider it ends on.
        const Vec3 end = origin + d * length, pad{1e-3f, 1e-3f, 1e-3f};
        Bounds span{
            Vec3{std::min(origin.x, end.x), std::min(origin.y, end.y), std::min(origin.z, end.z)} -
                pad,
            Vec3{std::max(origin.x, end.x), std::max(origin.y, end.y), std::max(origin.z, end.z)} +
                pad};
        near = grid.candidates(span, mask.bits, triggers == QueryTriggers::Include, candidates);
    }
    // Long rays, and those whose box covers too many cells, such as a long diagonal, test every
    // collider instead.
    if (!near) {
        candidates.clear();
        for (auto& pe : entities)
            for (auto& rec : pe->recs) candidates.push_back(rec.get());
    }
    std::optional<RayHit> best;
    float reach = length;
    const PhysEntity* pending = nullptr;
    for (ColliderRec* rec : candidates) {
        PhysEntity* pe = rec->owner;
        if (pe == pending || !(pe->layer_bit & mask.bits)) continue;
        if (rec->trigger && triggers == QueryTriggers::Ignore) continue;
        // The reach shrinks with each accepted hit: after one at 6, a box starting at 8 is
        // dismissed here without an exact test.
        if (!rec->bounds.ray_meets(origin, inv, reach)) continue;
        auto hit = ray_shape(rec->world, origin, d, reach);
        // Only a strictly nearer hit wins, so at equal distance the collider earlier in the fixed
        // order is kept.
        if (!hit || (best && !(hit->distance < best->distance))) continue;
        // Checked before the hit is accepted; otherwise an object being removed would shorten the
        // reach and hide what lies behind it.
        if (sim::removal_pending(*pe->entity)) {
            pending = pe;
            continue;
        }
        best = RayHit{origin + d * hit->distance, hit->normal, hit->distance, rec->collider};
        reach = hit->distance;
    }
    return best;
}

namespace {

std::vector<Collider*> overlap(World& world, const Shape& q, LayerMask mask, QueryTriggers t) {
    std::vector<Collider*> out;
    if (auto* p = world.service<PhysicsService>()) p->overlap(q, mask, t, out);
    return out;
}

// The last argument asks for the first match only, as one is enough to answer yes.
bool any(World& world, const Shape& q, LayerMask mask, QueryTriggers t) {
    std::vector<Collider*> out;
    if (auto* p = world.service<PhysicsService>()) p->overlap(q, mask, t, out, true);
    return !out.empty();
}

// Negative half extents count by their size, so {-1, 2, 3} describes the same box as {1, 2, 3}.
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

// A miss, a zero direction and a world without the service all give the same empty result.
std::optional<RayHit> ray_cast(World& world, Vec3 origin, Vec3 direction, float length,
                               LayerMask mask, QueryTriggers triggers) {
    auto* p = world.service<PhysicsService>();
    if (!p) return std::nullopt;
    return p->ray(origin, direction, length, mask, triggers);
}

}  // namespace recess
