/*
 * Builds a small World for touch control tests and drives it by hand. Tests place boxes, a
 * joystick or buttons on the canvas, push finger and mouse events into the queue, then call step
 * to run one frame. Two listeners append what the controls raise to dirs and actions, which the
 * test reads after the step.
 */
#include "touch_rig.h"

#include "engine/audio/audio_source.h"
#include "engine/core/schema_codecs.h"
#include "game/input/input.h"

namespace recess::test {

RECESS_DEFINE_BEHAVIOUR(FakeCombat)

void FakeCombat::describe(Schema<FakeCombat>& s) {
    s.op("DeathPlayer", &FakeCombat::DeathPlayer);
}

void FakeCombat::DeathPlayer() {
    deaths.push_back(world().time());
    // A null shot_source records false, so both lists grow together and share indices.
    shot_sounding.push_back(shot_source && shot_source->is_playing());
}

TouchRig::TouchRig(std::string content_dir) {
    register_ui_types();
    register_audio_types();
    register_game_input_types();
    register_type<FakeCombat>();
    w = std::make_unique<World>(
        WorldOptions{.content_dir = std::move(content_dir), .log_to_stderr = false});
    cap = std::make_unique<LogCapture>(w->log());
    auto& input = w->add_service<InputService>();
    queue = &input.set_source(std::make_unique<QueueSource>());
    ui = &w->add_service<UiEventService>(*w);
    // Matches the canvas reference resolution below, so one canvas unit is one pixel and screen()
    // need only flip y.
    ui->set_screen_size({1280, 720});
    audio = &w->add_service<AudioService>(*w);

    canvas = &w->create("Canvas");
    canvas->add<UiCanvas>().reference_resolution = {1280, 720};
    w->activate_new(*canvas);
    Entity& m = w->create("InputManager");
    manager = &m.add<InputManager>();
    w->activate_new(m);

    // The listeners hold this, so the rig must keep its address. The subscriptions are declared
    // after w and so are released before the World.
    on_dir_ = InputManager::onDirectionInputEvent(*w).subscribe(
        [this](Vec2 d, bool) { dirs.push_back(d); });
    on_action_ = InputManager::onInputEvent(*w).subscribe(
        [this](const std::string& a, BUTTONSTATE s) { actions.emplace_back(a, s); });
}

Entity& TouchRig::box(const std::string& name, Vec2 centre, Vec2 size, Entity* parent) {
    Entity& e = w->create(name, parent ? parent : canvas);
    auto& r = e.add<UiRect>();
    r.anchor_min = r.anchor_max = {0, 0};
    r.anchored_position = centre;
    r.size_delta = size;
    w->activate_new(e);
    return e;
}

UIJoystick& TouchRig::joystick(float radius, bool with_source) {
    Entity& pad = w->create("Joystick", canvas);
    auto& r = pad.add<UiRect>();
    r.anchor_min = r.anchor_max = {0, 0};
    r.anchored_position = kPad;
    r.size_delta = {280, 280};
    pad.add<UiPicture>().shape = UiShape::Circle;
    // Silent until something plays it, so shot_sounding is not true merely from start-up.
    if (with_source) pad.add<AudioSource>().play_on_awake = false;
    stick = &pad.add<UIJoystick>();
    stick->radius = radius;
    stick->Shot = {"Shot1"};
    // The knob starts outside the pad, as a scene might hold it; enabling moves it in.
    Entity& handle = w->create("Handle", canvas);
    knob = &handle.add<UiRect>();
    knob->size_delta = {60, 60};
    handle.add<UiPicture>().pointer_target = false;
    stick->handle = knob;
    // The knob goes live before the pad, whose joystick already points at it when enabled.
    w->activate_new(handle);
    w->activate_new(pad);
    return *stick;
}

UIButton& TouchRig::button(Vec2 centre, std::string down, std::string up) {
    Entity& e = box("Button", centre, {128, 128});
    e.add<UiPicture>().shape = UiShape::Circle;
    auto& b = e.add<UIButton>();
    b.actionDown = std::move(down);
    b.actionUp = std::move(up);
    return b;
}

void TouchRig::touch(int finger, TouchPhase phase, Vec2 at) {
    // screen() turns canvas kPad (210, 200) into (210, 520), since screen y runs down.
    queue->push(InputEvent::touch_change(finger, phase, screen(at)));
}

void TouchRig::mouse_move(Vec2 at) {
    queue->push(InputEvent::mouse_move(screen(at)));
}

void TouchRig::mouse_button(bool down) {
    queue->push(InputEvent::key_change(Key::MouseLeft, down));
}

void TouchRig::step(float dt) {
    // Cleared before the frame, so read results before stepping again.
    dirs.clear();
    actions.clear();
    w->frame(dt);
}

}  // namespace recess::test
