/*
 * Sends "Ready" to the animator's own object when a state is left, provided that state has its
 * flag set.
 */
#include "game/body/state_machine_functions.h"

#include "engine/anim/animator.h"

namespace recess {

void StateMachineFunctions::describe(Schema<StateMachineFunctions>& s) {
    s.field("NotifyAnimatorOnFinish", &StateMachineFunctions::NotifyAnimatorOnFinish);
}

void StateMachineFunctions::on_state_exit(Animator& animator) const {
    if (NotifyAnimatorOnFinish) animator.world().send(animator.entity(), "Ready");
}

}  // namespace recess
