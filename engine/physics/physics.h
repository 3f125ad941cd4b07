#pragma once
// Physics: rigid bodies, box, sphere and capsule colliders, trigger volumes, named layers and
// masks, contact and trigger events, overlap and ray queries.
#include "engine/physics/body.h"
#include "engine/physics/colliders.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_service.h"
#include "engine/physics/queries.h"

namespace recess {

// Makes Body, BoxCollider, SphereCollider and CapsuleCollider known to scene files.
void register_physics_types();

}  // namespace recess
