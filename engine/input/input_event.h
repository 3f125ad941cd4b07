#pragma once
// One change reported by a device: the unit that sources produce, recordings store and
// replays feed back. Screen positions are pixels from the top-left corner.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/math.h"
#include "engine/input/key.h"

namespace recess {

struct InputEvent {
    enum class Kind : uint8_t { Key, Touch, MouseMove, PadAxis };
    Kind kind = Kind::Key;
    Key key = Key::None;  // Key
    bool down = false;
    int touch = 0;  // Touch: the finger's id, stable while it is down
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{};                // Touch, MouseMove
    PadAxis axis = PadAxis::LeftX;  // PadAxis
    float value = 0;

    static InputEvent key_change(Key k, bool is_down);
    static InputEvent touch_change(int id, TouchPhase p, Vec2 at);
    static InputEvent mouse_move(Vec2 at);
    static InputEvent pad_axis(PadAxis a, float v);

    bool operator==(const InputEvent&) const = default;
};

// {"key": "Right", "down": true}, {"touch": 1, "phase": "began", "x": 100, "y": 600},
// {"mouse": [x, y]}, {"axis": "Left Stick X", "value": -1}. Reading also takes the named
// axes "Joypad Left-Right" and "Joypad Up-Down" for the left stick.
nlohmann::json event_to_json(const InputEvent& e);
// False with a reason when the object is not an event; other keys of `j` are ignored.
bool event_from_json(const nlohmann::json& j, InputEvent& out, std::string& error);

}  // namespace recess
