/*
 * Resolves parent and child ids through the World and derives world-space values from the stored
 * local ones by walking up the parent chain on each call, with no cache. World-space setters go
 * the other way, converting to the parent's space and storing through the local setters, which
 * report through moved(). Name, tag and active changes are passed to the World so that its indexes
 * and activity state keep up. Child loops skip ids that resolve to null, and parent walks end at
 * one.
 */
#include "engine/core/entity.h"

#include "engine/core/schema.h"
#include "engine/core/world.h"

namespace recess {

EntityRef::EntityRef(Entity* e)
    : world_(e ? &e->world() : nullptr), id_(e ? e->id() : EntityId{}) {}

Entity* EntityRef::get() const {
    return world_ ? world_->get(id_) : nullptr;
}

Entity::Entity(World& world, EntityId id, std::string name)
    : world_(&world), id_(id), name_(std::move(name)), world_epoch_(&world.transform_epoch_) {}

Entity::~Entity() = default;

// The World's index is keyed by name, so the entry under the old name goes before name_ is
// overwritten.
void Entity::set_name(std::string n) {
    if (n == name_) return;
    world_->by_name_.remove(name_, id_.index);
    name_ = std::move(n);
    world_->by_name_.add(name_, id_.index);
}

void Entity::set_tag(std::string t) {
    if (t == tag_) return;
    world_->by_tag_.remove(tag_, id_.index);
    tag_ = std::move(t);
    world_->by_tag_.add(tag_, id_.index);
}

void Entity::set_layer(int layer) {
    layer_ = (layer < 0 || layer > 31) ? 0 : layer;
    moved();  // physics re-reads the layer with the transform
}

void Entity::set_active(bool on) {
    if (active_self_ == on) return;
    active_self_ = on;
    world_->update_activity(*this);
}

Entity* Entity::parent() const {
    return world_->get(parent_);
}

// Each ancestor scales, then rotates, then offsets the point. A local (1,0,0) under an unrotated
// parent at (10,0,0) with scale 2 gives 10 + 2*1, so (12,0,0).
Vec3 Entity::position() const {
    Vec3 p = local_position_;
    for (Entity* e = parent(); e; e = e->parent())
        p = e->local_position_ + e->local_rotation_ * scale(e->local_scale_, p);
    return p;
}

Quat Entity::rotation() const {
    Quat q = local_rotation_;
    for (Entity* e = parent(); e; e = e->parent()) q = e->local_rotation_ * q;
    return q;
}

void Entity::moved() {
    ++transform_version_;
    ++*world_epoch_;
    // The round number lists an object once however often it moves in that round.
    if (world_->tracking_moves_ && moved_round_ != world_->move_round_) {
        moved_round_ = world_->move_round_;
        world_->moved_.push_back(id_);
    }
}

Vec3 Entity::world_scale() const {
    Vec3 s = local_scale_;
    for (Entity* e = parent(); e; e = e->parent()) s = scale(e->local_scale_, s);
    return s;
}

Vec3 Entity::transform_point(Vec3 local) const {
    Vec3 p = local;
    for (const Entity* e = this; e; e = e->parent())
        p = e->local_position_ + e->local_rotation_ * scale(e->local_scale_, p);
    return p;
}

// Undoes offset, rotation and scale in the reverse order of transform_point. An axis with zero
// scale has no inverse and yields 0 instead of a division by zero.
Vec3 Entity::inverse_transform_point(Vec3 world) const {
    Vec3 rel = world - position();
    Vec3 p = rotation().conjugate() * rel;
    Vec3 s = world_scale();
    return {s.x != 0 ? p.x / s.x : 0, s.y != 0 ? p.y / s.y : 0, s.z != 0 ? p.z / s.z : 0};
}

void Entity::set_position(Vec3 world_position) {
    Entity* p = parent();
    set_local_position(p ? p->inverse_transform_point(world_position) : world_position);
}

// World rotation is parent times local, so the parent's conjugate on the left leaves the local
// part.
void Entity::set_rotation(Quat world_rotation) {
    Entity* p = parent();
    set_local_rotation(p ? p->rotation().conjugate() * world_rotation : world_rotation);
}

void Entity::look_at(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (d.length_squared() > 0) set_rotation(look_rotation(d, up));
}

void Entity::set_parent(Entity* new_parent, bool keep_world_position) {
    if (new_parent == parent()) return;
    // The walk starts at new_parent itself, so parenting an object to itself is refused too.
    for (Entity* e = new_parent; e; e = e->parent())
        if (e == this) return;  // would make a cycle
    // The world pose is read before relinking, since afterwards the same calls would go through
    // the new parent. Scale is not carried over: the local scale stays.
    Vec3 wp = position();
    Quat wr = rotation();
    if (Entity* old = parent()) std::erase(old->children_, id_);
    parent_ = new_parent ? new_parent->id() : EntityId{};
    if (new_parent) new_parent->children_.push_back(id_);
    if (keep_world_position) {
        set_position(wp);
        set_rotation(wr);
    }
    // Needed when the local values were kept, because the world pose still changes with the
    // parent.
    moved();
    if (live_) world_->update_activity(*this);
}

std::vector<Entity*> Entity::children() const {
    std::vector<Entity*> out;
    out.reserve(children_.size());
    for (EntityId id : children_)
        if (Entity* c = world_->get(id)) out.push_back(c);
    return out;
}

// Indexes the raw id list, so the result can be null even below child_count(), and positions can
// differ from those in children().
Entity* Entity::child(size_t i) const {
    return i < children_.size() ? world_->get(children_[i]) : nullptr;
}

// "Model/Hand" first looks for "Model" among the children, then for "Hand" among that one's. The
// first child of a given name is followed with no return to a later namesake. An empty path gives
// null.
Entity* Entity::find_child(std::string_view path) const {
    const Entity* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Entity* next = nullptr;
        for (EntityId id : at->children_) {
            Entity* c = world_->get(id);
            if (c && c->name_ == part) {
                next = c;
                break;
            }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Entity*>(at == this ? nullptr : at);
}

// A child's whole subtree is searched before its next sibling, so a deep match under the first
// child wins over a direct second child.
Entity* Entity::find_descendant(std::string_view name) const {
    for (EntityId id : children_) {
        Entity* c = world_->get(id);
        if (!c) continue;
        if (c->name_ == name) return c;
        if (Entity* d = c->find_descendant(name)) return d;
    }
    return nullptr;
}

bool Entity::is_descendant_of(const Entity& ancestor) const {
    for (Entity* e = parent(); e; e = e->parent())
        if (e == &ancestor) return true;
    return false;
}

Entity& Entity::root() {
    Entity* e = this;
    while (Entity* p = e->parent()) e = p;
    return *e;
}

void Entity::collect_subtree(std::vector<Entity*>& out, bool include_inactive) {
    // An inactive object cuts off everything below it.
    if (!include_inactive && !active_in_hierarchy_) return;
    out.push_back(this);
    for (EntityId id : children_)
        if (Entity* c = world_->get(id)) c->collect_subtree(out, include_inactive);
}

Behaviour* Entity::get(const TypeInfo& type) const {
    for (auto& c : components_)
        if (c->is_a(type)) return c.get();
    return nullptr;
}

Behaviour* Entity::get(std::string_view type_name) const {
    for (auto& c : components_)
        for (const TypeInfo* t = &c->type(); t; t = t->base)
            if (t->name == type_name) return c.get();
    return nullptr;
}

// The back pointers and cached type are set before component_added, since hooks run from there may
// use them. The reference stays good after the move because only the owning pointer changes hands.
Behaviour& Entity::add(std::unique_ptr<Behaviour> component) {
    Behaviour& b = *component;
    b.entity_ = this;
    b.world_ = world_;
    b.type_ = &b.type();
    components_.push_back(std::move(component));
    world_->component_added(b);
    return b;
}

}  // namespace recess
