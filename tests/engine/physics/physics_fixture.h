#pragma once
// A World with physics and helpers to furnish it from code, for the physics tests.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace recess::test {

inline constexpr float kStep = Clock::kFixedStep;

// Writes down every contact and trigger its object hears of, by the other object's name.
class Listener : public Behaviour {
    RECESS_BEHAVIOUR(Listener, Behaviour)
  public:
    std::vector<std::string> contacts;
    std::vector<std::string> triggers;
    static void describe(Schema<Listener>& s);
    void on_contact(Entity& other) override { contacts.push_back(other.name()); }
    void on_trigger(Entity& other) override { triggers.push_back(other.name()); }
};

// Sets the same velocity on its body every fixed update.
class Walker : public Behaviour {
    RECESS_BEHAVIOUR(Walker, Behaviour)
  public:
    Vec3 velocity{};
    bool keep_vertical = true;  // keep what gravity gave the body
    static void describe(Schema<Walker>& s);
    void fixed_update() override;
};

// A field of the type game components use for their ground and hit masks.
class MaskHolder : public Behaviour {
    RECESS_BEHAVIOUR(MaskHolder, Behaviour)
  public:
    LayerMask mask;
    static void describe(Schema<MaskHolder>& s);
};

void register_test_types();

struct PhysicsWorld {
    PhysicsWorld();
    std::unique_ptr<World> world;
    PhysicsService* physics = nullptr;

    int layer(const std::string& name) const;
    Entity& object(const std::string& name, Vec3 position, const std::string& layer = "Default",
                   Entity* parent = nullptr);
    Entity& box(const std::string& name, Vec3 position, Vec3 size,
                const std::string& layer = "Default", bool trigger = false);
    Entity& sphere(const std::string& name, Vec3 position, float radius,
                   const std::string& layer = "Default", bool trigger = false);
    // A standing unit: origin at the feet, capsule centred above them, rotation locked.
    Entity& unit(const std::string& name, Vec3 feet, const std::string& layer = "Enemy",
                 float radius = 0.3f, float height = 1.8f);
    // Adds a component to a live object (its awake and on_enable run at once).
    template <class T>
    T& add(Entity& e) {
        return e.add<T>();
    }
    void steps(int n);
    std::vector<std::string> names(const std::vector<Collider*>& found) const;
    LayerMask mask(std::initializer_list<std::string_view> layers) const {
        return layer_mask(*world, layers);
    }
};

}  // namespace recess::test
