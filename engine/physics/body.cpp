/*
 * Lists the body's editable fields for the schema and registers the body with the world's physics
 * service while it is enabled. Velocity set by code is stored with a flag.
 */
#include "engine/physics/body.h"

#include "engine/core/schema_codecs.h"
#include "engine/physics/physics_service.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(Body)

void Body::describe(Schema<Body>& s) {
    s.field("mass", &Body::mass)
        .field("use_gravity", &Body::use_gravity)
        .field("is_kinematic", &Body::is_kinematic)
        .field("freeze_position_x", &Body::freeze_position_x)
        .field("freeze_position_y", &Body::freeze_position_y)
        .field("freeze_position_z", &Body::freeze_position_z)
        .field("freeze_rotation_x", &Body::freeze_rotation_x)
        .field("freeze_rotation_y", &Body::freeze_rotation_y)
        .field("freeze_rotation_z", &Body::freeze_rotation_z);
}

void Body::set_velocity(Vec3 v) {
    velocity_ = v;
    // Marks the velocity as assigned by code, even when it equals the previous one.
    velocity_set_ = true;
}

void Body::on_enable() {
    // In a world without a physics service, enabling does nothing.
    if (auto* p = world().service<PhysicsService>()) p->add(*this);
}

void Body::on_disable() {
    if (auto* p = world().service<PhysicsService>()) p->remove(*this);
}

}  // namespace recess
