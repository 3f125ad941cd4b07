/*
 * Connects components to the Bullet simulation held in Impl. Components add and remove themselves
 * here, which updates the entry of their entity and marks it as changed. Each physics step runs
 * the simulation and then delivers its events. Queries are passed on to Impl.
 */
#include "engine/physics/physics_service.h"

#include "engine/physics/simulation.h"

namespace recess {

using namespace sim;

PhysicsService::Impl::Impl(World& w) : world(w) {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dynamics.setGravity(bt(w.project().gravity));
    // Only moving objects need their boxes refreshed each step; static ones are
    // refreshed when code moves them.
    dynamics.setForceUpdateAllAabbs(false);
}

PhysicsService::Impl::~Impl() {
    // Runs while the members are still alive, so entries are detached before the Bullet world is
    // destroyed.
    for (auto& pe : entities) detach(*pe);
}

PhysicsService::PhysicsService(World& world) : impl_(std::make_unique<Impl>(world)) {
    // Components enabled before the service existed join now.
    world.each_entity([&](Entity& e) {
        if (!e.live() || !e.active_in_hierarchy()) return;
        for (auto& c : e.components()) {
            if (!c->is_active_and_enabled()) continue;
            if (auto* col = dynamic_cast<Collider*>(c.get()))
                add(*col);
            else if (auto* b = dynamic_cast<Body*>(c.get()))
                add(*b);
        }
    });
}

// Defined here because unique_ptr needs the complete Impl to delete it.
PhysicsService::~PhysicsService() = default;

void PhysicsService::on_physics_step(World&, float dt) {
    // Events go out only once the step is over, since handlers may move or remove objects.
    impl_->step(dt);
    impl_->deliver();
}

Vec3 PhysicsService::gravity() const {
    return vec(impl_->dynamics.getGravity());
}

void PhysicsService::set_gravity(Vec3 g) {
    impl_->dynamics.setGravity(bt(g));
    // Bullet hands a new world gravity to the bodies it holds, so those that opted out are set
    // back to zero.
    for (auto& pe : impl_->entities)
        if (pe->rigid && !pe->body_params.use_gravity) pe->rigid->setGravity(btVector3(0, 0, 0));
}

void PhysicsService::overlap(const Shape& query, LayerMask mask, QueryTriggers triggers,
                             std::vector<Collider*>& out, bool first_only) {
    impl_->overlap(query, mask, triggers, out, first_only);
}

std::optional<RayHit> PhysicsService::ray(Vec3 origin, Vec3 direction, float length, LayerMask mask,
                                          QueryTriggers triggers) {
    return impl_->ray(origin, direction, length, mask, triggers);
}

void PhysicsService::add(Collider& c) {
    PhysEntity& pe = impl_->entry(c.entity());
    // Adding twice is harmless; a second entry would be counted and handled twice.
    if (std::find(pe.colliders.begin(), pe.colliders.end(), &c) != pe.colliders.end()) return;
    pe.colliders.push_back(&c);
    impl_->mark_changed(pe);
}

void PhysicsService::remove(Collider& c) {
    PhysEntity* pe = impl_->find(c.entity());
    if (!pe) return;
    std::erase(pe->colliders, &c);
    // The records must not outlive the component; the rest is rebuilt at the next use.
    impl_->detach(*pe);
    impl_->mark_changed(*pe);
    // Comes last, as pe may be gone afterwards.
    impl_->drop_if_empty(*pe);
}

// The first body of an entity wins. Unlike a collider, a body marks the whole subtree as changed.
void PhysicsService::add(Body& b) {
    PhysEntity& pe = impl_->entry(b.entity());
    if (pe.body == &b) return;
    if (pe.body) {
        b.log().error("'" + b.entity().name() + "' has two bodies; the second is ignored");
        return;
    }
    pe.body = &b;
    impl_->mark_subtree(b.entity());
}

void PhysicsService::remove(Body& b) {
    PhysEntity* pe = impl_->find(b.entity());
    // A second body that add turned away must not take the first one with it when it is disabled.
    if (!pe || pe->body != &b) return;
    impl_->detach(*pe);
    pe->body = nullptr;
    impl_->mark_subtree(b.entity());
    impl_->drop_if_empty(*pe);
}

void PhysicsService::changed(Collider& c) {
    if (PhysEntity* pe = impl_->find(c.entity())) impl_->mark_changed(*pe);
}

// Counts registered colliders, which need not equal the number of objects inside Bullet.
size_t PhysicsService::collider_count() const {
    size_t n = 0;
    for (auto& pe : impl_->entities) n += pe->colliders.size();
    return n;
}

size_t PhysicsService::simulated_object_count() const {
    return static_cast<size_t>(impl_->dynamics.getNumCollisionObjects());
}

}  // namespace recess
