#pragma once
// Attached to states of a unit's animation controller: reports the end of its state as a
// "Ready" message to the animator's object (which reaches UnitAnimator::Ready).
#include "engine/anim/state_behaviour.h"

namespace recess {

struct StateMachineFunctions : StateBehaviour {
    bool NotifyAnimatorOnFinish = false;

    static void describe(Schema<StateMachineFunctions>& s);
    void on_state_exit(Animator& animator) const override;
};

}  // namespace recess
