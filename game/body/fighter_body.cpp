#include "game/body/fighter_body.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/colliders.h"
#include "engine/physics/queries.h"
#include "game/body/unit_animator.h"

namespace recess {

float gravity_step(const World& world) {
    return world.project().gravity.y * world.clock().fixed_delta_time;
}

void hand_off_velocity(Body* body, Vec3 requested, bool& pending) {
    if (!pending) return;
    if (body) body->set_velocity(requested);
    pending = false;
}

namespace {
// Taller than this apart, one is above the other's head rather than inside it.
constexpr float kOverhead = 1.0f;

float ground_distance(Vec3 apart) {
    apart.y = 0;
    return apart.length();
}

// Whether `step` would bring the unit, on its feet, nearer than the spacing to another.
bool crowds_another(Entity& unit, Vec3 step) {
    const FighterSpacingRule& rule = unit.world().global<FighterSpacingRule>();
    if (!(rule.minDistance > 0)) return false;
    bool standing = false;
    for (const EntityRef& r : rule.standing) standing |= r.get() == &unit;
    if (!standing) return false;
    for (const EntityRef& r : rule.standing) {
        const Entity* other = r.get();
        if (!other || other == &unit) continue;
        const Vec3 now = other->position() - unit.position();
        if (std::fabs(now.y) > kOverhead) continue;
        const float after = ground_distance(now - step);
        if (after < rule.minDistance && after < ground_distance(now)) return true;
    }
    return false;
}
}  // namespace

void apply_root_motion(Entity& unit, UnitAnimator* animator, float sign, LayerMask walls) {
    if (!animator || !animator->applies_root_motion()) return;
    Entity& model = animator->entity();
    const Vec3 offset = model.local_position();
    if (offset == Vec3{}) return;
    model.set_local_position({});
    const Vec3 step = offset * sign;
    // Root motion moves the unit past the physics, so it must not carry it into a wall or a
    // wave's fence: a clip would otherwise walk a unit out of its area.
    if (!capsule_fits(unit, unit.position() + step, walls)) return;
    if (crowds_another(unit, step)) return;
    unit.translate(step);
}

bool capsule_fits(Entity& unit, Vec3 to, LayerMask walls) {
    auto* capsule = unit.get<CapsuleCollider>();
    if (!capsule) return true;
    const float r = capsule->radius;
    const Vec3 a = to + Vec3::up() * (r + 0.05f);
    const Vec3 b = to + Vec3::up() * std::max(r + 0.05f, capsule->height - r);
    return !check_capsule(unit.world(), a, b, r, walls, QueryTriggers::Ignore);
}

namespace {
constexpr int kMostPasses = 8;
// A push leaves the two this much beyond the least distance, so rounding does not bring them
// back under it.
constexpr float kSlack = 0.002f;

// Moves the unit by `step` when it fits there and still has ground under it (a push never
// shoves anyone into a pit).
bool shove(Entity& unit, Vec3 step, LayerMask walls) {
    const Vec3 to = unit.position() + step;
    if (!capsule_fits(unit, to, walls)) return false;
    if (!ray_cast(unit.world(), to + Vec3::up() * 0.5f, Vec3{0, -1, 0}, 2.5f, walls,
                  QueryTriggers::Ignore))
        return false;
    unit.translate(step);
    return true;
}

// Whether the two stood too close.
bool push_apart(Entity& a, Entity& b, float min_distance, LayerMask walls) {
    Vec3 apart = b.position() - a.position();
    if (std::fabs(apart.y) > kOverhead) return false;
    apart.y = 0;
    const float d = apart.length();
    if (d >= min_distance) return false;
    // Two on one spot part along the street, the first to the left.
    const Vec3 dir = d > 1e-4f ? apart * (1 / d) : Vec3{1, 0, 0};
    const Vec3 half = dir * ((min_distance + kSlack - d) / 2);
    const bool a_moved = shove(a, half * -1, walls);
    const bool b_moved = shove(b, half, walls);
    if (a_moved && !b_moved)
        shove(a, half * -1, walls);
    else if (!a_moved && b_moved)
        shove(b, half, walls);
    return true;
}
}  // namespace

void keep_apart(const std::vector<Entity*>& fighters, float min_distance, LayerMask walls) {
    if (!(min_distance > 0) || fighters.size() < 2) return;
    struct Placed {
        Entity* unit;
        float x;  // where it stood when the pass began
    };
    std::vector<Placed> order;
    order.reserve(fighters.size());
    // A push can bring a third fighter too close; passes go on until nobody was.
    for (int pass = 0; pass < kMostPasses; ++pass) {
        order.clear();
        for (Entity* f : fighters) order.push_back({f, f->position().x});
        std::sort(order.begin(), order.end(),
                  [](const Placed& l, const Placed& r) { return l.x < r.x; });
        bool pushed = false;
        for (size_t i = 0; i < order.size(); ++i)
            for (size_t j = i + 1; j < order.size() && order[j].x - order[i].x < min_distance; ++j)
                pushed |= push_apart(*order[i].unit, *order[j].unit, min_distance, walls);
        if (!pushed) return;
    }
}

KnockdownBody knockdown_body(const ComponentRef<Body>& rb, std::function<bool()> grounded,
                             std::function<void(Vec3)> set_velocity) {
    KnockdownBody b;
    b.grounded = std::move(grounded);
    if (!rb) return b;
    const ComponentRef<Body>* body = &rb;  // the unit's own field: it outlives its routines
    b.velocity = [body] {
        Body* r = body->get();
        return r ? r->velocity() : Vec3{};
    };
    if (set_velocity)
        b.set_velocity = std::move(set_velocity);
    else
        b.set_velocity = [body](Vec3 v) {
            if (Body* r = body->get()) r->set_velocity(v);
        };
    return b;
}

Routine knockdown_flight(KnockdownBody body, UnitAnimator* animator, Vec3 launch) {
    // Without a body nothing flies; waiting for it to land would never end.
    if (body.velocity) {
        while (body.grounded()) {
            body.set_velocity(launch);
            co_await next_physics_step();
        }
        while (body.velocity().y >= 0) co_await next_physics_step();
    }
    if (animator) animator->SetAnimatorTrigger("KnockDown_Down");
    if (body.velocity)
        while (!body.grounded()) co_await next_physics_step();
}

Routine knockdown_slide(World& world, KnockdownBody body, bool per_physics_step) {
    if (!body.velocity) co_return;
    const Vec3 landing = body.velocity();
    for (float t = 0; t < 1;) {
        const float k = 1 - clamp01(t);
        const float vy = body.velocity().y;
        body.set_velocity({landing.x * k, vy + gravity_step(world) * k, landing.z * k});
        t += world.delta_time() * 2;
        if (per_physics_step)
            co_await next_physics_step();
        else
            co_await next_frame();
    }
}

}  // namespace recess
