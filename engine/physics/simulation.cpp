#include "engine/physics/simulation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace recess {

using namespace sim;

namespace {

// Bullet's rounding of box edges; smaller boxes get a proportionally smaller one.
constexpr float kBoxMargin = 0.04f;
// A floor for sizes, so a zero scale or radius still gives Bullet a shape with some volume.
constexpr float kMinDimension = 1e-3f;

// Uses only the sizes, placing the shape at the origin without rotation. The centre is applied
// later, through the object's transform, the body offset or a compound child.
std::unique_ptr<btCollisionShape> make_bullet_shape(const ColliderShape& s, Vec3 scale) {
    Shape local = place_shape(s, {}, Quat{}, scale);
    switch (s.kind) {
        case GeomKind::Box: {
            Vec3 h{std::max(local.half.x, kMinDimension), std::max(local.half.y, kMinDimension),
                   std::max(local.half.z, kMinDimension)};
            auto box = std::make_unique<btBoxShape>(bt(h));
            // A box with a smallest half extent of 0.1 gets a margin of 0.025; from 0.16 up it is
            // the full 0.04.
            box->setMargin(std::min(kBoxMargin, 0.25f * std::min({h.x, h.y, h.z})));
            return box;
        }
        case GeomKind::Sphere:
            return std::make_unique<btSphereShape>(std::max(local.radius, kMinDimension));
        case GeomKind::Capsule: {
            float r = std::max(local.radius, kMinDimension);
            float h = (local.b - local.a).length();  // the straight part only
            // Bullet has one capsule class per axis, the plain one standing along y.
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    return nullptr;
}

}  // namespace

// The entry lives behind a unique_ptr, so the pointer in by_id and the returned reference survive
// growth of the list. A new entry starts dirty and is listed in `changed`, so the next sync or
// query builds it.
sim::PhysEntity& PhysicsService::Impl::entry(Entity& e) {
    auto it = by_id.find(e.id());
    if (it != by_id.end()) return *it->second;
    auto pe = std::make_unique<PhysEntity>();
    pe->entity = &e;
    pe->id = e.id();
    pe->serial = next_serial++;
    PhysEntity& ref = *pe;
    by_id[e.id()] = pe.get();
    entities.push_back(std::move(pe));
    changed.push_back(e.id());
    return ref;
}

sim::PhysEntity* PhysicsService::Impl::find(const Entity& e) {
    auto it = by_id.find(e.id());
    return it == by_id.end() ? nullptr : it->second;
}

// Destroys the entry once it has neither colliders nor a body, so callers must not use `pe`
// afterwards. The id is copied first, and pairs naming it are dropped from both lists without
// disturbing their sorting.
void PhysicsService::Impl::drop_if_empty(sim::PhysEntity& pe) {
    if (!pe.colliders.empty() || pe.body) return;
    detach(pe);
    EntityId id = pe.id;
    auto gone = [&](const PairKey& k) { return k.a == id || k.b == id; };
    std::erase_if(touching, gone);
    std::erase_if(inside, gone);
    by_id.erase(id);
    std::erase_if(entities, [&](const std::unique_ptr<PhysEntity>& p) { return p.get() == &pe; });
}

// Colliders below a body ride with it, so their records change when a body comes or goes.
void PhysicsService::Impl::mark_subtree(const Entity& root) {
    for (auto& pe : entities)
        if (pe->entity == &root || pe->entity->is_descendant_of(root)) mark_changed(*pe);
}

// The order matters: objects leave the Bullet world before they are destroyed, and records leave
// the grid before they are cleared, since they own the shapes Bullet points to. The component
// pointers stay, so rebuild() can start again from them.
void PhysicsService::Impl::detach(sim::PhysEntity& pe) {
    if (pe.rigid) {
        dynamics.removeRigidBody(pe.rigid.get());
        pe.rigid.reset();
    }
    pe.body_shape.reset();
    for (auto& rec : pe.recs) {
        if (rec->object) dynamics.removeCollisionObject(rec->object.get());
        grid.remove(*rec);
    }
    pe.recs.clear();
}

// The nearest body wins, beginning with the object's own. With a body on the grandparent only, the
// grandparent's id is returned; with none up to the root, the id is invalid and the colliders are
// static.
EntityId PhysicsService::Impl::resolve_owner(const sim::PhysEntity& pe) {
    if (pe.body) return pe.id;
    for (Entity* p = pe.entity->parent(); p; p = p->parent())
        if (PhysEntity* up = find(*p); up && up->body) return p->id();
    return {};
}

// This snapshot is what pose_changed() compares against, so code that moves the entity itself must
// call it afterwards or the move is taken for an outside one.
void PhysicsService::Impl::read_pose(sim::PhysEntity& pe) {
    const Entity& e = *pe.entity;
    pe.pos = e.position();
    pe.rot = e.rotation();
    pe.scale = e.world_scale();
    pe.version = e.transform_version();
    pe.layer_bit = 1u << e.layer();
}

void PhysicsService::Impl::place(sim::PhysEntity& pe, sim::ColliderRec& rec) {
    rec.world = place_shape(rec.shape, pe.pos, pe.rot, pe.scale);
    rec.bounds = rec.world.bounds();
    // Turns the bit back into a layer number: layer 5 is stored as 32, which has five trailing
    // zeros.
    grid.place(rec, std::countr_zero(pe.layer_bit));
}

// The offset turns with the object: at (10, 0, 0), rotated 90 degrees about z, an offset of (0, 1,
// 0) puts the body at (9, 0, 0). write_back() undoes exactly this.
btTransform PhysicsService::Impl::body_transform(const sim::PhysEntity& pe) const {
    return btTransform(bt(pe.rot), bt(pe.pos + pe.rot * pe.body_offset));
}

btTransform PhysicsService::Impl::object_transform(const sim::PhysEntity& pe,
                                                   const sim::ColliderRec& rec) const {
    return btTransform(bt(pe.rot), bt(pe.pos + pe.rot * rec.local_centre));
}

// Discards everything built for the entry and starts over from its components. Earlier pointers to
// its records are invalid afterwards.
void PhysicsService::Impl::rebuild(sim::PhysEntity& pe) {
    detach(pe);
    pe.dirty = false;
    read_pose(pe);
    pe.owner = resolve_owner(pe);
    for (Collider* c : pe.colliders) {
        auto rec = std::make_unique<ColliderRec>();
        rec->collider = c;
        rec->owner = &pe;
        // The second collider of the object with serial 3 gets 3 * 1024 + 1 = 3073, which sorts it
        // after its sibling and before objects that joined later.
        rec->order = pe.serial * 1024 + pe.recs.size();
        // The raw fields are kept beside the usable ones because fields_changed() compares raw
        // with raw; against the corrected shape, a negative size would look like a new edit at
        // every sync.
        rec->read = c->shape();
        const char* problem = nullptr;
        rec->shape = sanitised(rec->read, &problem);
        if (problem)
            world.log().error("'" + pe.entity->name() + "' " + c->type_name() + ": field '" +
                              problem + "' is out of range; using a usable value instead");
        rec->trigger = c->is_trigger;
        rec->local_centre = scale(pe.scale, rec->shape.centre);
        place(pe, *rec);
        if (!rec->trigger) rec->bt_shape = make_bullet_shape(rec->shape, pe.scale);
        pe.recs.push_back(std::move(rec));
    }
    if (pe.body) build_body(pe);
    for (auto& rec : pe.recs) {
        // With a body, the solid shapes are already parts of it, and a trigger has no Bullet shape
        // at all.
        if (rec->trigger || pe.body) continue;  // triggers are tested exactly, not simulated
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(rec->bt_shape.get());
        obj->setWorldTransform(object_transform(pe, *rec));
        // owner_of() casts this pointer back, so it has to be a PhysEntity.
        obj->setUserPointer(&pe);
        obj->setRestitution(0);
        obj->setFriction(0);
        obj->setActivationState(ISLAND_SLEEPING);  // never simulated itself
        dynamics.addCollisionObject(obj.get(), 1, -1);
        rec->object = std::move(obj);
    }
}

// Needs the records and the pose, so rebuild() calls it after both are ready. Solid records become
// the parts; triggers are left out.
void PhysicsService::Impl::build_body(sim::PhysEntity& pe) {
    Body& b = *pe.body;
    std::vector<ColliderRec*> parts;
    for (auto& rec : pe.recs)
        if (!rec->trigger) parts.push_back(rec.get());
    btCollisionShape* shape = nullptr;
    pe.body_offset = {};
    if (parts.size() == 1) {
        // One part: the body sits at the part's centre, so no compound is needed.
        shape = parts[0]->bt_shape.get();
        pe.body_offset = parts[0]->local_centre;
    } else if (parts.empty()) {
        // Bullet needs a shape even here. PairFilter rejects the empty one, so such a body moves
        // without colliding.
        pe.body_shape = std::make_unique<btEmptyShape>();
        shape = pe.body_shape.get();
    } else {
        // The compound keeps its origin at the object's, with no offset, and only points to the
        // child shapes, which the records still own.
        auto compound = std::make_unique<btCompoundShape>();
        for (ColliderRec* p : parts)
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), bt(p->local_centre)),
                                    p->bt_shape.get());
        shape = compound.get();
        pe.body_shape = std::move(compound);
    }
    pe.body_params = BodyParams::of(b);
    float mass = b.mass;
    if (!pe.body_params.is_kinematic && !(std::isfinite(mass) && mass > 0)) {
        world.log().error("'" + pe.entity->name() +
                          "' Body: field 'mass' must be above 0; using 1");
        mass = 1;
    }
    // Bullet treats a mass of 0 as immovable by forces; the kinematic flag below lets code move
    // it.
    if (pe.body_params.is_kinematic) mass = 0;
    btVector3 inertia(0, 0, 0);
    if (mass > 0 && !parts.empty()) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_friction = 0;  // units are driven by velocity; friction would eat into it
    info.m_restitution = 0;
    info.m_startWorldTransform = body_transform(pe);
    pe.rigid = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *pe.rigid;
    rb.setUserPointer(&pe);
    if (pe.body_params.is_kinematic)
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Setting a velocity does not wake a sleeping body, so bodies never sleep.
    rb.setActivationState(DISABLE_DEACTIVATION);
    // Set before the body is added, because adding it would otherwise give it the world's gravity.
    if (!pe.body_params.use_gravity) rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    apply_factors(pe);
    if (!parts.empty() && !pe.body_params.is_kinematic) {
        // Fast small bodies would pass through thin walls between two steps.
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        // Half the thinnest side sets the limit: with half sizes 0.5, 1 and 0.5, moving more than
        // 0.5 in one step triggers a sweep with a sphere of radius 0.4.
        float inner = std::min({half.x(), half.y(), half.z()});
        rb.setCcdMotionThreshold(inner);
        rb.setCcdSweptSphereRadius(inner * 0.8f);
    }
    dynamics.addRigidBody(&rb, 1, -1);
    if (!pe.body_params.use_gravity) rb.setGravity(btVector3(0, 0, 0));
    // A rebuild makes a new Bullet body, so its speed is restored from the component; without
    // this, editing a collider in flight would stop the object.
    if (!pe.body_params.is_kinematic)
        rb.setLinearVelocity(bt(pe.body_params.free_motion(b.velocity_)));
}

// A factor of 0 blocks forces and impulses along an axis; freezing only y gives (1, 0, 1). It does
// not touch a velocity set directly, which is why those go through free_motion() first.
void PhysicsService::Impl::apply_factors(sim::PhysEntity& pe) {
    const BodyParams& p = pe.body_params;
    pe.rigid->setLinearFactor(btVector3(p.freeze_position[0] ? 0 : 1, p.freeze_position[1] ? 0 : 1,
                                        p.freeze_position[2] ? 0 : 1));
    pe.rigid->setAngularFactor(btVector3(p.freeze_rotation[0] ? 0 : 1, p.freeze_rotation[1] ? 0 : 1,
                                         p.freeze_rotation[2] ? 0 : 1));
}

bool PhysicsService::Impl::fields_changed(const sim::PhysEntity& pe) const {
    for (auto& rec : pe.recs)
        if (rec->collider->is_trigger != rec->trigger || !(rec->collider->shape() == rec->read))
            return true;
    return false;
}

// Body settings changed since the last step: false when the body must be rebuilt.
bool PhysicsService::Impl::refresh_body(sim::PhysEntity& pe) {
    BodyParams now = BodyParams::of(*pe.body);
    if (now == pe.body_params) return true;
    // Mass and the kinematic flag shape the inertia, collision flags and sweep settings chosen in
    // build_body(), so they cannot be changed in place here.
    if (now.mass != pe.body_params.mass || now.is_kinematic != pe.body_params.is_kinematic)
        return false;
    btRigidBody& rb = *pe.rigid;
    // Both the flag and the body's own gravity must change, since the body keeps the vector it was
    // last given.
    if (now.use_gravity != pe.body_params.use_gravity) {
        if (now.use_gravity) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(dynamics.getGravity());
        } else {
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
    }
    pe.body_params = now;
    apply_factors(pe);
    return true;
}

bool PhysicsService::Impl::pose_changed(const sim::PhysEntity& pe) const {
    const Entity& e = *pe.entity;
    if (e.transform_version() != pe.version) return true;
    // A parent that moved changes the world pose without touching this object's version.
    if (!e.parent()) return false;
    return !(e.position() == pe.pos) || !(e.rotation() == pe.rot) || !(e.world_scale() == pe.scale);
}

void PhysicsService::Impl::follow(sim::PhysEntity& pe) {
    const Entity& e = *pe.entity;
    bool own_change = e.transform_version() != pe.version;
    // Compared before read_pose() overwrites the stored scale and version. The walk up the parents
    // is made only when the object's own version differs.
    if (!(e.world_scale() == pe.scale) || (own_change && resolve_owner(pe) != pe.owner)) {
        rebuild(pe);  // shapes depend on the scale; a new parent may carry them now
        return;
    }
    read_pose(pe);
    for (auto& rec : pe.recs) {
        place(pe, *rec);
        if (rec->object) {
            rec->object->setWorldTransform(object_transform(pe, *rec));
            // Refreshes Bullet's box for the object now, so pairs are found at the new place.
            dynamics.updateSingleAabb(rec->object.get());
        }
    }
    if (pe.rigid) {
        btTransform t = body_transform(pe);
        pe.rigid->setWorldTransform(t);
        // A kinematic body keeps its previous pose there, from which Bullet derives the
        // velocity it pushes others with.
        if (!pe.kinematic()) pe.rigid->setInterpolationWorldTransform(t);
        dynamics.updateSingleAabb(pe.rigid.get());
    }
}

// Brings the simulation up to date with the objects: new and edited colliders, bodies,
// objects moved by code, layer changes. Right after a step (carried_only) no code has run since
// the full pass, so no field or body setting can differ: only the poses of what moves.
void PhysicsService::Impl::sync(bool carried_only) {
    for (auto& p : entities) {
        PhysEntity& pe = *p;
        if (carried_only) {
            if (pe.moving() && pose_changed(pe)) follow(pe);
            continue;
        }
        if (pe.dirty || fields_changed(pe) || (pe.body && pe.rigid && !refresh_body(pe))) {
            rebuild(pe);
            continue;
        }
        if (pose_changed(pe)) follow(pe);
    }
}

// The full sync reads the flag, while queries read the list. It stores ids rather than pointers
// because the entry may be dropped before the list is used.
void PhysicsService::Impl::mark_changed(sim::PhysEntity& pe) {
    pe.dirty = true;
    changed.push_back(pe.id);
}

// A moved object and the colliders below it: their boxes follow before the query looks.
void PhysicsService::Impl::sync_moved(Entity& e) {
    if (PhysEntity* pe = find(e)) {
        if (pe->dirty)
            rebuild(*pe);
        else if (pose_changed(*pe))
            follow(*pe);
    }
    // Goes on even when this entity has no entry of its own, as something further down may have
    // colliders.
    for (EntityId id : e.child_ids())
        if (Entity* c = world.get(id)) sync_moved(*c);
}

void PhysicsService::Impl::sync_for_query() {
    // Ids listed twice or already dropped do no harm: a rebuild clears the flag, and a missing id
    // is passed over.
    for (EntityId id : std::exchange(changed, {}))
        if (auto it = by_id.find(id); it != by_id.end() && it->second->dirty) rebuild(*it->second);
    for (EntityId id : world.take_moved())
        if (Entity* e = world.get(id)) sync_moved(*e);
}

void PhysicsService::Impl::step(float dt) {
    // The list can go unread, because the full pass below visits every entry and sees its dirty
    // flag.
    changed.clear();
    sync();
    for (auto& p : entities) {
        PhysEntity& pe = *p;
        if (!pe.body) continue;
        Body& b = *pe.body;
        if (pe.rigid && !pe.kinematic()) {
            // Without a newly set velocity, Bullet's own carries on from the last step.
            if (b.velocity_set_)
                pe.rigid->setLinearVelocity(bt(pe.body_params.free_motion(b.velocity_)));
            if (!(b.force_ == Vec3{})) pe.rigid->applyCentralForce(bt(b.force_));
        }
        // Cleared for kinematic bodies too, so a force lasts a single step and cannot pile up
        // until the body becomes dynamic.
        b.velocity_set_ = false;
        b.force_ = {};
    }
    // One step of exactly dt: the World runs the fixed-step loop itself.
    dynamics.stepSimulation(dt, 0, dt);
    // Comes before the second sync, as children take their world pose from the bodies moved here.
    write_back();
    // Colliders carried by the bodies' children, triggers included; nothing else can have
    // changed since the pass before the step, as no game code ran in between.
    sync(true);
    // The full pass saw every move and edit; the queries start from here.
    world.take_moved();
    changed.clear();
    collect_contacts();
    collect_triggers();
}

void PhysicsService::Impl::write_back() {
    for (auto& p : entities) {
        PhysEntity& pe = *p;
        if (!pe.rigid || pe.kinematic()) continue;
        Entity& e = *pe.entity;
        const btTransform& t = pe.rigid->getWorldTransform();
        // With all rotation frozen the stored value is kept, so rounding in Bullet never creeps
        // into the object.
        Quat r = pe.body_params.rotation_locked() ? pe.rot : quat(t.getRotation());
        if (!pe.body_params.rotation_locked()) e.set_rotation(r);
        // Reverses body_transform(): a body at (9, 0, 0) whose rotated offset is (-1, 0, 0) puts
        // the object back at (10, 0, 0).
        e.set_position(vec(t.getOrigin()) - r * pe.body_offset);
        pe.body->velocity_ = vec(pe.rigid->getLinearVelocity());
        // Takes in the version left by these writes; otherwise the next sync would treat the
        // simulated motion as a move made by code.
        read_pose(pe);
        for (auto& rec : pe.recs) place(pe, *rec);
    }
}

}  // namespace recess
