#include "game/frame/fighter_body.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/colliders.h"
#include "engine/physics/queries.h"
#include "game/frame/unit_animator.h"

namespace recess {

float gravity_step(const World& world) {
    return world.project().gravity.y * world.clock().fixed_delta_time;
}

void hand_off_velocity(Body* body, Vec3 requested, bool& pending) {
    if (!pending) return;
    if (body) body->set_velocity(requested);
    pending = false;
}

void apply_root_motion(Entity& unit, UnitAnimator* animator, float sign, LayerMask walls) {
    if (!animator || !animator->applies_root_motion()) return;
    Entity& model = animator->entity();
    const Vec3 offset = model.local_position();
    if (offset == Vec3{}) return;
    model.set_local_position({});
    const Vec3 step = offset * sign;
    // Root motion moves the unit past the physics, so it must not carry it into a wall or a
    // wave's fence: a clip would otherwise walk a unit out of its area.
    if (auto* capsule = unit.get<CapsuleCollider>()) {
        const float r = capsule->radius;
        const Vec3 to = unit.position() + step;
        const Vec3 a = to + Vec3::up() * (r + 0.05f);
        const Vec3 b = to + Vec3::up() * std::max(r + 0.05f, capsule->height - r);
        if (check_capsule(unit.world(), a, b, r, walls, QueryTriggers::Ignore)) return;
    }
    unit.translate(step);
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
