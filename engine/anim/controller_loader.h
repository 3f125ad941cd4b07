#pragma once
// Reading controller assets and clip libraries. A controller is the file
// content/resources/controllers/<name>.json:
//
// {
//   "parameters": [{"name": "MovementSpeed", "type": "float", "default": 0},
//                  {"name": "Run", "type": "bool"}, {"name": "Punch1", "type": "trigger"},
//                  {"name": "Combo", "type": "int"}],
//   "clips": "fighter_clips",   // clip libraries to take named clips from (a name or a list),
//                               // or an object of clips by name, as in a library
//   "default": "Idle",          // the first state when absent
//   "states": [
//     {"name": "Idle", "clip": "Idle"},
//     {"name": "Punch1", "clip": "Punch1", "speed": 1.2, "loop": false,
//      "events": [{"time": 0.05, "function": "PlaySFX", "arg": "Whoosh"}],
//      "behaviours": [{"type": "StateMachineFunctions", "NotifyAnimatorOnFinish": true}]},
//     {"name": "Wave", "clip": {...a clip written in place...}},
//     {"name": "Empty", "length": 0.5}
//   ],
//   "transitions": [
//     {"from": "Any", "to": "Punch1", "conditions": [{"param": "Punch1"}], "to_self": true},
//     {"from": "Idle", "to": "Walk",
//      "conditions": [{"param": "MovementSpeed", "mode": "Greater", "value": 0.5}]},
//     {"from": "Punch1", "to": "Idle", "exit_time": 1.0, "duration": 0.15}
//   ]
// }
//
// A clip, in a controller or in a library content/resources/clips/<name>.json holding
// {"clips": {"Punch1": {...}, ...}}:
//
// {"length": 0.5,               // seconds; when absent, the time of its last key or event
//  "loop": false, "interpolation": "smooth" | "linear",
//  "events": [{"time": 0.3, "function": "Check4Hit"},
//             {"time": 0.1, "function": "AddForce", "arg": 2.5}],
//  "pose": [{"time": 0, "bones": {"UpperArmR": [-80, 0, 10], "LowerArmR": [-20, 0, 0]},
//            "hips": [0, -0.05, 0]}, ...],
//  "root_motion": [{"time": 0, "position": [0, 0, 0]}, {"time": 0.3, "position": [0, 0, 0.4]}]}
//
// Meanings:
// - Bone angles are Euler degrees [x, y, z] relative to the parent bone, applied z, x, then y.
//   The figure faces +z with its limbs hanging along -y, so a negative x swings an arm or a
//   thigh forward, a positive x bends a knee back or leans the torso forward, and a positive
//   z lifts an arm on the +x side outwards. Each bone follows its own keys; a bone that no
//   key names stays at rest. A looping clip's pose runs from its last key back round to its
//   first. "hips" is the hips' offset from rest in metres (lying down: about -0.8 in y).
// - "root_motion" positions are in the figure's own frame (+z is forward). While the
//   animator applies root motion, the change of position each frame moves the animator's
//   object (its local position, rotated and scaled by its local rotation and scale).
// - Event arguments: a string, a whole number (an int), a number with a point (a float), or
//   true/false. Events fire once each, in time order, also when a frame jumps past them, and
//   on every pass of a looping clip. A state's own "events" are added to its clip's.
// - Parameter types: "trigger", "bool", "float", "int". Condition modes: "If" and "IfNot"
//   (bools and triggers; "If" is the default), "Greater" and "Less" (floats and ints),
//   "Equals" and "NotEqual" (ints and floats). A trigger stays set until a transition that
//   names it is taken.
// - Transitions from "Any" are checked first, then those of the current state, each in file
//   order; the first whose conditions all hold is taken. With an exit time (given by
//   "exit_time", in clip lengths, counting loops) a transition waits until the state has run
//   that long. "duration" is the cross-fade in seconds (0.1 by default). An any-state
//   transition skips the state it leads to unless "to_self" is set, and then it needs a
//   trigger among its conditions.
// - "behaviours" name state behaviour types registered by the game (state_behaviour.h),
//   with their fields beside "type" or inside "fields".
//
// Problems are error lines naming the file, the state, transition or clip, and the field;
// the bad part is skipped and the rest of the controller still works.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/anim/controller.h"

namespace recess {

class World;

// The controller named `name`, read once per World; null (with error lines, once) when the
// file is missing or has no usable state.
std::shared_ptr<const Controller> load_controller(World& world, const std::string& name);

// Reads a controller document; `file` is used in error lines. Clip libraries it names are
// loaded through the World's resources.
std::shared_ptr<const Controller> parse_controller(World& world, const nlohmann::json& doc,
                                                   const std::string& name,
                                                   const std::string& file);

// Reads every controller under content/resources/controllers; returns how many error lines
// they gave. For the content checker.
int check_controllers(World& world);

}  // namespace recess
