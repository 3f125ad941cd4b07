/*
 * Picks the state object an Input view reads from.
 */
#include "engine/input/input.h"

#include "engine/core/world.h"

namespace recess {

void register_input_types() {}

Input::Input(const World& world) {
    // Static because state_ keeps its address after the constructor returns.
    static const InputState idle;
    const InputService* s = world.service<InputService>();
    state_ = s ? &s->state() : &idle;
}

}  // namespace recess
