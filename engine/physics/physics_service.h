#pragma once
// The simulation of one World: bodies and colliders over Bullet, contact and trigger events
// after each step, and the exact overlap and ray queries. Add it to a World with
//   world.add_service<PhysicsService>(world);
// Game code usually reaches it through the free functions of engine/physics/queries.h.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/service.h"
#include "engine/physics/layer_mask.h"

namespace recess {

class Body;
class Collider;
struct Shape;

// Whether a query finds trigger volumes too (it does unless told otherwise).
enum class QueryTriggers { Include, Ignore };

struct RayHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
    Collider* collider = nullptr;
};

class PhysicsService : public Service {
  public:
    explicit PhysicsService(World& world);
    ~PhysicsService() override;
    PhysicsService(const PhysicsService&) = delete;
    PhysicsService& operator=(const PhysicsService&) = delete;

    void on_physics_step(World& world, float dt) override;

    Vec3 gravity() const;
    void set_gravity(Vec3 g);

    // Colliders on a layer of `mask` that share a point with `query`, in the order their
    // objects joined the simulation; with `first_only`, at most one.
    void overlap(const Shape& query, LayerMask mask, QueryTriggers triggers,
                 std::vector<Collider*>& out, bool first_only = false);
    // The nearest surface along the ray; colliders the ray starts inside are not hit.
    std::optional<RayHit> ray(Vec3 origin, Vec3 direction, float length, LayerMask mask,
                              QueryTriggers triggers);

    // Called by the components when they are enabled and disabled.
    void add(Collider& c);
    void remove(Collider& c);
    void add(Body& b);
    void remove(Body& b);
    // A collider's fields were edited (Collider::changed).
    void changed(Collider& c);

    // For tests and diagnostics.
    size_t collider_count() const;
    size_t simulated_object_count() const;  // objects inside Bullet

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace recess
