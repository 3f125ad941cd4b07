#include "game/props/loose_items.h"

#include <cmath>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/colliders.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(ScatterPieces)

void ScatterPieces::describe(Schema<ScatterPieces>& s) {
    s.field("speed", &ScatterPieces::speed).field("up", &ScatterPieces::up);
}

void ScatterPieces::start() {
    const Vec3 centre = entity().position();
    // Cosmetic: the pieces must not change what the game's own random stream draws next.
    Random& r = world().cosmetic_random();
    for (Body* body : entity().get_all_in_children<Body>()) {
        Vec3 out = body->entity().position() - centre;
        out.y = 0;
        if (out.length() < 1e-3f) out = {r.range(-1, 1), 0, r.range(-1, 1)};
        out = out.normalized();
        body->set_velocity(out * (speed * r.range(0.6f, 1.2f)) +
                           Vec3{0, up * r.range(0.7f, 1.3f), 0});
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
    still_ = body->velocity().length() < 0.05f ? still_ + world().clock().fixed_delta_time : 0;
    if (still_ < after) return;
    settled_ = true;
    body->set_enabled(false);
    for (Collider* c : entity().get_all<Collider>()) c->set_enabled(false);
}

}  // namespace recess
