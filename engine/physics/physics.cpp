/*
 * Registers the body and collider types in one call, for use before scenes are loaded.
 */
#include "engine/physics/physics.h"

#include "engine/core/schema.h"

namespace recess {

void register_physics_types() {
    register_type<Body>();
    register_type<Collider>();
    register_type<BoxCollider>();
    register_type<SphereCollider>();
    register_type<CapsuleCollider>();
}

}  // namespace recess
