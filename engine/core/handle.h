#pragma once
// Generational handles: a reference to a removed object reads as empty instead of dangling.
#include <cstdint>
#include <functional>

namespace recess {

class World;
class Entity;
class Behaviour;

struct EntityId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 is never a live generation
    constexpr bool valid() const { return generation != 0; }
    constexpr bool operator==(const EntityId&) const = default;
    constexpr auto operator<=>(const EntityId&) const = default;
};

class EntityRef {
  public:
    EntityRef() = default;
    EntityRef(Entity* e);  // NOLINT: a live object converts to a reference to it
    EntityRef(World* world, EntityId id) : world_(world), id_(id) {}

    Entity* get() const;
    Entity* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    EntityId id() const { return id_; }
    World* world() const { return world_; }
    bool operator==(const EntityRef& o) const { return id_ == o.id_ && world_ == o.world_; }

  private:
    World* world_ = nullptr;
    EntityId id_{};
};

// A component on a referenced object; empty once the object is removed.
template <class T>
class ComponentRef {
  public:
    ComponentRef() = default;
    ComponentRef(T* component);  // NOLINT
    T* get() const { return entity_.get() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    const EntityRef& entity() const { return entity_; }
    bool operator==(const ComponentRef& o) const { return get() == o.get(); }

  private:
    EntityRef entity_;
    T* ptr_ = nullptr;
};

}  // namespace recess

template <>
struct std::hash<recess::EntityId> {
    size_t operator()(const recess::EntityId& id) const noexcept {
        // 64-bit arithmetic, so 32-bit targets (the browser) keep both halves in the mix.
        return static_cast<size_t>((static_cast<uint64_t>(id.generation) << 32) ^ id.index);
    }
};
