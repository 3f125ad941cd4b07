#pragma once
// Collision volumes of an object. On an object with a Body they move with it; on an object
// without one they are static (code may still move the object). A trigger volume does not
// collide: it reports what enters it.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/physics/geometry.h"

namespace recess {

template <class T>
class Schema;

// What a collider's shape is made of, compared between steps to notice edits.
struct ColliderShape {
    GeomKind kind = GeomKind::Box;
    Vec3 centre{};
    Vec3 size{};  // box
    float radius = 0;
    float height = 0;
    int axis = 1;
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Behaviour {
    RECESS_BEHAVIOUR(Collider, Behaviour)
  public:
    bool is_trigger = false;
    Vec3 centre{};  // offset from the object's origin, in its own axes
    static void describe(Schema<Collider>& s);

    // World-space axis-aligned box around the volume, from the object's current transform.
    Bounds bounds() const;
    // The volume in world space, scaled by the object's world scale.
    Shape world_shape() const;
    virtual ColliderShape shape() const = 0;
    // Call after editing the fields of an enabled collider: queries use the new shape at once.
    // Unmarked edits are noticed at the next physics step.
    void changed();

    void on_enable() override;
    void on_disable() override;

  private:
    // The last world_shape(), good while nothing in the World has moved since (its transform
    // epoch) and the fields are bit for bit the same: a unit asks for its volume several times
    // an update. A copied collider starts without one.
    struct ShapeCache {
        static constexpr uint64_t kNone = ~uint64_t(0);
        uint64_t epoch = kNone;
        ColliderShape read;
        Shape world;
        ShapeCache() = default;
        ShapeCache(const ShapeCache&) {}
        ShapeCache& operator=(const ShapeCache&) {
            epoch = kNone;
            return *this;
        }
    };
    mutable ShapeCache cache_;
};

class BoxCollider : public Collider {
    RECESS_BEHAVIOUR(BoxCollider, Collider)
  public:
    Vec3 size{1, 1, 1};
    static void describe(Schema<BoxCollider>& s);
    ColliderShape shape() const override;
};

class SphereCollider : public Collider {
    RECESS_BEHAVIOUR(SphereCollider, Collider)
  public:
    float radius = 0.5f;
    static void describe(Schema<SphereCollider>& s);
    ColliderShape shape() const override;
};

class CapsuleCollider : public Collider {
    RECESS_BEHAVIOUR(CapsuleCollider, Collider)
  public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, the rounded caps included
    int axis = 1;         // 0, 1, 2: along the object's x, y or z
    static void describe(Schema<CapsuleCollider>& s);
    ColliderShape shape() const override;
};

// The world-space volume of `shape` on an object at `position`, `rotation`, `scale`.
Shape place_shape(const ColliderShape& shape, Vec3 position, Quat rotation, Vec3 scale);
// A copy with bad numbers (negative, not finite, unknown axis) made usable; `problem` names
// the first field that was wrong, or stays empty.
ColliderShape sanitised(const ColliderShape& shape, const char** problem);

}  // namespace recess
