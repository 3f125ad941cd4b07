/*
 * Keeps the picture of keys, touches, mouse, pointer and controller axes that the rest of the
 * program reads. Each frame begin_frame must run first to clear what lasts one frame, then apply
 * is called for each event in order, and queries such as axis() only read the result. Mouse and
 * fingers also feed one shared pointer, which belongs to whichever pressed first until that one
 * lets go.
 */
#include "engine/input/input_state.h"

#include <algorithm>
#include <cmath>

namespace recess {

// The result points into `touches`, so do not keep it past the next begin_frame or apply. A finger
// that ended this frame is still found.
const Touch* InputState::touch(int id) const {
    for (const Touch& t : touches)
        if (t.id == id) return &t;
    return nullptr;
}

// Keep this list in step with the names axis() answers to.
bool InputState::is_axis_name(std::string_view name) {
    return name == "Horizontal" || name == "Vertical" || name == "Joypad Left-Right" ||
           name == "Joypad Up-Down" || pad_axis_from_name(name).has_value();
}

float InputState::dead_zoned(PadAxis a) const {
    float v = pad_axis(a);
    float size = std::fabs(v);
    // A zone of 1 or more would make the divisor below zero or negative. With the default 0.19,
    // travel of 0.19 reads 0 and 0.595 reads (0.595 - 0.19) / 0.81 = 0.5.
    if (size <= dead_zone || dead_zone >= 1) return 0;
    // Rescaled so the axis still reaches 1 at full travel.
    return std::copysign(std::min(1.0f, (size - dead_zone) / (1 - dead_zone)), v);
}

float InputState::axis(std::string_view name) const {
    auto pair = [this](Key plus_a, Key plus_b, Key minus_a, Key minus_b) {
        // Two keys for one direction still give 1, and opposite directions cancel to 0.
        return float(key(plus_a) || key(plus_b)) - float(key(minus_a) || key(minus_b));
    };
    if (name == "Horizontal") return pair(Key::Right, Key::D, Key::Left, Key::A);
    if (name == "Vertical") return pair(Key::Up, Key::W, Key::Down, Key::S);
    if (name == "Joypad Left-Right") {
        float pad = float(key(Key::PadRight)) - float(key(Key::PadLeft));
        // Opposite d-pad buttons also cancel to 0, which lets the stick through.
        return pad != 0 ? pad : dead_zoned(PadAxis::LeftX);
    }
    if (name == "Joypad Up-Down") {
        float pad = float(key(Key::PadUp)) - float(key(Key::PadDown));
        return pad != 0 ? pad : dead_zoned(PadAxis::LeftY);
    }
    // Raw names skip the dead zone, so small stick drift is visible here.
    if (auto a = pad_axis_from_name(name)) return pad_axis(*a);
    return 0;
}

void InputState::begin_frame() {
    went_down.reset();
    went_up.reset();
    std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches) {
        // Stationary is the starting point for the frame; apply turns it into Moved or Ended if an
        // event arrives.
        t.phase = TouchPhase::Stationary;
        t.delta = {};
    }
    mouse_delta = {};
    pointer.delta = {};
    pointer.went_down = false;
    pointer.went_up = false;
}

void InputState::apply(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::Key: {
            // Both values must be kept from the bitsets: None is no key, and Count and above are
            // out of range.
            if (e.key == Key::None || e.key >= Key::Count) return;
            size_t i = index(e.key);
            if (e.down == held.test(i)) return;  // repeats and stray releases change nothing
            // A press and release within one frame leaves both edge flags set and `held` false, so
            // a quick tap can still be seen.
            held.set(i, e.down);
            (e.down ? went_down : went_up).set(i);
            last_device = is_mouse_key(e.key) ? InputDevice::Pointer
                          : is_pad_key(e.key) ? InputDevice::Controller
                                              : InputDevice::Keyboard;
            if (e.key == Key::MouseLeft) {
                // If a finger already holds the pointer, the button is recorded as a key but does
                // not take the pointer over.
                if (e.down && !pointer.held) {
                    pointer.held = pointer.went_down = true;
                    pointer.touch = -1;
                    pointer.position = mouse_position;
                } else if (!e.down && pointer.held && pointer.touch == -1) {
                    pointer.held = false;
                    pointer.went_up = true;
                }
            }
            return;
        }
        case InputEvent::Kind::Touch: {
            last_device = InputDevice::Touch;
            auto it = std::find_if(touches.begin(), touches.end(),
                                   [&](const Touch& t) { return t.id == e.touch; });
            // A finger that ended this frame is still listed, so finding the id does not prove it
            // is down.
            bool live = it != touches.end() && it->phase != TouchPhase::Ended;
            if (e.phase == TouchPhase::Began && !live) {
                if (it != touches.end()) touches.erase(it);  // the id ended and began again
                touches.push_back({e.touch, TouchPhase::Began, e.position, {}});
                if (!pointer.held) {
                    pointer.held = pointer.went_down = true;
                    pointer.touch = e.touch;
                    pointer.position = e.position;
                }
                return;
            }
            if (!live) return;  // a move or end of a finger we never saw begin
            // Steps add up over the frame: moves from x 100 to 110 and then 125 leave a delta of
            // 25. A second Began for a live finger also lands here and counts as a move.
            Vec2 step = e.position - it->position;
            it->delta = it->delta + step;
            it->position = e.position;
            if (e.phase == TouchPhase::Ended)
                it->phase = TouchPhase::Ended;
            else if (it->phase != TouchPhase::Began)
                it->phase = TouchPhase::Moved;
            if (pointer.held && pointer.touch == e.touch) {
                pointer.delta = pointer.delta + step;
                pointer.position = e.position;
                if (e.phase == TouchPhase::Ended) {
                    // Another finger still down does not inherit the pointer; that takes a new
                    // press.
                    pointer.held = false;
                    pointer.went_up = true;
                }
            }
            return;
        }
        case InputEvent::Kind::MouseMove: {
            Vec2 step = e.position - mouse_position;
            // A report without movement must not switch last_device back to the mouse.
            if (step == Vec2{}) return;
            mouse_delta = mouse_delta + step;
            mouse_position = e.position;
            last_device = InputDevice::Pointer;
            // The mouse takes the pointer back once no finger holds it; until then it moves only
            // its own position.
            if (pointer.touch == -1 || !pointer.held) {
                pointer.touch = -1;
                pointer.delta = pointer.delta + step;
                pointer.position = e.position;
            }
            return;
        }
        case InputEvent::Kind::PadAxis: {
            if (e.axis >= PadAxis::Count) return;
            float v = std::clamp(e.value, -1.0f, 1.0f);
            pad_axes[static_cast<int>(e.axis)] = v;
            // Drift inside the dead zone is stored but does not make the controller the last
            // device used.
            if (std::fabs(v) > dead_zone) last_device = InputDevice::Controller;
            return;
        }
    }
}

}  // namespace recess
