/*
 * Polls the device the player used last and raises its presses and direction as events shared by
 * the whole World. Each update takes over changed bindings, picks the device, polls it, and then
 * lets a held punch or kick repeat, in that order, so a press that switches the device is heard in
 * the same frame. Keys and pad send their direction through drive, which also remembers it for the
 * red-light check. The on-screen controls call in from outside the update and raise the same
 * events directly.
 */
#include "game/input/input_manager.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/schema_codecs.h"
#include "engine/input/input_service.h"
#include "engine/store/progress_store.h"
#include "game/frame/fighter_facts.h"
#include "game/frame/progress_keys.h"
#include "game/input/bindings.h"
#include "game/input/touch_joystick.h"

namespace recess {

namespace {

struct InputEvents {
    DirectionInputEvent direction;
    ActionInputEvent action;
    bool defendKeyDown = false;
};

Vec2 unit_length(Vec2 v) {
    float len = v.length();
    // The negated test also catches NaN, and an infinite length would turn the division into NaN;
    // these give no direction, as zero does. Otherwise (0.3, 0.4), of length 0.5, becomes (0.6,
    // 0.8).
    if (!(len > 0) || !std::isfinite(len)) return {};
    return {v.x / len, v.y / len};
}

bool any_key_went_down(const InputState& in, bool (*is_kind)(Key)) {
    if (in.went_down.none()) return false;  // most frames: nothing to look at key by key
    for (int k = 1; k < kKeyCount; ++k)
        if (in.went_down.test(k) && is_kind(static_cast<Key>(k))) return true;
    return false;
}

}  // namespace

void InputControl::describe(Schema<InputControl>& s) {
    s.field("Action", &InputControl::Action)
        .field("inputType", &InputControl::inputType)
        .field("key", &InputControl::key);
}

RECESS_DEFINE_BEHAVIOUR(InputManager)

void InputManager::describe(Schema<InputManager>& s) {
    // update schedules RedLightCheck by the text given to op, so the two must change together.
    s.field("inputType", &InputManager::inputType)
        .field("keyBoardControls", &InputManager::keyBoardControls)
        .field("joypadControls", &InputManager::joypadControls)
        .field("doubleTapSpeed", &InputManager::doubleTapSpeed)
        .field("lastInputTime", &InputManager::lastInputTime)
        .field("lastInputAction", &InputManager::lastInputAction)
        .field("Shot", &InputManager::Shot)
        .field("holdRepeatInterval", &InputManager::holdRepeatInterval)
        .op("RedLightCheck", &InputManager::RedLightCheck);
}

bool course_red_light(World& world) {
    const ProgressStore& store = world.store();
    return world.global<CourseClock>().running && store.get(keys::redgreen3) == 3 &&
           store.get(keys::redgreen) == 2;
}

DirectionInputEvent& InputManager::onDirectionInputEvent(World& world) {
    return world.global<InputEvents>().direction;
}
ActionInputEvent& InputManager::onInputEvent(World& world) {
    return world.global<InputEvents>().action;
}
bool& InputManager::defendKeyDown(World& world) {
    return world.global<InputEvents>().defendKeyDown;
}

// A new scene's input starts from the touch screen, unless the player has already used keys or
// a pad in this run: a level restarted with Return must not bring the touch controls up over
// the fight until the next key press.
void InputManager::start() {
    inputType = INPUTTYPE::TOUCHSCREEN;
    if (auto* input = world().service<InputService>()) {
        const InputDevice last = input->state().last_device;
        if (last == InputDevice::Keyboard) inputType = INPUTTYPE::KEYBOARD;
        if (last == InputDevice::Controller) inputType = INPUTTYPE::JOYPAD;
    }
    // The scene's rows are copied before follow_bindings can overwrite them; they are what returns
    // when the player's bindings are cleared.
    content_keys_ = keyBoardControls;
    content_pads_ = joypadControls;
    follow_bindings();
}

void InputManager::follow_bindings() {
    const LiveBindings& live = live_bindings(world());
    // bindings_seen_ starts at -1 and the version at 0, so the first call applies the rows even
    // when nothing was ever changed.
    if (live.version == bindings_seen_) return;
    bindings_seen_ = live.version;
    keyBoardControls = live.bindings ? live.bindings->keyboard_rows() : content_keys_;
    joypadControls = live.bindings ? live.bindings->pad_rows() : content_pads_;
}

void InputManager::update() {
    auto* input = world().service<InputService>();
    if (!input) {
        repeat_held(nullptr);  // the touch buttons need no devices
        return;
    }
    const InputState& in = input->state();
    follow_bindings();
    follow_last_device(in);
    // The on-screen stick carries the same rule on its knob.
    if (inputType == INPUTTYPE::TOUCHSCREEN) driving_ = {};
    if (inputType == INPUTTYPE::KEYBOARD) keyboard_poll(in);
    if (inputType == INPUTTYPE::JOYPAD) joypad_poll(in);
    repeat_held(&in);
    // Asked for on every red frame. A red frame at 10.0 s leads to a check at about 12.1 s, which
    // judges only what holds at that moment.
    if (course_red_light(world())) schedule("RedLightCheck", kRedLightGrace);
}

void InputManager::RedLightCheck() {
    World& w = world();
    // A player who has let go by now, or a light that is no longer red, ends the check here,
    // whatever was held when it was scheduled.
    if (driving_.length() == 0 || !course_red_light(w)) return;
    UIJoystickFlags& shot = UIJoystick::flags(w);
    // Shot once, whichever device moved; after the finish the fighter no longer moves.
    if (shot.playAudio || w.store().get(keys::PlayerDeath) != 0) return;
    PlayerCourseFlags& fighter = w.global<PlayerCourseFlags>();
    if (!course_may_shoot(fighter)) return;  // finished, or dead already
    fighter.shot = CourseShot::MovedOnRed;
    log().info(std::string("course: the fighter is shot: moved on red (") +
               (inputType == INPUTTYPE::JOYPAD ? "the pad" : "the keys") + ")");
    // An empty Shot drops only the sound; the death message below is still sent.
    if (!Shot.empty()) {
        AudioSource* source = entity().get<AudioSource>();
        if (!source) {
            source = &entity().add<AudioSource>();
            source->play_on_awake = false;
            source->group = "SFX";
        }
        source->play_one_shot(Shot);
    }
    Entity* player = w.find_with_tag("Player");
    if (!player || w.send(*player, "DeathPlayer") == 0)
        log().error("'" + entity().name() +
                    "' InputManager: no object tagged 'Player' answers 'DeathPlayer'");
    // Set even when nobody answered, so the checks still to come stop at the test above instead of
    // repeating the sound and the error.
    shot.playAudio = true;
}

void InputManager::drive(Vec2 dir, bool doubleTapActive) {
    // The zero direction is still raised, so listeners hear the fighter stop, and keys held to
    // steer a menu do not count as moving on red.
    if (world().global<MenuOpen>().open) dir = {};
    driving_ = dir;
    DirectionEvent(world(), dir, doubleTapActive);
}

// The source follows the device the player last used: a key, a controller, or a touch.
void InputManager::follow_last_device(const InputState& in) {
    // Only new presses count, in the order touch or left mouse button, pad button, keyboard key. A
    // key that is merely held does not keep the keyboard chosen.
    bool touched = false;
    for (const Touch& t : in.touches) touched |= t.phase == TouchPhase::Began;
    if (touched || in.key_down(Key::MouseLeft)) {
        inputType = INPUTTYPE::TOUCHSCREEN;
    } else if (any_key_went_down(in, is_pad_key)) {
        inputType = INPUTTYPE::JOYPAD;
    } else if (any_key_went_down(in, [](Key k) { return !is_pad_key(k) && !is_mouse_key(k); })) {
        inputType = INPUTTYPE::KEYBOARD;
    } else if (inputType != INPUTTYPE::JOYPAD &&
               (in.axis("Joypad Left-Right") != 0 || in.axis("Joypad Up-Down") != 0)) {
        // Reached only when no touch, button or key went down, so a key press outranks a stick
        // pushed in the same frame.
        inputType = INPUTTYPE::JOYPAD;
    }
}

void InputManager::keyboard_poll(const InputState& in) {
    World& w = world();
    ActionInputEvent& action = onInputEvent(w);
    float x = 0, y = 0;
    bool doubleTap = false;
    for (const InputControl& row : keyBoardControls) {
        // With nobody listening to actions the whole poll stops, directions included.
        if (action.subscriber_count() == 0) return;
        if (in.key_down(row.key)) {
            // The result travels with this frame's direction event, not with the action raised
            // below.
            doubleTap = DetectDoubleTap(row.Action);
            action.raise(row.Action, BUTTONSTATE::PRESS);
        }
        if (in.key_up(row.key)) action.raise(row.Action, BUTTONSTATE::RELEASE);
        // Later rows overwrite earlier ones: with the default bindings, Left and Right held
        // together give x = 1, and Up and Down give y = -1.
        if (in.key(row.key)) {
            if (row.Action == actions::Left)
                x = -1;
            else if (row.Action == actions::Right)
                x = 1;
            else if (row.Action == actions::Up)
                y = 1;
            else if (row.Action == actions::Down)
                y = -1;
        }
        if (row.Action == actions::Defend) defendKeyDown(w) = in.key(row.key);
    }
    // Every frame, also at rest; not normalised, so a diagonal has length sqrt(2).
    drive({x, y}, doubleTap);
}

void InputManager::joypad_poll(const InputState& in) {
    World& w = world();
    ActionInputEvent& action = onInputEvent(w);
    if (action.subscriber_count() == 0) return;
    for (const InputControl& row : joypadControls) {
        // The pad raises no RELEASE and is not tested for double taps; a held Defend is known from
        // the flag below.
        if (in.key_down(row.key)) action.raise(row.Action, BUTTONSTATE::PRESS);
        if (row.Action == actions::Defend) defendKeyDown(w) = in.key(row.key);
    }
    Vec2 dir{in.axis("Joypad Left-Right"), in.axis("Joypad Up-Down")};
    // How far the stick is pushed is lost: a half push moves like a full one, and a diagonal has
    // length 1, unlike the keyboard's.
    drive(unit_length(dir), false);
}

void InputManager::repeat_held(const InputState* in) {
    static constexpr const char* kRepeated[2] = {actions::Punch, actions::Kick};
    const bool on = hold_to_repeat(world()) && holdRepeatInterval > 0;
    ActionInputEvent& action = onInputEvent(world());
    const double now = world().time();
    for (int i = 0; i < 2; ++i) {
        // A key or button pressed this frame was raised by the poll: the repeats count from it.
        bool pressed = false, held = inputType == INPUTTYPE::TOUCHSCREEN && touch_held_[i];
        // On the touch screen this picks the keyboard rows, but the next test keeps them from
        // being read.
        const auto& rows = inputType == INPUTTYPE::JOYPAD ? joypadControls : keyBoardControls;
        if (in && inputType != INPUTTYPE::TOUCHSCREEN)
            for (const InputControl& row : rows)
                if (row.Action == kRepeated[i]) {
                    pressed |= in->key_down(row.key);
                    held |= in->key(row.key);
                }
        if (!on || !held) {
            // Forgetting the due time makes the next hold wait a full interval again.
            next_repeat_[i] = -1;
            continue;
        }
        // A hold whose press was not seen, such as one under way when the assist is turned on,
        // also only starts the wait and raises nothing yet.
        if (pressed || next_repeat_[i] < 0) {
            next_repeat_[i] = now + holdRepeatInterval;
            continue;
        }
        // Pressed at 1.00 with an interval of 0.15, the action repeats at 1.15 and 1.30. The slack
        // is needed because 0.15f is slightly more than 0.15 as a double, so a frame at exactly
        // 1.15 would just miss.
        if (now + 1e-6 >= next_repeat_[i] && action.subscriber_count() > 0) {
            action.raise(kRepeated[i], BUTTONSTATE::PRESS);
            // Counted from the due time and not from now, so late frames do not slow the pace. One
            // call raises at most one repeat for each action.
            next_repeat_[i] += holdRepeatInterval;
        }
    }
}

void InputManager::OnTouchScreenInputEvent(const std::string& action, BUTTONSTATE buttonState) {
    for (int i = 0; i < 2; ++i)
        if (action == (i == 0 ? actions::Punch : actions::Kick)) {
            touch_held_[i] = buttonState == BUTTONSTATE::PRESS;
            // repeat_held gets no press signal from the touch buttons, so the wait starts here; a
            // release and a new press between two updates restart it.
            next_repeat_[i] = touch_held_[i] ? world().time() + holdRepeatInterval : -1;
        }
    onInputEvent(world()).raise(action, buttonState);
    // Set after the raise, so listeners to this event still see the flag's former value.
    if (action == actions::Defend) defendKeyDown(world()) = buttonState == BUTTONSTATE::PRESS;
}

void InputManager::OnTouchScreenJoystickEvent(Vec2 dir) {
    // This does not pass through drive, so neither driving_ nor the open-menu test plays a part
    // for the stick.
    DirectionEvent(world(), unit_length(dir), false);
}

void InputManager::DirectionEvent(World& world, Vec2 dir, bool doubleTapActive) {
    onDirectionInputEvent(world).raise(dir, doubleTapActive);
}

bool InputManager::DetectDoubleTap(const std::string& action) {
    float now = static_cast<float>(world().time());
    // With 0.3 s allowed, Right at 1.00 and 1.20 is a double tap, and a third press at 1.40 is one
    // too because each press is remembered. Right, Punch, Right is none, however quick.
    bool result = now - lastInputTime < doubleTapSpeed && lastInputAction == action;
    lastInputAction = action;
    lastInputTime = now;
    return result;
}

}  // namespace recess
