/*
 * Builds input events and converts them to and from the JSON objects that recordings and scripts
 * hold. The factories fill in one kind's fields and leave the rest at their defaults, so
 * event_to_json can write that kind's fields alone. Reading checks the object first and assigns
 * the result through the same factories as its last step, so a refused object leaves the caller's
 * event as it was.
 */
#include "engine/input/input_event.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"

namespace recess {

InputEvent InputEvent::key_change(Key k, bool is_down) {
    InputEvent e;
    e.kind = Kind::Key;
    e.key = k;
    e.down = is_down;
    return e;
}

InputEvent InputEvent::touch_change(int id, TouchPhase p, Vec2 at) {
    InputEvent e;
    e.kind = Kind::Touch;
    e.touch = id;
    e.phase = p;
    e.position = at;
    return e;
}

InputEvent InputEvent::mouse_move(Vec2 at) {
    InputEvent e;
    e.kind = Kind::MouseMove;
    e.position = at;
    return e;
}

InputEvent InputEvent::pad_axis(PadAxis a, float v) {
    InputEvent e;
    e.kind = Kind::PadAxis;
    e.axis = a;
    e.value = v;
    return e;
}

nlohmann::json event_to_json(const InputEvent& e) {
    using nlohmann::json;
    switch (e.kind) {
        case InputEvent::Kind::Key:
            return json{{"key", key_name(e.key)}, {"down", e.down}};
        case InputEvent::Kind::Touch:
            return json{{"touch", e.touch},
                        {"phase", touch_phase_name(e.phase)},
                        {"x", e.position.x},
                        {"y", e.position.y}};
        case InputEvent::Kind::MouseMove:
            return json{{"mouse", json::array({e.position.x, e.position.y})}};
        case InputEvent::Kind::PadAxis:
            return json{{"axis", pad_axis_name(e.axis)}, {"value", e.value}};
    }
    // Reached only when `kind` holds none of the enumerators. The empty object names no kind, so
    // event_from_json would refuse it.
    return json::object();
}

namespace {

// The finite check follows the conversion because a valid JSON number can still overflow a float:
// 1e39 becomes infinity and is refused. `out` is written even then, so callers pass a local and
// use it only on true.
bool read_coordinate(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return std::isfinite(out);
}

}  // namespace

bool event_from_json(const nlohmann::json& j, InputEvent& out, std::string& error) {
    if (!j.is_object()) {
        error = "expected an object";
        return false;
    }
    // Counting refuses an ambiguous object instead of reading it as whichever kind is tested
    // first: one with both "key" and "mouse" counts 2, one with just "down" counts 0.
    int kinds = int(j.contains("key")) + int(j.contains("touch")) + int(j.contains("mouse")) +
                int(j.contains("axis"));
    if (kinds != 1) {
        error = "expected exactly one of \"key\", \"touch\", \"mouse\" or \"axis\"";
        return false;
    }
    if (j.contains("key")) {
        const auto& k = j["key"];
        auto key = k.is_string() ? key_from_name(k.get<std::string>()) : std::nullopt;
        // Key::None is refused too, since InputState::apply ignores it and the event would do
        // nothing.
        if (!key || *key == Key::None) {
            error = "unknown key " + json_excerpt(k);
            return false;
        }
        if (!j.contains("down") || !j["down"].is_boolean()) {
            error = "key " + json_excerpt(k) + " needs \"down\": true or false";
            return false;
        }
        out = InputEvent::key_change(*key, j["down"].get<bool>());
        return true;
    }
    if (j.contains("touch")) {
        const auto& id = j["touch"];
        // The upper bound keeps the later conversion to int in range; the lower one keeps ids
        // clear of -1, which Pointer::touch uses for the mouse.
        if (!id.is_number_integer() || id.get<long long>() < 0 || id.get<long long>() > 1000000) {
            error = "\"touch\" must be a finger id from 0 to 1000000";
            return false;
        }
        auto phase = j.contains("phase") && j["phase"].is_string()
                         ? touch_phase_from_name(j["phase"].get<std::string>())
                         : std::nullopt;
        if (!phase || *phase == TouchPhase::Stationary) {
            error = "\"phase\" must be \"began\", \"moved\" or \"ended\"";
            return false;
        }
        Vec2 p;
        if (!j.contains("x") || !j.contains("y") || !read_coordinate(j["x"], p.x) ||
            !read_coordinate(j["y"], p.y)) {
            error = "a touch needs numbers \"x\" and \"y\"";
            return false;
        }
        out = InputEvent::touch_change(id.get<int>(), *phase, p);
        return true;
    }
    if (j.contains("mouse")) {
        const auto& m = j["mouse"];
        Vec2 p;
        if (!m.is_array() || m.size() != 2 || !read_coordinate(m[0], p.x) ||
            !read_coordinate(m[1], p.y)) {
            error = "\"mouse\" must be [x, y]";
            return false;
        }
        out = InputEvent::mouse_move(p);
        return true;
    }
    const auto& a = j["axis"];
    std::optional<PadAxis> axis;
    if (a.is_string()) {
        auto name = a.get<std::string>();
        // These names set the raw stick axis here, not the d-pad keys that InputState::axis looks
        // at first under the same names.
        if (name == "Joypad Left-Right")
            axis = PadAxis::LeftX;
        else if (name == "Joypad Up-Down")
            axis = PadAxis::LeftY;
        else
            axis = pad_axis_from_name(name);
    }
    if (!axis) {
        error = "unknown axis " + json_excerpt(a);
        return false;
    }
    float v = 0;
    if (!j.contains("value") || !read_coordinate(j["value"], v)) {
        error = "axis " + json_excerpt(a) + " needs a number \"value\"";
        return false;
    }
    // A finite value out of range is clamped, not refused: 2.5 is stored as 1.
    out = InputEvent::pad_axis(*axis, std::clamp(v, -1.0f, 1.0f));
    return true;
}

}  // namespace recess
