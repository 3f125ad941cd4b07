#pragma once
// What the devices look like during one frame: pure data, rebuilt from events each frame,
// so a replay of the same events gives the same states.
#include <array>
#include <bitset>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input_event.h"
#include "engine/input/key.h"

namespace recess {

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{};
    Vec2 delta{};  // movement since the last frame
    bool operator==(const Touch&) const = default;
};

// The primary pointer: the left mouse button, or the first finger down while no other is.
struct Pointer {
    Vec2 position{};
    Vec2 delta{};
    bool held = false;
    bool went_down = false;
    bool went_up = false;
    int touch = -1;  // the finger that drives it, -1 for the mouse
    bool operator==(const Pointer&) const = default;
};

struct InputState {
    float dead_zone = 0.19f;  // stick travel that reads as 0 on the named axes

    std::bitset<kKeyCount> held;
    std::bitset<kKeyCount> went_down;  // this frame
    std::bitset<kKeyCount> went_up;    // this frame
    std::vector<Touch> touches;        // in the order they began; ended ones stay one frame
    Vec2 mouse_position{};
    Vec2 mouse_delta{};
    Pointer pointer;
    std::array<float, kPadAxisCount> pad_axes{};
    InputDevice last_device = InputDevice::None;

    bool key(Key k) const { return held.test(index(k)); }
    bool key_down(Key k) const { return went_down.test(index(k)); }
    bool key_up(Key k) const { return went_up.test(index(k)); }
    bool any_key_down() const { return went_down.any(); }
    const Touch* touch(int id) const;
    float pad_axis(PadAxis a) const { return pad_axes[static_cast<int>(a)]; }

    // "Horizontal" and "Vertical" from the arrows and WASD; "Joypad Left-Right" and
    // "Joypad Up-Down" from the d-pad, else the left stick past the dead zone; the raw
    // controller axes by their names ("Left Stick X"). 0 for an unknown name.
    float axis(std::string_view name) const;
    static bool is_axis_name(std::string_view name);
    // A stick axis alone, past the dead zone and rescaled to reach 1 at full travel.
    float dead_zoned(PadAxis a) const;

    // Start of a frame: clears the one-frame flags, drops ended touches, settles the rest.
    void begin_frame();
    void apply(const InputEvent& e);

    bool operator==(const InputState&) const = default;

  private:
    static size_t index(Key k) { return static_cast<size_t>(k); }
};

}  // namespace recess
