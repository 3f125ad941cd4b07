#pragma once
// Inside the physics service: what it keeps for each scene object and the Bullet world that
// simulates them. Only the physics module's own sources include this.
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/colliders.h"
#include "engine/physics/contact_solver.h"
#include "engine/physics/geometry.h"
#include "engine/physics/physics_service.h"

namespace recess {
namespace sim {

inline btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 vec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat quat(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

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

    // Where the query grid holds it (see Grid); order sorts query results like a full pass.
    struct PhysEntity* owner = nullptr;
    uint64_t order = 0;
    bool gridded = false, big = false;
    int layer = 0;  // the owner's layer as last placed
    int cx0 = 0, cz0 = 0, cx1 = -1, cz1 = -1;
    uint64_t seen = 0;  // the last query that took it as a candidate
};

// The queries' broad phase: a flat grid over x and z of the colliders' boxes, one for each
// layer, so an overlap or a short ray looks only at what is near it on the layers it asks for
// (a ground probe inside a crowd never walks the crowd). Colliders spanning many cells (a
// floor) sit in one list per layer that every query on that layer looks at.
class Grid {
  public:
    static constexpr float kCell = 4.0f;
    static constexpr int kMaxSpan = 8;  // cells along one axis before a collider counts as big

    void place(ColliderRec& r, int layer);
    void remove(ColliderRec& r);
    // The colliders on a layer of `mask` whose cells and boxes meet `b`, each once, in the
    // order a pass over every collider would give (triggers left out unless asked for); false
    // when the box is too large to be worth it (the caller then looks at everything).
    bool candidates(const Bounds& b, unsigned mask, bool triggers, std::vector<ColliderRec*>& out);

  private:
    static int cell(float v);
    static uint64_t key(int x, int z) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(z); }
    struct Layer {
        std::unordered_map<uint64_t, std::vector<ColliderRec*>> cells;
        std::vector<ColliderRec*> big;
        size_t count = 0;
    };
    std::array<Layer, 32> layers_;
    unsigned occupied_ = 0;  // the layers holding any collider
    uint64_t query_ = 0;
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
    uint64_t serial = 0;  // order of joining, for query results in a fixed order
    Vec3 pos{};
    Quat rot{};
    Vec3 scale{1, 1, 1};
    unsigned layer_bit = 1;

    bool moving() const { return owner.valid(); }
    bool kinematic() const { return body && body_params.is_kinematic; }
};

inline PhysEntity* owner_of(const btCollisionObject* o) {
    return static_cast<PhysEntity*>(o->getUserPointer());
}

struct PairKey {
    EntityId a, b;  // a < b
    auto operator<=>(const PairKey&) const = default;
    bool operator==(const PairKey&) const = default;
};
inline PairKey key_of(EntityId x, EntityId y) {
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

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

inline bool removal_pending(const Entity& e) {
    for (const Entity* p = &e; p; p = p->parent())
        if (p->removal_pending()) return true;
    return false;
}

}  // namespace sim

struct PhysicsService::Impl {
    explicit Impl(World& w);
    ~Impl();

    // Bullet keeps 4096 contact manifolds and 4096 pair algorithms ready in pools (4.4 MB held
    // for good); a street has a few dozen bodies, so a few hundred of each is plenty, and past
    // that Bullet takes more from the heap as it needs.
    static btDefaultCollisionConstructionInfo pools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }

    World& world;
    sim::PairFilter filter;
    btDefaultCollisionConfiguration config{pools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    sim::ContactSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<sim::PhysEntity>> entities;  // in the order they joined
    std::unordered_map<EntityId, sim::PhysEntity*> by_id;
    sim::Grid grid;
    uint64_t next_serial = 1;
    std::vector<EntityId> changed;              // joined, left or edited since the last sync
    std::vector<sim::ColliderRec*> candidates;  // scratch of the queries
    std::vector<sim::PairKey> touching;         // sorted
    std::vector<sim::PairKey> inside;           // sorted
    std::vector<sim::PairKey> began;            // this step's events, delivered after it
    std::vector<sim::TriggerPair> entered;
    std::vector<sim::TriggerPair> inside_buffer;

    // Membership (simulation.cpp).
    sim::PhysEntity& entry(Entity& e);
    sim::PhysEntity* find(const Entity& e);
    void drop_if_empty(sim::PhysEntity& pe);
    void mark_subtree(const Entity& root);

    // Building and following the objects (simulation.cpp).
    void detach(sim::PhysEntity& pe);
    void rebuild(sim::PhysEntity& pe);
    void build_body(sim::PhysEntity& pe);
    void apply_factors(sim::PhysEntity& pe);
    EntityId resolve_owner(const sim::PhysEntity& pe);
    void read_pose(sim::PhysEntity& pe);
    void place(sim::PhysEntity& pe, sim::ColliderRec& rec);
    btTransform body_transform(const sim::PhysEntity& pe) const;
    btTransform object_transform(const sim::PhysEntity& pe, const sim::ColliderRec& rec) const;
    bool fields_changed(const sim::PhysEntity& pe) const;
    bool refresh_body(sim::PhysEntity& pe);
    bool pose_changed(const sim::PhysEntity& pe) const;
    void follow(sim::PhysEntity& pe);
    void sync(bool carried_only = false);
    // Before a query: only what moved, joined, left or was marked changed since the last sync;
    // the full pass runs once per physics step.
    void sync_for_query();
    void mark_changed(sim::PhysEntity& pe);
    void sync_moved(Entity& e);

    // The step (simulation.cpp) and its events (events.cpp).
    void step(float dt);
    void write_back();
    void collect_contacts();
    void collect_triggers();
    void deliver();

    // Queries (queries.cpp).
    void overlap(const Shape& q, LayerMask mask, QueryTriggers triggers,
                 std::vector<Collider*>& out, bool first_only);
    std::optional<RayHit> ray(Vec3 origin, Vec3 direction, float length, LayerMask mask,
                              QueryTriggers triggers);
};

}  // namespace recess
