/*
 * Makes the Animator component known to the engine's type registry.
 */
#include "engine/anim/anim.h"

#include "engine/core/schema.h"

namespace recess {

void register_anim_types() {
    register_type<Animator>();
}

}  // namespace recess
