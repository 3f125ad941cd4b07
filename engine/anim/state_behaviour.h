#pragma once
// Code attached to states of a controller asset: told when an animator enters and leaves the
// state. A state lists them by type name with their fields:
//   "behaviours": [{"type": "StateMachineFunctions", "NotifyAnimatorOnFinish": true}]
// The game registers each type once, before controllers are loaded:
//   struct StateMachineFunctions : StateBehaviour {
//       bool NotifyAnimatorOnFinish = false;
//       static void describe(Schema<StateMachineFunctions>& s);
//       void on_state_exit(Animator& a) const override;
//   };
//   register_state_behaviour<StateMachineFunctions>("StateMachineFunctions");
// One instance exists per state of a loaded controller and is shared by every animator that
// uses the controller: keep per-unit state on the animator's object, not in the behaviour.
// Entering and leaving are told on transitions and jumps (Animator::play), in the middle of
// the animation step, so a notice may set parameters that the same step acts on. The first
// state an animator starts in is entered quietly, and switching an animator off or removing
// it leaves no state.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/schema_codecs.h"

namespace recess {

class Animator;

class StateBehaviour {
  public:
    virtual ~StateBehaviour() = default;
    virtual void on_state_enter(Animator&) const {}
    virtual void on_state_exit(Animator&) const {}
};

// Makes a behaviour from the fields of its entry; errors go through ctx with the file,
// state and field named.
using StateBehaviourFactory =
    std::function<std::unique_ptr<StateBehaviour>(const nlohmann::json& fields, LoadContext& ctx)>;

// Process-wide, like the component types: code, not game state.
void register_state_behaviour(const std::string& type, StateBehaviourFactory make);
const StateBehaviourFactory* find_state_behaviour(const std::string& type);

// A behaviour type whose fields are described by `static void describe(Schema<T>&)`.
template <class T>
void register_state_behaviour(const std::string& type) {
    register_state_behaviour(type, [](const nlohmann::json& fields, LoadContext& ctx) {
        auto b = std::make_unique<T>();
        read_fields(record_type_info<T>(), b.get(), fields, ctx);
        return std::unique_ptr<StateBehaviour>(std::move(b));
    });
}

}  // namespace recess
