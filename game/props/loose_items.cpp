/*
 * Animates broken pieces without physics and switches off dropped items once they lie still.
 * ScatterPieces gives each child a velocity and spin in start(), and update() then moves them by
 * hand until they rest. SettleOnGround times how long its body has been still and finally disables
 * the body, the colliders and itself.
 */
#include "game/props/loose_items.h"

#include <cmath>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/colliders.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(ScatterPieces)

void ScatterPieces::describe(Schema<ScatterPieces>& s) {
    s.field("speed", &ScatterPieces::speed)
        .field("up", &ScatterPieces::up)
        .field("spin", &ScatterPieces::spin);
}

void ScatterPieces::start() {
    const Vec3 centre = entity().position();
    ground_ = centre.y;
    // Cosmetic: the pieces must not change what the game's own random stream draws next.
    Random& r = world().cosmetic_random();
    for (Entity* child : entity().children()) {
        Vec3 out = child->position() - centre;
        out.y = 0;
        // A piece at the centre has no outward direction, so one is drawn at random; the second
        // test covers a draw that is itself almost zero.
        if (out.length() < 1e-3f) out = {r.range(-1, 1), 0, r.range(-1, 1)};
        if (out.length() < 1e-3f) out = {1, 0, 0};
        out = out.normalized();
        // With the defaults the outward speed falls between 2.1 and 4.2 and the upward speed
        // between 2.1 and 3.9.
        const Vec3 v = out * (speed * r.range(0.6f, 1.2f)) + Vec3{0, up * r.range(0.7f, 1.3f), 0};
        const Vec3 axis = Vec3{r.range(-1, 1), r.range(-1, 1), r.range(-1, 1)} + Vec3{0.01f, 0, 0};
        pieces_.push_back({EntityRef(child), v, axis.normalized(), spin * r.range(0.3f, 1.0f)});
    }
}

void ScatterPieces::update() {
    constexpr float kGravity = 9.81f;
    constexpr float kRest = 0.04f;  // how high a lying piece's centre stays
    const float dt = world().delta_time();
    for (Piece& p : pieces_) {
        Entity* e = p.e.get();
        if (!e || (p.velocity == Vec3{} && p.turn_rate == 0)) continue;
        p.velocity.y -= kGravity * dt;
        Vec3 at = e->position() + p.velocity * dt;
        if (at.y < ground_ + kRest) {
            // A bounce that loses most of its speed; slow enough, it lies still.
            at.y = ground_ + kRest;
            // A piece falling at 3 and sliding at 2 leaves the ground at 0.9 upward and 1
            // sideways.
            p.velocity = {p.velocity.x * 0.5f, -p.velocity.y * 0.3f, p.velocity.z * 0.5f};
            p.turn_rate *= 0.5f;
            if (p.velocity.length() < 0.3f) {
                p.velocity = {};
                p.turn_rate = 0;
            }
        }
        e->set_position(at);
        if (p.turn_rate != 0)
            e->set_rotation(Quat::axis_angle(p.axis, p.turn_rate * dt * 3.14159265f / 180) *
                            e->rotation());
    }
}

RECESS_DEFINE_BEHAVIOUR(SettleOnGround)

void SettleOnGround::describe(Schema<SettleOnGround>& s) {
    s.field("after", &SettleOnGround::after);
}

void SettleOnGround::fixed_update() {
    if (settled_) return;
    Body* body = entity().get<Body>();
    if (!body) return;
    // Movement restarts the count, so the brief slow moment at the top of a toss does not add to
    // later pauses. The default 0.3 s is about 15 still steps in a row at 0.02 s each.
    still_ = body->velocity().length() < 0.05f ? still_ + world().clock().fixed_delta_time : 0;
    if (still_ < after) return;
    settled_ = true;
    body->set_enabled(false);
    for (Collider* c : entity().get_all<Collider>()) c->set_enabled(false);
    set_enabled(false);  // nothing more to watch
}

}  // namespace recess
