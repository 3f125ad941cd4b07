/*
 * Holds one node of the scene hierarchy and hands out its components by type. Other objects are
 * linked by id, while components are owned outright and go when the object does. Each local
 * transform setter ends in moved(), so the version counters and the World's move list follow every
 * write made through them. Subtree searches first gather the objects with collect_subtree, then
 * ask each one for its components, so results come in depth-first order and, within an object, in
 * the order of adding.
 */
#pragma once
// A scene object: name, tag, layer, active flag, transform in a hierarchy, components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace recess {

struct TypeInfo;

class Entity {
  public:
    Entity(World& world, EntityId id, std::string name);
    ~Entity();
    // Components keep a pointer back to this object, so a copy at another address would not be the
    // one they refer to.
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    World& world() const { return *world_; }
    EntityId id() const { return id_; }
    EntityRef ref() { return EntityRef(this); }

    const std::string& name() const { return name_; }
    void set_name(std::string n);
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t);
    bool has_tag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void set_layer(int layer);  // takes effect at once in queries and collisions

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    // Changes only this object's own flag, then has the World update activity; setting the same
    // value again does nothing.
    void set_active(bool on);
    bool removal_pending() const { return removal_pending_; }
    bool kept_alive() const { return keep_alive_; }
    bool live() const { return live_; }  // creation finished; hooks run

    // Transform: local values relative to the parent; world values derived.
    Vec3 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    Vec3 local_scale() const { return local_scale_; }
    // Counts as a move even when the value is unchanged, as do the other two local setters.
    void set_local_position(Vec3 p) {
        local_position_ = p;
        moved();
    }
    // Kept at unit length because set_rotation and inverse_transform_point use the conjugate as
    // the inverse.
    void set_local_rotation(Quat q) {
        local_rotation_ = q.normalized();
        moved();
    }
    void set_local_scale(Vec3 s) {
        local_scale_ = s;
        moved();
    }
    Vec3 position() const;
    Quat rotation() const;
    Vec3 world_scale() const;
    void set_position(Vec3 world_position);
    void set_rotation(Quat world_rotation);
    // The delta is in world axes: the sum is converted back through the parent, so a parent with
    // scale 2 turns a delta of 4 into a local change of 2.
    void translate(Vec3 world_delta) { set_position(position() + world_delta); }
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void look_at(Vec3 target, Vec3 up = Vec3::up());
    Vec3 transform_point(Vec3 local) const;
    Vec3 inverse_transform_point(Vec3 world) const;
    // Bumped on every change of this object's own transform; bodies use it to follow.
    uint64_t transform_version() const { return transform_version_; }

    Entity* parent() const;
    // With keep_world_position false the local values stay, so the object shifts with its new
    // parent. Null makes it a root; a parent at or below this object is ignored.
    void set_parent(Entity* parent, bool keep_world_position = true);
    const std::vector<EntityId>& child_ids() const { return children_; }
    std::vector<Entity*> children() const;
    Entity* child(size_t i) const;
    size_t child_count() const { return children_.size(); }
    // Direct child by name, or a path "Model/Hand" below this object.
    Entity* find_child(std::string_view path) const;
    // Any descendant by name, depth first.
    Entity* find_descendant(std::string_view name) const;
    bool is_descendant_of(const Entity& ancestor) const;
    Entity& root();

    // Components, in the order they were added.
    const std::vector<std::unique_ptr<Behaviour>>& components() const { return components_; }
    template <class T>
    T* get() const;
    template <class T>
    std::vector<T*> get_all() const;
    // With include_inactive false, an object inactive in the hierarchy finds nothing, not even its
    // own components.
    template <class T>
    T* get_in_children(bool include_inactive = false) const;  // this object first
    template <class T>
    std::vector<T*> get_all_in_children(bool include_inactive = false) const;
    template <class T>
    T* get_in_parent() const;  // this object first
    Behaviour* get(const TypeInfo& type) const;
    // Also matches the name of a base type, so asking for a base finds the first component derived
    // from it.
    Behaviour* get(std::string_view type_name) const;

    // Adds a component. Its awake (and on_enable) run at once when the object is live.
    template <class T, class... Args>
    T& add(Args&&... args);
    Behaviour& add(std::unique_ptr<Behaviour> component);

  private:
    friend class World;
    friend class Resources;
    void moved();
    // Appends to `out` without clearing it, parents before their children.
    void collect_subtree(std::vector<Entity*>& out, bool include_inactive);

    World* world_;
    EntityId id_;
    std::string name_;
    std::string tag_;  // "" for none
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    bool removal_pending_ = false;
    bool keep_alive_ = false;
    bool live_ = false;  // creation finished (awake may run)
    Vec3 local_position_{};
    Quat local_rotation_{};
    Vec3 local_scale_{1, 1, 1};
    uint64_t transform_version_ = 0;
    // Points into the World, so all objects of one World advance the same count in moved().
    uint64_t* world_epoch_;     // the World's count of transform changes
    uint64_t moved_round_ = 0;  // the World's move round this object was listed in
    // The default id is not valid and means no parent.
    EntityId parent_{};
    // In the order of attachment, which decides child(i) and which of two namesakes find_child
    // returns.
    std::vector<EntityId> children_;
    // Held by pointer so that growing the vector leaves component addresses unchanged for those
    // who keep them.
    std::vector<std::unique_ptr<Behaviour>> components_;
};

template <class T>
T* Entity::get() const {
    using U = std::remove_cv_t<T>;
    // For a declared component class is_a has already proved the type, so static_cast is enough.
    // An interface has no type information to compare and needs dynamic_cast.
    if constexpr (DeclaredComponent<U>) {
        const TypeInfo& want = U::static_type();
        for (auto& c : components_)
            if (c->is_a(want)) return static_cast<T*>(c.get());
    } else {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

// Chooses between type table and cast as get() does, but keeps going past the first match; empty
// when there is none.
template <class T>
std::vector<T*> Entity::get_all() const {
    using U = std::remove_cv_t<T>;
    std::vector<T*> out;
    if constexpr (DeclaredComponent<U>) {
        const TypeInfo& want = U::static_type();
        for (auto& c : components_)
            if (c->is_a(want)) out.push_back(static_cast<T*>(c.get()));
    } else {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* Entity::get_in_children(bool include_inactive) const {
    std::vector<Entity*> all;
    // collect_subtree lists this object as a mutable pointer, hence the cast; it changes nothing
    // in the object.
    const_cast<Entity*>(this)->collect_subtree(all, include_inactive);
    for (Entity* e : all)
        if (T* t = e->get<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Entity::get_all_in_children(bool include_inactive) const {
    std::vector<Entity*> all;
    const_cast<Entity*>(this)->collect_subtree(all, include_inactive);
    std::vector<T*> out;
    for (Entity* e : all)
        for (T* t : e->get_all<T>()) out.push_back(t);
    return out;
}

// Walks up without looking at active flags, so a component on an inactive ancestor is found too.
template <class T>
T* Entity::get_in_parent() const {
    for (const Entity* e = this; e; e = e->parent())
        if (T* t = e->get<T>()) return t;
    return nullptr;
}

template <class T, class... Args>
T& Entity::add(Args&&... args) {
    // T cannot be deduced from the arguments, so this inner call picks the overload taking a
    // unique_ptr rather than itself. The cast back holds because the object was just made as a T.
    return static_cast<T&>(add(std::make_unique<T>(std::forward<Args>(args)...)));
}

// A component that is not null must already be on an object, since entity() dereferences its back
// pointer. The raw pointer is handed out only while the entity reference still resolves.
template <class T>
ComponentRef<T>::ComponentRef(T* component)
    : entity_(component ? &component->entity() : nullptr), ptr_(component) {}

}  // namespace recess
