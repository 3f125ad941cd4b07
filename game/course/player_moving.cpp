/*
 * Moves a figure sideways by the first finger on the screen and plays its walk. A second behaviour
 * removes its own object on contact with the player.
 */
#include "game/course/player_moving.h"

#include "engine/anim/animator.h"
#include "engine/core/schema_codecs.h"
#include "engine/input/input_service.h"
#include "game/body/unit_model.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(PlayerMoving)
RECESS_DEFINE_BEHAVIOUR(DeathPlayer)

void PlayerMoving::describe(Schema<PlayerMoving>& s) {
    s.field("speed", &PlayerMoving::speed).field("animator", &PlayerMoving::animator);
}

void PlayerMoving::start() {
    if (!animator) animator = ComponentRef<Animator>(entity().get_in_children<Animator>(true));
}

void PlayerMoving::update() {
    auto* input = world().service<InputService>();
    if (!input) return;
    const InputState& in = input->state();
    Animator* a = animator.get();
    if (in.touches.empty()) {
        // Walking ends only when no finger is down: one that rests without moving leaves the
        // animation as it was.
        if (a) a->set_bool("IsWalking", false);
        return;
    }
    touch = in.touches.front();
    if (touch.phase != TouchPhase::Moved) return;
    if (a) a->set_bool("IsWalking", true);
    Vec3 p = entity().position();
    // The delta is already the distance moved, so it is not scaled by frame time: 20 pixels at
    // speed 0.01 shift the figure 0.2 units.
    p.x += touch.delta.x * speed;
    entity().set_position(p);
}

void DeathPlayer::describe(Schema<DeathPlayer>& s) {
    s.field("enableAI", &DeathPlayer::enableAI);
}

void DeathPlayer::on_contact(Entity& other) {
    if (other.has_tag(tags::Player)) world().remove(entity());
}

}  // namespace recess
