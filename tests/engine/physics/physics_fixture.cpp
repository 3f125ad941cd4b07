/*
 * Builds small physics scenes in code and advances them by whole fixed steps for the physics
 * tests. Constructing the fixture registers the component types, creates the world and adds the
 * physics service to it. The shape helpers go through object, which places and activates an
 * entity, and then add colliders to it while it is live. The entities belong to the world, so the
 * references returned are valid only as long as it is.
 */
#include "physics_fixture.h"

#include "engine/core/schema_codecs.h"

namespace recess::test {

RECESS_DEFINE_BEHAVIOUR(Listener)
RECESS_DEFINE_BEHAVIOUR(Walker)
RECESS_DEFINE_BEHAVIOUR(MaskHolder)

void Listener::describe(Schema<Listener>&) {}
// Only velocity is a schema field; keep_vertical can be changed from code alone.
void Walker::describe(Schema<Walker>& s) {
    s.field("velocity", &Walker::velocity);
}
void MaskHolder::describe(Schema<MaskHolder>& s) {
    s.field("mask", &MaskHolder::mask);
}

// With velocity (2, 0, 0) and a body falling at -3, the body gets (2, -3, 0). Without
// keep_vertical it would get 0 for y on every fixed step and gravity could never build up speed.
void Walker::fixed_update() {
    Body* b = entity().get<Body>();
    if (!b) return;
    Vec3 v = velocity;
    if (keep_vertical) v.y = b->velocity().y;
    b->set_velocity(v);
}

void register_test_types() {
    register_physics_types();
    register_type<Listener>();
    register_type<Walker>();
    register_type<MaskHolder>();
}

// This runs for each fixture, so registering the same type again has to be harmless.
PhysicsWorld::PhysicsWorld() {
    register_test_types();
    world = std::make_unique<World>(
        WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
    physics = &world->add_service<PhysicsService>(*world);
}

int PhysicsWorld::layer(const std::string& name) const {
    return world->project().layers.index_of(name);
}

Entity& PhysicsWorld::object(const std::string& name, Vec3 position, const std::string& layer_name,
                             Entity* parent) {
    Entity& e = world->create(name, parent);
    e.set_local_position(position);
    e.set_layer(layer(layer_name));
    // Position and layer are set before activation, so the entity never becomes active at the
    // origin or on another layer.
    world->activate_new(e);
    return e;
}

Entity& PhysicsWorld::box(const std::string& name, Vec3 position, Vec3 size,
                          const std::string& layer_name, bool trigger) {
    Entity& e = object(name, position, layer_name);
    auto& c = e.add<BoxCollider>();
    // The collider is already live when add returns, so its size and trigger flag arrive as
    // changes to a running component.
    c.size = size;
    c.is_trigger = trigger;
    return e;
}

Entity& PhysicsWorld::sphere(const std::string& name, Vec3 position, float radius,
                             const std::string& layer_name, bool trigger) {
    Entity& e = object(name, position, layer_name);
    auto& c = e.add<SphereCollider>();
    c.radius = radius;
    c.is_trigger = trigger;
    return e;
}

Entity& PhysicsWorld::unit(const std::string& name, Vec3 feet, const std::string& layer_name,
                           float radius, float height) {
    Entity& e = object(name, feet, layer_name);
    auto& b = e.add<Body>();
    b.freeze_rotation_x = b.freeze_rotation_y = b.freeze_rotation_z = true;
    auto& c = e.add<CapsuleCollider>();
    c.radius = radius;
    c.height = height;
    // Half the height puts the centre at y 0.9 for the default 1.8, which leaves the origin at the
    // feet.
    c.centre = {0, height / 2, 0};
    return e;
}

void PhysicsWorld::steps(int n) {
    // Each frame is exactly one fixed step long, so n frames advance physics by n steps.
    for (int i = 0; i < n; ++i) world->frame(kStep);
}

// Order and duplicates are kept: an entity found through two colliders is listed twice.
std::vector<std::string> PhysicsWorld::names(const std::vector<Collider*>& found) const {
    std::vector<std::string> out;
    for (Collider* c : found) out.push_back(c->entity().name());
    return out;
}

}  // namespace recess::test
