#pragma once
// A loaded animation controller: parameters, states with their clips, transitions. Shared,
// read-only, by every animator that uses it; the animator keeps the per-unit values.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/state_behaviour.h"

namespace recess {

enum class ParamKind { Trigger, Bool, Float, Int };

struct AnimParam {
    std::string name;
    ParamKind kind = ParamKind::Float;
    float default_value = 0;  // bools and triggers: 0 or 1
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct Condition {
    int param = 0;
    ConditionMode mode = ConditionMode::If;
    float value = 0;
};

struct Transition {
    int from = -1;  // -1: from any state
    int to = 0;
    std::vector<Condition> conditions;  // all must hold; triggers among them are used up
    bool has_exit_time = false;
    float exit_time = 1;    // normalised time of the source state (1 = one clip length)
    float duration = 0.1f;  // cross-fade, seconds
    bool to_self = false;   // an any-state transition may restart the state it leads to
};

struct AnimState {
    std::string name;
    std::shared_ptr<const Clip> clip;  // never null once loaded
    float speed = 1;
    bool loop = false;
    std::vector<ClipEvent> events;  // the clip's and the state's own, sorted by time
    std::vector<int> transitions;   // indexes into Controller::transitions, in order
    std::vector<std::shared_ptr<const StateBehaviour>> behaviours;

    float length() const { return clip->length; }
};

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Controller {
    std::string name;
    std::string file;
    std::vector<AnimParam> params;
    std::vector<AnimState> states;
    std::vector<Transition> transitions;  // from a state, checked after the any-state ones
    std::vector<Transition> any_state;    // checked first, in order
    int default_state = 0;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> param_index;

    int find_param(std::string_view n) const;
    int find_state(std::string_view n) const;
};

}  // namespace recess
