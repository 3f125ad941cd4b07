/*
 * Turns SDL events into the engine's own input events and holds them until the next poll. handle
 * sorts each SDL event to a helper: keys and buttons go through press, which drops whatever would
 * not change held_, while moves, touches and axes go to queue directly. Every pad feeds the same
 * pad keys and axes, so a game sees one merged controller. Losing focus or going to the background
 * releases all that is held, since the matching up events may not arrive. poll hands over the
 * queue and empties it, but held keys, fingers and axes live on between frames.
 */
#include "engine/input/sdl_input_source.h"

#include <SDL.h>

#include <algorithm>

namespace recess {

namespace {

// The ranges rely on both enums running in step: scancode A + 2 is C, so the result is Key::A + 2.
// Scancodes name a key's place on the board, not the letter the layout prints on it. Whatever is
// not listed becomes None, which press ignores.
Key key_from_scancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Keypad1) + (s - SDL_SCANCODE_KP_1));
    switch (s) {
        // SDL numbers 0 after 9, on the main row and on the keypad alike, so neither zero can join
        // the ranges above.
        case SDL_SCANCODE_0:
            return Key::Num0;
        case SDL_SCANCODE_KP_0:
            return Key::Keypad0;
        case SDL_SCANCODE_KP_ENTER:
            return Key::KeypadEnter;
        case SDL_SCANCODE_KP_PLUS:
            return Key::KeypadPlus;
        case SDL_SCANCODE_KP_MINUS:
            return Key::KeypadMinus;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
            return Key::Return;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightCtrl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_INSERT:
            return Key::Insert;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        case SDL_SCANCODE_MINUS:
            return Key::Minus;
        case SDL_SCANCODE_EQUALS:
            return Key::Equals;
        case SDL_SCANCODE_LEFTBRACKET:
            return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return Key::RightBracket;
        case SDL_SCANCODE_BACKSLASH:
            return Key::Backslash;
        case SDL_SCANCODE_SEMICOLON:
            return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return Key::Quote;
        case SDL_SCANCODE_GRAVE:
            return Key::Backquote;
        case SDL_SCANCODE_COMMA:
            return Key::Comma;
        case SDL_SCANCODE_PERIOD:
            return Key::Period;
        case SDL_SCANCODE_SLASH:
            return Key::Slash;
        default:
            return Key::None;
    }
}

// Stops the build if the two button runs differ in length, because key_from_pad_button maps by
// offset alone. It compares only the ends, so two names swapped in the middle would still pass.
static_assert(static_cast<int>(Key::PadRight) - static_cast<int>(Key::PadA) ==
              SDL_CONTROLLER_BUTTON_DPAD_RIGHT - SDL_CONTROLLER_BUTTON_A);

Key key_from_pad_button(int b) {
    // Buttons past the d-pad, such as paddles or a touchpad click, have no key here and would
    // index beyond PadRight.
    if (b < SDL_CONTROLLER_BUTTON_A || b > SDL_CONTROLLER_BUTTON_DPAD_RIGHT) return Key::None;
    // SDL's buttons A..DPAD_RIGHT are in the same order as ours.
    return static_cast<Key>(static_cast<int>(Key::PadA) + (b - SDL_CONTROLLER_BUTTON_A));
}

Key key_from_mouse_button(int b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return Key::MouseLeft;
        case SDL_BUTTON_RIGHT:
            return Key::MouseRight;
        case SDL_BUTTON_MIDDLE:
            return Key::MouseMiddle;
        default:
            return Key::None;
    }
}

}  // namespace

// One opened pad. The instance id is what SDL's button, axis and removal events carry; the handle
// closes the device when the entry is destroyed.
struct SdlInputSource::Controller {
    int32_t instance = -1;
    std::unique_ptr<SDL_GameController, void (*)(SDL_GameController*)> handle{
        nullptr, SDL_GameControllerClose};
    // What this pad alone holds down, indexed by Key. held_ has only the merged state, so this is
    // how we know whether a second pad still holds a button the first one let go.
    std::bitset<kKeyCount> buttons;
};

SdlInputSource::SdlInputSource() {
    // -1 means no pad has moved the axis yet; zero would not do, as it is a valid SDL instance id.
    std::fill(std::begin(last_axis_mover_), std::end(last_axis_mover_), -1);
}
// Defined here because destroying controllers_ needs the complete Controller type, which the
// header only declares.
SdlInputSource::~SdlInputSource() = default;

void SdlInputSource::rumble(float strength, int milliseconds) {
    // Scales to SDL's 16-bit motor range, dropping the fraction: 0.5 gives 32767, and the light
    // motor then gets 16383. The clamp keeps a strength above 1 from overflowing Uint16.
    const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
    if (level == 0 || milliseconds <= 0) return;
    // The heavy motor at the strength, the light one at half: a thud more than a whine.
    for (auto& c : controllers_)
        if (c->handle)
            SDL_GameControllerRumble(c->handle.get(), level, static_cast<Uint16>(level / 2),
                                     static_cast<Uint32>(milliseconds));
}

void SdlInputSource::set_window_size(int logical_width, int logical_height, int pixel_width,
                                     int pixel_height) {
    // A size of zero would divide by zero or flatten every position to 0, so the last good scale
    // stays in use.
    if (logical_width <= 0 || logical_height <= 0 || pixel_width <= 0 || pixel_height <= 0) return;
    // SDL reports the mouse in logical units but the UI is drawn in pixels: a window 1280 wide
    // with 2560 pixels gives a scale of 2, and a mouse x of 100 becomes 200.
    mouse_scale_x_ = float(pixel_width) / float(logical_width);
    mouse_scale_y_ = float(pixel_height) / float(logical_height);
    pixel_width_ = float(pixel_width);
    pixel_height_ = float(pixel_height);
}

void SdlInputSource::queue(const InputEvent& e) {
    if (!queued_.empty()) {
        // Consecutive moves of one pointer add nothing but their end point.
        InputEvent& last = queued_.back();
        // Only the newest entry is considered. With move, press, move, the press stands between
        // the two moves and both survive, so the click keeps the position it was made at.
        bool same_mouse =
            e.kind == InputEvent::Kind::MouseMove && last.kind == InputEvent::Kind::MouseMove;
        // Began and Ended are not merged, or a quick tap could lose one of its halves.
        bool same_finger = e.kind == InputEvent::Kind::Touch && e.phase == TouchPhase::Moved &&
                           last.kind == InputEvent::Kind::Touch &&
                           last.phase == TouchPhase::Moved && last.touch == e.touch;
        if (same_mouse || same_finger) {
            last = e;
            return;
        }
    }
    // Unlike moves, an older value is removed wherever it sits in the queue, and the new one goes
    // to the end, behind any presses made in between.
    if (e.kind == InputEvent::Kind::PadAxis) {
        // An axis is absolute: only its latest value this frame matters.
        std::erase_if(queued_, [&](const InputEvent& q) {
            return q.kind == InputEvent::Kind::PadAxis && q.axis == e.axis;
        });
    }
    queued_.push_back(e);
}

void SdlInputSource::press(Key k, bool down) {
    // Only real changes pass, so a key gets alternating down and up events however many devices
    // report it. An up for a key that is not held, for instance after release_everything, stops
    // here.
    if (k == Key::None || held_.test(size_t(k)) == down) return;
    held_.set(size_t(k), down);
    queue(InputEvent::key_change(k, down));
}

// Brings all held state back to rest and queues an event for each thing that changes, so whoever
// follows the events ends in the same state.
void SdlInputSource::release_everything() {
    for (int i = 0; i < kKeyCount; ++i)
        if (held_.test(size_t(i))) press(static_cast<Key>(i), false);
    // The pads' own bits must go too, or a button released unseen would keep its merged key down
    // when another pad lets go of it.
    for (auto& c : controllers_) c->buttons.reset();
    for (const Finger& f : fingers_)
        queue(InputEvent::touch_change(f.id, TouchPhase::Ended, f.position));
    // Later motion or up events of these fingers find no entry and are dropped until the finger
    // comes down again.
    fingers_.clear();
    for (int i = 0; i < kPadAxisCount; ++i)
        if (axes_[i] != 0) {
            axes_[i] = 0;
            queue(InputEvent::pad_axis(static_cast<PadAxis>(i), 0));
        }
}

// Maps SDL's pair of device and finger to a small id that stays the same while the finger is down.
// Returns -1 for an unknown finger unless `create` is set.
int SdlInputSource::finger_id(int64_t device, int64_t finger, bool create) {
    for (const Finger& f : fingers_)
        if (f.device == device && f.finger == finger) return f.id;
    if (!create) return -1;
    int id = 0;  // the smallest id no finger uses
    // With 0, 1 and 2 in use, lifting finger 1 lets the next one take 1 again, so ids stay below
    // the number of fingers down at once.
    while (
        std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; }))
        ++id;
    fingers_.push_back({device, finger, id, {}});
    return id;
}

void SdlInputSource::controller_added(int device_index) {
    SDL_GameController* gc = SDL_GameControllerOpen(device_index);
    if (!gc) return;
    // The device index may shift as pads come and go; the instance id stays with this connection,
    // so entries are matched by it.
    int32_t instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    for (auto& c : controllers_)
        if (c->instance == instance) {
            SDL_GameControllerClose(gc);  // already open: SDL counts the extra open
            return;
        }
    auto c = std::make_unique<Controller>();
    c->instance = instance;
    c->handle.reset(gc);
    controllers_.push_back(std::move(c));
}

void SdlInputSource::controller_removed(int32_t instance) {
    auto it = std::find_if(controllers_.begin(), controllers_.end(),
                           [&](auto& c) { return c->instance == instance; });
    if (it == controllers_.end()) return;
    // Copied first, because the erase destroys the entry, and the entry must be gone before the
    // remaining pads are asked what they hold.
    std::bitset<kKeyCount> buttons = (*it)->buttons;
    controllers_.erase(it);
    for (int i = 0; i < kKeyCount; ++i) {
        if (!buttons.test(size_t(i))) continue;
        bool still_held = std::any_of(controllers_.begin(), controllers_.end(),
                                      [&](auto& c) { return c->buttons.test(size_t(i)); });
        // If another pad still holds the button this changes nothing; otherwise it queues the
        // release the unplugged pad can no longer send.
        press(static_cast<Key>(i), still_held);
    }
    // An axis goes back to rest only if this pad moved it last; a value set by another pad is left
    // alone.
    for (int i = 0; i < kPadAxisCount; ++i)
        if (last_axis_mover_[i] == instance && axes_[i] != 0) {
            axes_[i] = 0;
            last_axis_mover_[i] = -1;
            queue(InputEvent::pad_axis(static_cast<PadAxis>(i), 0));
        }
}

// The merged key goes up only when no pad holds it: if two pads press A and one lets go, A stays
// down.
void SdlInputSource::controller_button(int32_t instance, int button, bool down) {
    Key k = key_from_pad_button(button);
    if (k == Key::None) return;
    bool any = false;
    for (auto& c : controllers_) {
        if (c->instance == instance) c->buttons.set(size_t(k), down);
        any = any || c->buttons.test(size_t(k));
    }
    // Unknown controllers (events without a device-added) still count as one pad.
    if (std::none_of(controllers_.begin(), controllers_.end(),
                     [&](auto& c) { return c->instance == instance; }))
        any = down;
    press(k, any);
}

void SdlInputSource::controller_axis(int32_t instance, int axis, int16_t value) {
    PadAxis a;
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            a = PadAxis::LeftX;
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            a = PadAxis::LeftY;
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            a = PadAxis::RightX;
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            a = PadAxis::RightY;
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            a = PadAxis::LeftTrigger;
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            a = PadAxis::RightTrigger;
            break;
        default:
            return;
    }
    // The range is lopsided: -32768 / 32767 falls just below -1, and the clamp brings it back.
    float v = std::clamp(float(value) / 32767.0f, -1.0f, 1.0f);
    if (a == PadAxis::LeftY || a == PadAxis::RightY) v = -v;  // SDL's y grows downwards
    int i = static_cast<int>(a);
    // Recorded even when the value is unchanged, so that controller_removed knows which pad spoke
    // last.
    last_axis_mover_[i] = instance;
    if (axes_[i] == v) return;
    axes_[i] = v;
    queue(InputEvent::pad_axis(a, v));
}

bool SdlInputSource::handle(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!ev.key.repeat)
                press(key_from_scancode(ev.key.keysym.scancode), ev.type == SDL_KEYDOWN);
            return true;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return true;  // a finger, seen as a touch
            mouse_ = {float(ev.motion.x) * mouse_scale_x_, float(ev.motion.y) * mouse_scale_y_};
            queue(InputEvent::mouse_move(mouse_));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) return true;
            Vec2 at{float(ev.button.x) * mouse_scale_x_, float(ev.button.y) * mouse_scale_y_};
            // A click can arrive at a place no motion event reported, so the move is queued first
            // and the press lands at the right position.
            if (!(at == mouse_)) {
                mouse_ = at;
                queue(InputEvent::mouse_move(at));
            }
            press(key_from_mouse_button(ev.button.button), ev.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            bool began = ev.type == SDL_FINGERDOWN;
            // Only a finger coming down may create an id; motion or up for an unknown finger gives
            // -1 and is swallowed.
            int id = finger_id(ev.tfinger.touchId, ev.tfinger.fingerId, began);
            if (id < 0) return true;
            // SDL gives touches as fractions of the window, so they scale by the pixel size
            // directly: 0.25 across 1280 pixels is 320.
            Vec2 at{ev.tfinger.x * pixel_width_, ev.tfinger.y * pixel_height_};
            TouchPhase phase = began                     ? TouchPhase::Began
                               : ev.type == SDL_FINGERUP ? TouchPhase::Ended
                                                         : TouchPhase::Moved;
            queue(InputEvent::touch_change(id, phase, at));
            // The id is freed only after its Ended event is queued. For other phases the position
            // is kept, because release_everything ends the touch there.
            if (phase == TouchPhase::Ended)
                std::erase_if(fingers_, [&](const Finger& f) { return f.id == id; });
            else
                for (Finger& f : fingers_)
                    if (f.id == id) f.position = at;
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // `which` is a device index in this event but an instance id in the removal event
            // below.
            controller_added(ev.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            controller_removed(ev.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            controller_button(ev.cbutton.which, ev.cbutton.button,
                              ev.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            controller_axis(ev.caxis.which, ev.caxis.axis, ev.caxis.value);
            return true;
        case SDL_WINDOWEVENT:
            // Keys released while another window has focus never reach us.
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release_everything();
            return false;
        case SDL_APP_WILLENTERBACKGROUND:
            release_everything();
            return false;
        default:
            return false;
    }
}

// Appends in arrival order and leaves what is already in `out` alone.
void SdlInputSource::poll(const InputFrame&, std::vector<InputEvent>& out) {
    out.insert(out.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

}  // namespace recess
