#include "game/input/touch_joystick.h"

#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui_rect.h"
#include "game/frame/fighter_facts.h"
#include "game/frame/progress_keys.h"
#include "game/input/input_manager.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UIJoystick)

void UIJoystick::describe(Schema<UIJoystick>& s) {
    s.field("handle", &UIJoystick::handle)
        .field("radius", &UIJoystick::radius)
        .field("autoReturnSpeed", &UIJoystick::autoReturnSpeed)
        .field("returnToStartPos", &UIJoystick::returnToStartPos)
        .field("parentRect", &UIJoystick::parentRect)
        .field("inputmanager", &UIJoystick::inputmanager)
        .field("Shot", &UIJoystick::Shot)
        .op("Death", &UIJoystick::Death);
}

UIJoystickFlags& UIJoystick::flags(World& world) {
    return world.global<UIJoystickFlags>();
}

void UIJoystick::on_enable() {
    returnToStartPos = true;
    parentRect = entity().get<UiRect>();
    if (UiRect* knob = handle.get()) {
        if (knob->entity().parent() != &entity()) knob->entity().set_parent(&entity(), false);
    } else if (!warned_no_handle_) {
        warned_no_handle_ = true;
        log().error("'" + entity().name() +
                    "' UIJoystick: field 'handle' is not set; the stick does nothing");
    }
}

void UIJoystick::on_disable() {
    // Hidden while held (a menu over the game, the controls' screen closed), the release never
    // arrives: stop the fighter now, and leave nothing off-centre for a pending red-light check.
    if (off_centre()) {
        handle->anchored_position = {};
        send({});
    }
}

void UIJoystick::start() {
    flags(world()).playAudio = false;
}

void UIJoystick::update() {
    if (!inputmanager) inputmanager = world().find_first<InputManager>();
    if (returnToStartPos) {
        if (off_centre()) {
            return_step();
        } else {
            // Close enough that its length reads zero: make it exactly so.
            if (UiRect* knob = handle.get()) knob->anchored_position = {};
            returnToStartPos = false;
        }
    }
    // Every frame of red: the checks run from 2.1 s after red began to 2.1 s after it ended.
    if (course_red_light(world())) schedule("Death", kRedLightGrace);
    // After the finish the knob still follows the finger but no longer moves the fighter.
    if (off_centre() && world().global<PlayerCourseFlags>().finStop) send({});
}

void UIJoystick::Death() {
    if (!off_centre() || !course_red_light(world())) return;
    return_step();
    if (world().store().get(keys::PlayerDeath) != 0) return;
    PlayerCourseFlags& fighter = world().global<PlayerCourseFlags>();
    if (!course_may_shoot(fighter)) return;  // finished, or dead already
    fighter.shot = CourseShot::MovedOnRed;
    log().info("course: the fighter is shot: moved on red (the stick)");
    if (!Shot.empty()) shot_source().play_one_shot(Shot);
    Entity* player = world().find_with_tag("Player");
    if (!player || world().send(*player, "DeathPlayer") == 0)
        log().error("'" + entity().name() +
                    "' UIJoystick: no object tagged 'Player' answers 'DeathPlayer'");
    flags(world()).playAudio = true;
}

Vec2 UIJoystick::Coordinates() const {
    const UiRect* knob = handle.get();
    if (!knob) return {};
    Vec2 off = knob->anchored_position;
    float len = off.length();
    if (len < radius) return off * (1.0f / radius);
    return len > 0 ? off * (1.0f / len) : Vec2{};
}

void UIJoystick::on_pointer_down(const UiPointerEvent& e) {
    if (!handle) return;
    returnToStartPos = false;
    send(knob_offset(e));
}

void UIJoystick::on_drag(const UiPointerEvent& e) {
    if (!handle) return;
    send(knob_offset(e));
}

void UIJoystick::on_pointer_up(const UiPointerEvent&) {
    returnToStartPos = true;
}

Vec2 UIJoystick::knob_offset(const UiPointerEvent& e) {
    UiRect& knob = *handle.get();
    Vec2 point;
    if (const UiRect* area = parentRect.get()) {
        if (screen_to_rect_point(world(), *area, e.position, point)) knob.anchored_position = point;
    } else if (e.has_local) {
        knob.anchored_position = e.local;
    }
    Vec2 off = knob.anchored_position;
    float limit = radius > 0 ? radius : 0;
    float len = off.length();
    if (len > limit) {
        off = off * (limit / len);
        knob.anchored_position = off;
    }
    return off;
}

bool UIJoystick::off_centre() const {
    const UiRect* knob = handle.get();
    return knob && knob->anchored_position.length() > std::numeric_limits<float>::denorm_min();
}

void UIJoystick::return_step() {
    // offset - offset * speed * dt, held at the centre: with a step past it (the built-in speed
    // at any common frame rate) the knob would swing across and grow without end.
    float keep = 1.0f - autoReturnSpeed * world().delta_time();
    if (!(keep > 0)) keep = 0;
    if (keep > 1) keep = 1;
    handle->anchored_position = handle->anchored_position * keep;
    send({});
}

// The pad's own source when the scene gives it one; otherwise one made for the shot, with the
// game's other sound effects.
AudioSource& UIJoystick::shot_source() {
    if (auto* source = entity().get<AudioSource>()) return *source;
    auto& source = entity().add<AudioSource>();
    source.play_on_awake = false;
    source.group = "SFX";
    return source;
}

void UIJoystick::send(Vec2 dir) {
    if (InputManager* m = inputmanager.get()) m->OnTouchScreenJoystickEvent(dir);
}

}  // namespace recess
