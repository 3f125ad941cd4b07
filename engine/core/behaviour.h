#pragma once
// The base of every component: typed hooks the World calls in its one frame order.
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/schema.h"
#include "engine/core/value.h"

namespace recess {

struct TypeInfo;
template <class T>
class Schema;
class Entity;
class World;
class Log;

class Behaviour {
  public:
    Behaviour() = default;
    virtual ~Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    virtual const TypeInfo& type() const = 0;
    const std::string& type_name() const;
    // Whether this component's type is `t` or derives from it: the type is kept from when the
    // component joined its object, so finding components by type makes no calls.
    bool is_a(const TypeInfo& t) const {
        for (const TypeInfo* k = type_ ? type_ : &type(); k; k = k->base)
            if (k == &t) return true;
        return false;
    }

    Entity& entity() const { return *entity_; }
    World& world() const { return *world_; }
    Log& log() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled and on an object active in the hierarchy.
    bool is_active_and_enabled() const;

    // Hooks. awake runs at creation (during a spawn); start once before the first update.
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void fixed_update() {}
    virtual void on_contact(Entity& /*other*/) {}
    virtual void on_trigger(Entity& /*other*/) {}
    virtual void on_destroy() {}

    // Routines owned by this component.
    RoutineHandle start_routine(std::string name, Routine routine);
    RoutineHandle start_routine(Routine routine) { return start_routine("", std::move(routine)); }
    void stop_routine(const std::string& name);
    void stop_routine(RoutineHandle handle);
    void stop_all_routines();
    bool routine_running(const std::string& name) const;

    // Calls one of this component's operations by name after `delay` seconds of game time.
    void schedule(const std::string& operation, float delay, Arg arg = {});
    void cancel_scheduled();
    void cancel_scheduled(const std::string& operation);
    bool is_scheduled(const std::string& operation) const;

    // Runs one of this component's operations by name; false when it has none of that name.
    bool call(std::string_view operation, const Arg& arg = {});

  private:
    friend class World;
    friend class Resources;
    friend class Entity;
    Entity* entity_ = nullptr;
    World* world_ = nullptr;
    const TypeInfo* type_ = nullptr;  // type(), once on an object
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // awake ran and on_enable was delivered last (not on_disable)
    bool removed_ = false;
    size_t slot_ = 0;  // index in the World's list of components
    // Index in the World's list of components to run each hook for (see Hook); kNoSlot when
    // the component's type leaves that hook empty.
    static constexpr size_t kNoSlot = ~size_t(0);
    size_t hook_slot_[3] = {kNoSlot, kNoSlot, kNoSlot};
};

// The per-frame hooks, as bits: the World runs each only for the components whose class fills
// it in, so the many components that have no update cost nothing each frame.
enum Hook : unsigned { kUpdateHook = 1, kLateUpdateHook = 2, kFixedUpdateHook = 4, kAllHooks = 7 };

// The hooks a component class fills in itself or inherits filled in: a hook still of
// Behaviour's own type is the empty default.
template <class U, class L, class F>
constexpr unsigned hooks_filled_in(U, L, F) {
    using Empty = void (Behaviour::*)();
    return (std::is_same_v<U, Empty> ? 0u : unsigned(kUpdateHook)) |
           (std::is_same_v<L, Empty> ? 0u : unsigned(kLateUpdateHook)) |
           (std::is_same_v<F, Empty> ? 0u : unsigned(kFixedUpdateHook));
}

// Declares the type information of a component class; put it first in the class body.
//   class HealthSystem : public Behaviour {
//       RECESS_BEHAVIOUR(HealthSystem, Behaviour)
//   public:
//       static void describe(Schema<HealthSystem>& s);
#define RECESS_BEHAVIOUR(Type, BaseType)                                                          \
  public:                                                                                         \
    using Base = BaseType;                                                                        \
    using Self = Type;                                                                            \
    static const ::recess::TypeInfo& static_type();                                               \
    const ::recess::TypeInfo& type() const override {                                             \
        return static_type();                                                                     \
    }                                                                                             \
    static constexpr unsigned hooks() {                                                           \
        return ::recess::hooks_filled_in(&Type::update, &Type::late_update, &Type::fixed_update); \
    }                                                                                             \
                                                                                                  \
  private:

// In the .cpp: RECESS_DEFINE_BEHAVIOUR(HealthSystem)
#define RECESS_DEFINE_BEHAVIOUR(Type)                                                 \
    const ::recess::TypeInfo& Type::static_type() {                                   \
        static const ::recess::TypeInfo info = ::recess::make_type_info<Type>(#Type); \
        return info;                                                                  \
    }

// The component as a T, or null. Component classes are told apart through the type table,
// which is much cheaper than the language's cast; other classes (interfaces) use the cast.
template <class T>
concept DeclaredComponent = requires {
    typename T::Self;
}
&&std::is_same_v<typename T::Self, T>;

template <class T>
T* component_cast(Behaviour* b) {
    using U = std::remove_cv_t<T>;
    if constexpr (DeclaredComponent<U>)
        return b->is_a(U::static_type()) ? static_cast<T*>(b) : nullptr;
    else
        return dynamic_cast<T*>(b);
}

}  // namespace recess
