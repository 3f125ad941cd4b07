#include "engine/physics/physics_service.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/colliders.h"
#include "engine/physics/geometry.h"

namespace recess {
namespace {

// A pair inside a trigger stays inside until it is this far apart, so that an object resting
// on a trigger's edge does not enter it again and again.
constexpr float kTriggerStaySlack = 0.02f;
// The solver leaves a landed body a hair above the ground (+6e-8 m is typical), so a contact
// begins within a millimetre rather than at exactly zero.
constexpr float kContactBegin = 1e-3f;
// Bullet's rounding of box edges; smaller boxes get a proportionally smaller one.
constexpr float kBoxMargin = 0.04f;
constexpr float kMinDimension = 1e-3f;

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat quat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

struct BodyParams {
    float mass = 1;
    bool use_gravity = true;
    bool is_kinematic = false;
    bool freeze_position[3]{};
    bool freeze_rotation[3]{};
    bool operator==(const BodyParams&) const = default;

    static BodyParams of(const Body& b) {
        BodyParams p;
        p.mass = b.mass;
        p.use_gravity = b.use_gravity;
        p.is_kinematic = b.is_kinematic;
        p.freeze_position[0] = b.freeze_position_x;
        p.freeze_position[1] = b.freeze_position_y;
        p.freeze_position[2] = b.freeze_position_z;
        p.freeze_rotation[0] = b.freeze_rotation_x;
        p.freeze_rotation[1] = b.freeze_rotation_y;
        p.freeze_rotation[2] = b.freeze_rotation_z;
        return p;
    }
    bool rotation_locked() const {
        return freeze_rotation[0] && freeze_rotation[1] && freeze_rotation[2];
    }
    Vec3 free_motion(Vec3 v) const {
        return {freeze_position[0] ? 0 : v.x, freeze_position[1] ? 0 : v.y,
                freeze_position[2] ? 0 : v.z};
    }
};

struct ColliderRec {
    Collider* collider = nullptr;
    ColliderShape read;   // the fields as last built, to notice edits
    ColliderShape shape;  // the same, made usable
    bool trigger = false;
    Vec3 local_centre{};  // the centre in the object's axes, scaled
    Shape world;
    Bounds bounds;
    std::unique_ptr<btCollisionShape> bt_shape;
    // Its own Bullet object: a static collider, or one carried by an ancestor's body.
    std::unique_ptr<btCollisionObject> object;
};

// Everything the simulation holds for one scene object.
struct PhysEntity {
    Entity* entity = nullptr;
    EntityId id{};
    std::vector<Collider*> colliders;  // enabled ones, in the order they were enabled
    Body* body = nullptr;
    bool dirty = true;  // rebuild before the next use

    std::vector<std::unique_ptr<ColliderRec>> recs;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCollisionShape> body_shape;  // compound or empty; one part's stays its own
    Vec3 body_offset{};  // from the object's origin to the body's, in the object's axes
    BodyParams body_params;
    // The object whose body carries these colliders (this one, or an ancestor); none: static.
    EntityId owner{};

    uint64_t version = 0;
    Vec3 pos{};
    Quat rot{};
    Vec3 scale{1, 1, 1};
    unsigned layer_bit = 1;

    bool moving() const { return owner.valid(); }
    bool kinematic() const { return body && body_params.is_kinematic; }
};

PhysEntity* owner_of(const btCollisionObject* o) {
    return static_cast<PhysEntity*>(o->getUserPointer());
}

struct PairKey {
    EntityId a, b;  // a < b
    auto operator<=>(const PairKey&) const = default;
    bool operator==(const PairKey&) const = default;
};
PairKey key_of(EntityId x, EntityId y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }

struct TriggerPair {
    PairKey key;
    EntityId trigger;
};

// Which pairs the simulation looks at: something moving by physics against anything else,
// never two parts carried by the same body, never a body without a solid shape.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        PhysEntity* e0 = owner_of(o0);
        PhysEntity* e1 = owner_of(o1);
        if (!e0 || !e1 || e0 == e1) return false;
        if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
        if (o0->getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE ||
            o1->getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE)
            return false;
        return !(e0->owner.valid() && e0->owner == e1->owner);
    }
};

bool removal_pending(const Entity& e) {
    for (const Entity* p = &e; p; p = p->parent())
        if (p->removal_pending()) return true;
    return false;
}

std::unique_ptr<btCollisionShape> make_bullet_shape(const ColliderShape& s, Vec3 scale) {
    Shape local = place_shape(s, {}, Quat{}, scale);
    switch (s.kind) {
        case ShapeKind::Box: {
            Vec3 h{std::max(local.half.x, kMinDimension), std::max(local.half.y, kMinDimension),
                   std::max(local.half.z, kMinDimension)};
            auto box = std::make_unique<btBoxShape>(bt(h));
            box->setMargin(std::min(kBoxMargin, 0.25f * std::min({h.x, h.y, h.z})));
            return box;
        }
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(std::max(local.radius, kMinDimension));
        case ShapeKind::Capsule: {
            float r = std::max(local.radius, kMinDimension);
            float h = (local.b - local.a).length();  // the straight part only
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    return nullptr;
}

}  // namespace

struct PhysicsService::Impl {
    explicit Impl(World& w) : world(w) {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        dynamics.setGravity(bt(w.project().gravity));
        // Only moving objects need their boxes refreshed each step; static ones are
        // refreshed when code moves them.
        dynamics.setForceUpdateAllAabbs(false);
    }
    ~Impl() {
        for (auto& pe : entities) detach(*pe);
    }

    World& world;
    PairFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<PhysEntity>> entities;  // in the order they joined
    std::unordered_map<EntityId, PhysEntity*> by_id;
    std::vector<PairKey> touching;  // sorted
    std::vector<PairKey> inside;    // sorted
    std::vector<PairKey> began;     // this step's events, delivered after it
    std::vector<TriggerPair> entered;
    std::vector<TriggerPair> inside_buffer;

    // ------------------------------------------------------------ membership

    PhysEntity& entry(Entity& e) {
        auto it = by_id.find(e.id());
        if (it != by_id.end()) return *it->second;
        auto pe = std::make_unique<PhysEntity>();
        pe->entity = &e;
        pe->id = e.id();
        PhysEntity& ref = *pe;
        by_id[e.id()] = pe.get();
        entities.push_back(std::move(pe));
        return ref;
    }

    PhysEntity* find(const Entity& e) {
        auto it = by_id.find(e.id());
        return it == by_id.end() ? nullptr : it->second;
    }

    void drop_if_empty(PhysEntity& pe) {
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
    void mark_subtree(const Entity& root) {
        for (auto& pe : entities)
            if (pe->entity == &root || pe->entity->is_descendant_of(root)) pe->dirty = true;
    }

    // ------------------------------------------------------------ building

    void detach(PhysEntity& pe) {
        if (pe.rigid) {
            dynamics.removeRigidBody(pe.rigid.get());
            pe.rigid.reset();
        }
        pe.body_shape.reset();
        for (auto& rec : pe.recs)
            if (rec->object) dynamics.removeCollisionObject(rec->object.get());
        pe.recs.clear();
    }

    EntityId resolve_owner(const PhysEntity& pe) {
        if (pe.body) return pe.id;
        for (Entity* p = pe.entity->parent(); p; p = p->parent())
            if (PhysEntity* up = find(*p); up && up->body) return p->id();
        return {};
    }

    void read_pose(PhysEntity& pe) {
        const Entity& e = *pe.entity;
        pe.pos = e.position();
        pe.rot = e.rotation();
        pe.scale = e.lossy_scale();
        pe.version = e.transform_version();
        pe.layer_bit = 1u << e.layer();
    }

    void place(PhysEntity& pe, ColliderRec& rec) {
        rec.world = place_shape(rec.shape, pe.pos, pe.rot, pe.scale);
        rec.bounds = rec.world.bounds();
    }

    btTransform body_transform(const PhysEntity& pe) const {
        return btTransform(bt(pe.rot), bt(pe.pos + pe.rot * pe.body_offset));
    }

    btTransform object_transform(const PhysEntity& pe, const ColliderRec& rec) const {
        return btTransform(bt(pe.rot), bt(pe.pos + pe.rot * rec.local_centre));
    }

    void rebuild(PhysEntity& pe) {
        detach(pe);
        pe.dirty = false;
        read_pose(pe);
        pe.owner = resolve_owner(pe);
        for (Collider* c : pe.colliders) {
            auto rec = std::make_unique<ColliderRec>();
            rec->collider = c;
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
            if (rec->trigger || pe.body) continue;  // triggers are tested exactly, not simulated
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(rec->bt_shape.get());
            obj->setWorldTransform(object_transform(pe, *rec));
            obj->setUserPointer(&pe);
            obj->setRestitution(0);
            obj->setFriction(0);
            obj->setActivationState(ISLAND_SLEEPING);  // never simulated itself
            dynamics.addCollisionObject(obj.get(), 1, -1);
            rec->object = std::move(obj);
        }
    }

    void build_body(PhysEntity& pe) {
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
            pe.body_shape = std::make_unique<btEmptyShape>();
            shape = pe.body_shape.get();
        } else {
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
        if (!pe.body_params.use_gravity) rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        apply_factors(pe);
        if (!parts.empty() && !pe.body_params.is_kinematic) {
            // Fast small bodies would pass through thin walls between two steps.
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 half = (hi - lo) * 0.5f;
            float inner = std::min({half.x(), half.y(), half.z()});
            rb.setCcdMotionThreshold(inner);
            rb.setCcdSweptSphereRadius(inner * 0.8f);
        }
        dynamics.addRigidBody(&rb, 1, -1);
        if (!pe.body_params.use_gravity) rb.setGravity(btVector3(0, 0, 0));
        if (!pe.body_params.is_kinematic)
            rb.setLinearVelocity(bt(pe.body_params.free_motion(b.velocity_)));
    }

    void apply_factors(PhysEntity& pe) {
        const BodyParams& p = pe.body_params;
        pe.rigid->setLinearFactor(btVector3(p.freeze_position[0] ? 0 : 1, p.freeze_position[1] ? 0 : 1,
                                            p.freeze_position[2] ? 0 : 1));
        pe.rigid->setAngularFactor(btVector3(p.freeze_rotation[0] ? 0 : 1,
                                             p.freeze_rotation[1] ? 0 : 1,
                                             p.freeze_rotation[2] ? 0 : 1));
    }

    // ------------------------------------------------------------ following the objects

    bool fields_changed(const PhysEntity& pe) const {
        for (auto& rec : pe.recs)
            if (rec->collider->is_trigger != rec->trigger || !(rec->collider->shape() == rec->read))
                return true;
        return false;
    }

    // Body settings changed since the last step: false when the body must be rebuilt.
    bool refresh_body(PhysEntity& pe) {
        BodyParams now = BodyParams::of(*pe.body);
        if (now == pe.body_params) return true;
        if (now.mass != pe.body_params.mass || now.is_kinematic != pe.body_params.is_kinematic)
            return false;
        btRigidBody& rb = *pe.rigid;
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

    bool pose_changed(const PhysEntity& pe) const {
        const Entity& e = *pe.entity;
        if (e.transform_version() != pe.version) return true;
        // A parent that moved changes the world pose without touching this object's version.
        if (!e.parent()) return false;
        return !(e.position() == pe.pos) || !(e.rotation() == pe.rot) ||
               !(e.lossy_scale() == pe.scale);
    }

    void follow(PhysEntity& pe) {
        const Entity& e = *pe.entity;
        bool own_change = e.transform_version() != pe.version;
        if (!(e.lossy_scale() == pe.scale) || (own_change && resolve_owner(pe) != pe.owner)) {
            rebuild(pe);  // shapes depend on the scale; a new parent may carry them now
            return;
        }
        read_pose(pe);
        for (auto& rec : pe.recs) {
            place(pe, *rec);
            if (rec->object) {
                rec->object->setWorldTransform(object_transform(pe, *rec));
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
    // objects moved by code, layer changes.
    void sync() {
        for (auto& p : entities) {
            PhysEntity& pe = *p;
            if (pe.dirty || fields_changed(pe) || (pe.body && pe.rigid && !refresh_body(pe))) {
                rebuild(pe);
                continue;
            }
            if (pose_changed(pe)) follow(pe);
        }
    }

    // ------------------------------------------------------------ the step

    void step(float dt) {
        sync();
        for (auto& p : entities) {
            PhysEntity& pe = *p;
            if (!pe.body) continue;
            Body& b = *pe.body;
            if (pe.rigid && !pe.kinematic()) {
                if (b.velocity_set_)
                    pe.rigid->setLinearVelocity(bt(pe.body_params.free_motion(b.velocity_)));
                if (!(b.force_ == Vec3{})) pe.rigid->applyCentralForce(bt(b.force_));
            }
            b.velocity_set_ = false;
            b.force_ = {};
        }
        // One step of exactly dt: the World runs the fixed-step loop itself.
        dynamics.stepSimulation(dt, 0, dt);
        write_back();
        sync();  // colliders carried by the bodies' children, triggers included
        collect_contacts();
        collect_triggers();
    }

    void write_back() {
        for (auto& p : entities) {
            PhysEntity& pe = *p;
            if (!pe.rigid || pe.kinematic()) continue;
            Entity& e = *pe.entity;
            const btTransform& t = pe.rigid->getWorldTransform();
            Quat r = pe.body_params.rotation_locked() ? pe.rot : quat(t.getRotation());
            if (!pe.body_params.rotation_locked()) e.set_rotation(r);
            e.set_position(vec(t.getOrigin()) - r * pe.body_offset);
            pe.body->velocity_ = vec(pe.rigid->getLinearVelocity());
            read_pose(pe);
            for (auto& rec : pe.recs) place(pe, *rec);
        }
    }

    // A pair begins touching at (about) zero distance and stays touching while Bullet keeps
    // contact points for it; resting contacts hover around zero and would otherwise begin over
    // and over.
    void collect_contacts() {
        std::vector<PairKey> now;
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int points = m->getNumContacts();
            if (points == 0) continue;
            PhysEntity* a = owner_of(m->getBody0());
            PhysEntity* b = owner_of(m->getBody1());
            if (!a || !b) continue;
            PairKey key = key_of(a->id, b->id);
            bool deep = false;
            for (int k = 0; k < points && !deep; ++k) deep = m->getContactPoint(k).getDistance() <= kContactBegin;
            if (deep || std::binary_search(touching.begin(), touching.end(), key))
                now.push_back(key);
        }
        std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end()), now.end());
        began.clear();
        std::set_difference(now.begin(), now.end(), touching.begin(), touching.end(),
                            std::back_inserter(began));
        touching = std::move(now);
    }

    void collect_triggers() {
        inside_buffer.clear();
        for (auto& tp : entities) {
            for (auto& tr : tp->recs) {
                if (!tr->trigger) continue;
                for (auto& op : entities) {
                    if (op == tp) continue;
                    // Two still objects never enter each other.
                    if (!tp->moving() && !op->moving()) continue;
                    if (tp->owner.valid() && tp->owner == op->owner) continue;
                    PairKey key = key_of(tp->id, op->id);
                    bool was = std::binary_search(inside.begin(), inside.end(), key);
                    float slack = was ? kTriggerStaySlack : 0;
                    for (auto& r : op->recs) {
                        if (!tr->bounds.overlaps(r->bounds, slack)) continue;
                        if (shapes_overlap(tr->world, r->world, slack)) {
                            inside_buffer.push_back({key, tp->id});
                            break;
                        }
                    }
                }
            }
        }
        std::stable_sort(inside_buffer.begin(), inside_buffer.end(),
                         [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; });
        std::vector<PairKey> now;
        entered.clear();
        for (size_t i = 0; i < inside_buffer.size(); ++i) {
            if (i > 0 && inside_buffer[i].key == inside_buffer[i - 1].key) continue;
            now.push_back(inside_buffer[i].key);
            if (!std::binary_search(inside.begin(), inside.end(), inside_buffer[i].key))
                entered.push_back(inside_buffer[i]);
        }
        inside = std::move(now);
    }

    // Handlers may move, disable or remove objects, so only ids are held while delivering.
    void deliver() {
        std::vector<PairKey> contacts = std::move(began);
        std::vector<TriggerPair> triggers = std::move(entered);
        began.clear();
        entered.clear();
        for (const PairKey& k : contacts) {
            Entity* a = world.get(k.a);
            Entity* b = world.get(k.b);
            if (a && b && !removal_pending(*a) && !removal_pending(*b)) world.deliver_contact(*a, *b);
        }
        for (const TriggerPair& t : triggers) {
            Entity* trig = world.get(t.trigger);
            Entity* other = world.get(t.trigger == t.key.a ? t.key.b : t.key.a);
            if (trig && other && !removal_pending(*trig) && !removal_pending(*other))
                world.deliver_trigger(*trig, *other);
        }
    }

    // ------------------------------------------------------------ queries

    void overlap(const Shape& q, LayerMask mask, QueryTriggers triggers,
                 std::vector<Collider*>& out, bool first_only) {
        sync();
        Bounds qb = q.bounds();
        for (auto& pe : entities) {
            if (!(pe->layer_bit & mask.bits)) continue;
            bool checked = false;
            for (auto& rec : pe->recs) {
                if (rec->trigger && triggers == QueryTriggers::Ignore) continue;
                if (!qb.overlaps(rec->bounds) || !shapes_overlap(rec->world, q)) continue;
                if (!checked) {
                    if (removal_pending(*pe->entity)) break;
                    checked = true;
                }
                out.push_back(rec->collider);
                if (first_only) return;
            }
        }
    }

    std::optional<RayHit> ray(Vec3 origin, Vec3 direction, float length, LayerMask mask,
                              QueryTriggers triggers) {
        Vec3 d = direction.normalized();
        if (d == Vec3{} || !(length > 0)) return std::nullopt;
        if (!std::isfinite(length)) length = std::numeric_limits<float>::max();
        sync();
        Vec3 inv{1.0f / d.x, 1.0f / d.y, 1.0f / d.z};
        std::optional<RayHit> best;
        float reach = length;
        for (auto& pe : entities) {
            if (!(pe->layer_bit & mask.bits)) continue;
            for (auto& rec : pe->recs) {
                if (rec->trigger && triggers == QueryTriggers::Ignore) continue;
                if (!rec->bounds.ray_meets(origin, inv, reach)) continue;
                auto hit = ray_shape(rec->world, origin, d, reach);
                if (!hit || (best && !(hit->distance < best->distance))) continue;
                if (removal_pending(*pe->entity)) break;
                best = RayHit{origin + d * hit->distance, hit->normal, hit->distance, rec->collider};
                reach = hit->distance;
            }
        }
        return best;
    }
};

PhysicsService::PhysicsService(World& world) : impl_(std::make_unique<Impl>(world)) {
    // Components enabled before the service existed join now.
    world.each_entity([&](Entity& e) {
        if (!e.live() || !e.active_in_hierarchy()) return;
        for (auto& c : e.components()) {
            if (!c->is_active_and_enabled()) continue;
            if (auto* col = dynamic_cast<Collider*>(c.get())) add(*col);
            else if (auto* b = dynamic_cast<Body*>(c.get())) add(*b);
        }
    });
}

PhysicsService::~PhysicsService() = default;

void PhysicsService::on_physics_step(World&, float dt) {
    impl_->step(dt);
    impl_->deliver();
}

Vec3 PhysicsService::gravity() const { return vec(impl_->dynamics.getGravity()); }

void PhysicsService::set_gravity(Vec3 g) {
    impl_->dynamics.setGravity(bt(g));
    for (auto& pe : impl_->entities)
        if (pe->rigid && !pe->body_params.use_gravity) pe->rigid->setGravity(btVector3(0, 0, 0));
}

void PhysicsService::overlap(const Shape& query, LayerMask mask, QueryTriggers triggers,
                             std::vector<Collider*>& out, bool first_only) {
    impl_->overlap(query, mask, triggers, out, first_only);
}

std::optional<RayHit> PhysicsService::ray(Vec3 origin, Vec3 direction, float length,
                                          LayerMask mask, QueryTriggers triggers) {
    return impl_->ray(origin, direction, length, mask, triggers);
}

void PhysicsService::add(Collider& c) {
    PhysEntity& pe = impl_->entry(c.entity());
    if (std::find(pe.colliders.begin(), pe.colliders.end(), &c) != pe.colliders.end()) return;
    pe.colliders.push_back(&c);
    pe.dirty = true;
}

void PhysicsService::remove(Collider& c) {
    PhysEntity* pe = impl_->find(c.entity());
    if (!pe) return;
    std::erase(pe->colliders, &c);
    // The records must not outlive the component; the rest is rebuilt at the next use.
    impl_->detach(*pe);
    pe->dirty = true;
    impl_->drop_if_empty(*pe);
}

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
    if (!pe || pe->body != &b) return;
    impl_->detach(*pe);
    pe->body = nullptr;
    impl_->mark_subtree(b.entity());
    impl_->drop_if_empty(*pe);
}

size_t PhysicsService::collider_count() const {
    size_t n = 0;
    for (auto& pe : impl_->entities) n += pe->colliders.size();
    return n;
}

size_t PhysicsService::simulated_object_count() const {
    return static_cast<size_t>(impl_->dynamics.getNumCollisionObjects());
}

}  // namespace recess
