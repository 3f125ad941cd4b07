/*
 * Owns the objects of a running game, indexes them and their components, and drives both through
 * each frame. Objects live in reusable slots and are named by slot index plus generation, so an id
 * goes stale once its object is freed. Components are listed by creation order, hook and type;
 * set_live moves them through awake, on_enable and on_disable, and run_starts calls start before
 * their first update. Removal is put off to the end of the frame, where destroy_now blanks list
 * entries and compact_behaviours closes the gaps. Copies and scenes are built without running
 * hooks, then switched on together by activate_new.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <typeinfo>
#include <utility>

#include "engine/core/schema.h"
#include "engine/scene/resources.h"
#include "engine/store/progress_store.h"

namespace recess {

std::string default_content_dir() {
    return RECESS_CONTENT_DIR;
}

// Two generators are seeded from the one seed, so both repeat from run to run while draws from one
// leave the other's sequence alone; seed 1 gives the second 7936.
World::World(WorldOptions options)
    : options_(std::move(options)),
      random_(options_.seed),
      cosmetic_random_(options_.seed * 7919 + 17),
      routines_(clock_, log_) {
    // The log is set up first because loading the project settings and opening the store both
    // write to it. The store's callback captures this, so the store must not be used after the
    // World is gone.
    log_.set_stderr(options_.log_to_stderr);
    project_ = ProjectSettings::load(options_.content_dir + "/project.json", log_);
    store_ = ProgressStore::open(options_.store_path, [this](bool is_error, const std::string& l) {
        log_.write(is_error ? LogLevel::Error : LogLevel::Info, l);
    });
    if (!store_) {
        // end_frame and load_scene_now use store_ without a null check, hence a fallback store
        // rather than an empty pointer.
        log_.error("progress store '" + options_.store_path +
                   "' could not be opened; keeping progress in memory");
        store_ = ProgressStore::open(":memory:", {});
    }
    resources_ = std::make_unique<Resources>(*this, options_.content_dir, options_.content_cache);
}

World::~World() {
    // Objects first (their on_destroy may still use services), then services, then records.
    // on_destroy may spawn; those go too, and ids are taken first since spawning grows slots_.
    for (int pass = 0; pass < 8 && live_count_ > 0; ++pass) destroy_roots(true);
    // The lookup tables are emptied before the services they point to are destroyed, so a lookup
    // from a service's destructor cannot return one already gone.
    service_by_number_.clear();
    services_.clear();
    service_index_.clear();
    service_by_number_.clear();  // a service's destructor may have looked one up
    global_by_number_.clear();
    // Game records go in reverse order of creation.
    for (auto it = global_order_.rbegin(); it != global_order_.rend(); ++it) globals_.erase(*it);
    // Flushed last, so that whatever the objects and records put in the store as they went is
    // written too.
    if (store_) store_->flush();
}

// Counts from 0, unlike TypeInfo::number, where 0 means that no number was given. The counter is
// atomic, so two threads cannot draw the same number.
size_t next_type_number() {
    static std::atomic<size_t> next{0};
    return next++;
}

// ---------------------------------------------------------------- objects

std::vector<EntityId> World::take_moved() {
    // Tracking is switched on by the first call, so a World nobody asks for moves need not record
    // them.
    tracking_moves_ = true;
    ++move_round_;
    return std::exchange(moved_, {});
}

// Makes an object in the most recently freed slot, or in a new one. The object is not live yet:
// the builder sets its fields and then calls activate_new. A reused slot already has a new
// generation, given by destroy_now, so ids of its former object do not match.
Entity& World::create(std::string name, Entity* parent) {
    uint32_t index;
    if (!free_slots_.empty()) {
        index = free_slots_.back();
        free_slots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.entity =
        std::make_unique<Entity>(*this, EntityId{index, slot.generation}, std::move(name));
    ++live_count_;
    // The Entity is on the heap, so this reference stays good when slots_ grows later; a reference
    // to the Slot would not.
    Entity& e = *slot.entity;
    // destroy_now takes the object out under the name and tag it has then, so a change of either
    // must update these indexes as well.
    by_name_.add(e.name_, index);
    by_tag_.add(e.tag_, index);
    if (parent) {
        e.parent_ = parent->id();
        parent->children_.push_back(e.id());
    }
    return e;
}

// Asks for removal; the object lives on until process_removals. The delay runs on scaled game
// time: asked at time 10 with delay 2, the object goes in the first frame whose time reaches 12,
// and with time_scale 0 it waits.
void World::remove(Entity& e, float delay) {
    if (delay > 0) {
        delayed_removals_.push_back({e.id(), clock_.time + delay});
        return;
    }
    // A second request in the same frame is dropped, so the id is queued once.
    if (e.removal_pending_) return;
    e.removal_pending_ = true;
    removals_.push_back(e.id());
}

// Marks the root, because scene unloading looks at roots alone and destroys a root with its whole
// subtree.
void World::keep_alive(Entity& e) {
    e.root().keep_alive_ = true;
}

// The empty key (an object with no tag, most of them) is not listed: keeping its long list
// sorted cost every object made and removed a move of half the list. Finding by it walks the
// slots instead, in the same order.
void World::SlotsByKey::add(const std::string& key, uint32_t slot) {
    if (key.empty()) return;
    auto it = slots_.find(std::string_view(key));
    if (it == slots_.end()) it = slots_.emplace(key, std::vector<uint32_t>{}).first;
    std::vector<uint32_t>& list = it->second;
    // Keeps the list ascending: 7 added to 2, 5, 9 goes between 5 and 9. remove() searches by
    // halving and first_live takes the first match, and both rely on this order.
    list.insert(std::upper_bound(list.begin(), list.end(), slot), slot);
}

void World::SlotsByKey::remove(const std::string& key, uint32_t slot) {
    if (key.empty()) return;
    auto it = slots_.find(std::string_view(key));
    if (it == slots_.end()) return;
    std::vector<uint32_t>& list = it->second;
    auto at = std::lower_bound(list.begin(), list.end(), slot);
    if (at != list.end() && *at == slot) list.erase(at);
    // An emptied list is kept: the next scene's objects of the same name or tag take it again
    // without a new key and list being allocated (the names come from the content, a few
    // hundred of them).
}

// Null means the key was never listed; a key whose objects are all gone gives an empty list, so
// callers must cope with both.
const std::vector<uint32_t>* World::SlotsByKey::find(std::string_view key) const {
    auto it = slots_.find(key);
    return it == slots_.end() ? nullptr : &it->second;
}

// Picks the lowest slot, which need not be the oldest object, since freed slots are used again.
// Objects still being built or switched off are passed over.
Entity* World::first_live(const std::vector<uint32_t>* slots) const {
    if (slots)
        for (uint32_t i : *slots)
            if (Entity* e = slots_[i].entity.get(); e && e->live_ && e->active_in_hierarchy_)
                return e;
    return nullptr;
}

// Walks the slots for objects whose name or tag, chosen by the member pointer, is empty. The
// result is ascending, like the lists in SlotsByKey.
std::vector<uint32_t> World::slots_with(std::string Entity::*key) const {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (const Entity* e = slots_[i].entity.get(); e && (e->*key).empty())
            out.push_back(uint32_t(i));
    return out;
}

Entity* World::find(std::string_view name) const {
    if (name.empty()) {
        const auto slots = slots_with(&Entity::name_);
        return first_live(&slots);
    }
    return first_live(by_name_.find(name));
}

Entity* World::find_with_tag(std::string_view tag) const {
    if (tag.empty()) {
        const auto slots = slots_with(&Entity::tag_);
        return first_live(&slots);
    }
    return first_live(by_tag_.find(tag));
}

std::vector<Entity*> World::find_all_with_tag(std::string_view tag) const {
    std::vector<Entity*> out;
    // Declared out here because slots may point to it for the whole loop.
    std::vector<uint32_t> untagged;
    if (tag.empty()) untagged = slots_with(&Entity::tag_);
    if (const auto* slots = tag.empty() ? &untagged : by_tag_.find(tag))
        for (uint32_t i : *slots)
            if (Entity* e = slots_[i].entity.get(); e && e->live_ && e->active_in_hierarchy_)
                out.push_back(e);
    return out;
}

// Gives the component lists of the types that count as the given type, so a search by base class
// visits derived ones too. The answer is cached by TypeInfo and, for speed, by number; number 0
// goes through the map alone. The number table points into kin_, so the two must be cleared
// together, as component_added does when a new type turns up.
const std::vector<const std::vector<Behaviour*>*>& World::kin(const TypeInfo& type) const {
    const size_t k = type.number;
    if (k != 0 && k < kin_by_number_.size() && kin_by_number_[k]) return *kin_by_number_[k];
    auto it = kin_.find(&type);
    if (it == kin_.end()) {
        auto& lists = kin_[&type];
        for (auto& [t, list] : by_type_)
            if (t->is_a(type)) lists.push_back(&list);
        it = kin_.find(&type);
    }
    if (k != 0) {
        if (k >= kin_by_number_.size()) kin_by_number_.resize(k + 1, nullptr);
        kin_by_number_[k] = &it->second;
    }
    return it->second;
}

Behaviour* World::first_of(const TypeInfo& type) const {
    Behaviour* best = nullptr;  // the earliest created, as a walk over all of them finds
    for (const auto* list : kin(type))
        for (Behaviour* b : *list) {
            // Each list runs in slot order, so nothing further along can be older than best. With
            // best at slot 12, a list of 9 and 15 replaces it if 9 is active, and a list starting
            // at 14 ends at once.
            if (best && b->slot_ > best->slot_) break;
            if (b->is_active_and_enabled()) {
                best = b;
                break;
            }
        }
    return best;
}

void World::all_of(const TypeInfo& type, std::vector<Behaviour*>& out) const {
    const auto& lists = kin(type);
    for (const auto* list : lists)
        for (Behaviour* b : *list)
            if (b->is_active_and_enabled()) out.push_back(b);
    // One list is already in creation order; several have to be merged. The sort covers the whole
    // of out, including anything the caller had put there.
    if (lists.size() > 1)
        std::sort(out.begin(), out.end(),
                  [](const Behaviour* x, const Behaviour* y) { return x->slot_ < y->slot_; });
}

// ---------------------------------------------------------------- lifecycle

void World::component_added(Behaviour& b) {
    b.slot_ = behaviours_.size();
    behaviours_.push_back(&b);
    const TypeInfo& type = b.type();
    // The declared hook bits count only when the object is exactly the class that declared them. A
    // subclass without a type of its own reports its parent's TypeInfo and may override hooks the
    // parent lacks, so it is entered in every list.
    const unsigned hooks = type.cpp_type && *type.cpp_type == typeid(b) ? type.hooks : ~0u;
    for (int k = 0; k < kHookLists; ++k)
        if (hooks & (1u << k)) {
            // Remembering the position lets destroy_now blank the entry without a search.
            b.hook_slot_[k] = hooked_[k].size();
            hooked_[k].push_back(&b);
        }
    auto [list, fresh] = by_type_.try_emplace(&b.type());
    list->second.push_back(&b);
    // The first component of a type makes a new list, which cached kin answers do not include yet.
    if (fresh) {
        kin_.clear();
        kin_by_number_.clear();
    }
    Entity& e = b.entity();
    // On a live object the component wakes at once; on one still being built it waits for
    // activate_new.
    if (e.live_ && e.active_in_hierarchy_) set_live(b, b.enabled_);
}

// Moves a component between live and not live. The first time it runs awake, then on_enable, and
// queues start; later switches run on_enable and on_disable. Asking for the state it already has
// does nothing.
void World::set_live(Behaviour& b, bool live) {
    if (live == b.live_) return;
    if (live) {
        if (!b.awoken_) {
            // Set before the call, so that awake switching the component off and on again does not
            // run it twice.
            b.awoken_ = true;
            b.awake();
            // awake may have switched the component or its object off
            if (!b.enabled_ || !b.entity_->active_in_hierarchy_ || b.removed_) return;
        }
        b.live_ = true;
        b.on_enable();
        // May queue the same component twice if it is switched off and on before starting;
        // run_starts skips it the second time through started_.
        if (!b.started_) pending_start_.push_back(&b);
    } else {
        b.live_ = false;
        b.on_disable();
    }
}

// Marks the whole subtree live before running any hook, since update_activity passes over objects
// that are not live and would leave them and their children asleep.
void World::activate_new(Entity& root) {
    std::vector<Entity*> all;
    root.collect_subtree(all, true);
    for (Entity* e : all) e->live_ = true;
    update_activity(root);
}

// Recomputes who is active from root downwards and switches components to match. An object is
// active if it and all its ancestors are: under a switched-off parent, a child with active_self_
// set still comes out inactive.
void World::update_activity(Entity& root) {
    if (!root.live_) return;
    Entity* p = root.parent();
    bool parent_active = p ? p->active_in_hierarchy_ : true;
    // Depth first, parents before children; re-read ids since hooks may change the tree.
    std::vector<std::pair<EntityId, bool>> stack{{root.id(), parent_active}};
    while (!stack.empty()) {
        auto [id, above] = stack.back();
        stack.pop_back();
        Entity* e = get(id);
        if (!e || !e->live_) continue;
        e->active_in_hierarchy_ = above && e->active_self_;
        // Walked by index and with the size read anew, because awake or on_enable may add
        // components.
        for (size_t i = 0; i < e->components_.size(); ++i) {
            Behaviour& b = *e->components_[i];
            if (b.removed_) continue;
            set_live(b, b.enabled_ && e->active_in_hierarchy_);
        }
        // Pushed in reverse, so that the first child is popped, and woken, first.
        for (auto it = e->children_.rbegin(); it != e->children_.rend(); ++it)
            stack.push_back({*it, e->active_in_hierarchy_});
    }
}

// Destroys an object and its subtree at once, in passes: on_disable everywhere, then on_destroy
// and unlisting, then the memory. Game code normally goes through remove(), which waits for the
// end of the frame.
void World::destroy_now(Entity& e) {
    std::vector<Entity*> all;
    e.collect_subtree(all, true);
    // Hooks first, on every object of the subtree, while everything still exists.
    for (Entity* x : all) {
        for (size_t i = 0; i < x->components_.size(); ++i) {
            Behaviour& b = *x->components_[i];
            if (b.removed_) continue;
            if (b.live_) {
                b.live_ = false;
                b.on_disable();
            }
        }
    }
    for (Entity* x : all) {
        for (size_t i = 0; i < x->components_.size(); ++i) {
            Behaviour& b = *x->components_[i];
            if (b.removed_) continue;
            // Set before on_destroy, so that messages sent from there do not reach this component
            // again.
            b.removed_ = true;
            // A component that was never awake gets no on_destroy, which keeps the two paired.
            if (b.awoken_) b.on_destroy();
            routines_.stop_all(&b);
            cancel_calls(&b, nullptr);
            // Blanked rather than erased, so other components keep their slots and a walk in
            // progress keeps its place. The comparison guards against clearing somebody else's
            // entry.
            if (b.slot_ < behaviours_.size() && behaviours_[b.slot_] == &b) {
                behaviours_[b.slot_] = nullptr;
                ++behaviour_gaps_;
            }
            for (int k = 0; k < kHookLists; ++k)
                if (size_t at = b.hook_slot_[k]; at < hooked_[k].size() && hooked_[k][at] == &b)
                    hooked_[k][at] = nullptr;
            // Each list is in creation order, which is the order of slots: found by halving.
            if (auto list = by_type_.find(&b.type()); list != by_type_.end()) {
                std::vector<Behaviour*>& all = list->second;
                auto at = std::lower_bound(
                    all.begin(), all.end(), &b,
                    [](const Behaviour* x, const Behaviour* y) { return x->slot_ < y->slot_; });
                if (at != all.end() && *at == &b)
                    all.erase(at);
                else
                    std::erase(all, &b);
            }
            std::replace(pending_start_.begin(), pending_start_.end(), &b,
                         static_cast<Behaviour*>(nullptr));
            behaviours_dirty_ = true;
        }
    }
    if (Entity* p = e.parent()) std::erase(p->children_, e.id());
    // Free children before the parent; their ids die with them.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        EntityId id = (*it)->id();
        Slot& slot = slots_[id.index];
        if (slot.generation != id.generation || !slot.entity) continue;
        std::unique_ptr<Entity> dead = std::move(slot.entity);
        // The indexes are updated while the name and tag still exist, before the object is freed
        // below.
        by_name_.remove(dead->name_, id.index);
        by_tag_.remove(dead->tag_, id.index);
        // The new generation makes old ids stale. It skips 0 when the counter wraps, going from
        // the largest value to 1.
        slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
        free_slots_.push_back(id.index);
        --live_count_;
        dead.reset();
    }
}

// Closes the gaps left by destroy_now and corrects the stored positions. It must not run while a
// hook list is being walked, since entries move; end_frame calls it after the hooks are done.
void World::compact_behaviours() {
    if (!behaviours_dirty_) return;
    // The list of every component is long and walked only to find by a type of another class:
    // its gaps are closed once they are a quarter of it, not after every removal.
    if (behaviour_gaps_ * 4 > behaviours_.size()) {
        // Moves the survivors forward in order, so the by-type lists stay sorted by slot. A, null,
        // B, null has 2 gaps of 4, over a quarter, and becomes A, B, with B's slot going from 2 to
        // 1.
        size_t w = 0;
        for (size_t r = 0; r < behaviours_.size(); ++r) {
            if (!behaviours_[r]) continue;
            behaviours_[r]->slot_ = w;
            behaviours_[w++] = behaviours_[r];
        }
        behaviours_.resize(w);
        behaviour_gaps_ = 0;
    }
    for (int k = 0; k < kHookLists; ++k) {
        std::vector<Behaviour*>& list = hooked_[k];
        size_t kept = 0;
        for (Behaviour* b : list) {
            if (!b) continue;
            b->hook_slot_[k] = kept;
            list[kept++] = b;
        }
        list.resize(kept);
    }
    std::erase(pending_start_, nullptr);
    behaviours_dirty_ = false;
}

void World::process_removals() {
    for (size_t i = 0; i < delayed_removals_.size();) {
        if (delayed_removals_[i].due <= clock_.time) {
            if (Entity* e = get(delayed_removals_[i].entity)) remove(*e);
            // The last entry fills the hole, and i stays where it is so that this entry is checked
            // next.
            delayed_removals_[i] = delayed_removals_.back();
            delayed_removals_.pop_back();
        } else {
            ++i;
        }
    }
    // on_destroy may ask for more removals; take them in the same pass.
    while (!removals_.empty()) {
        // Taken out first, because hooks run by destroy_now may queue more. Ids are looked up
        // again, since an object may have gone already with its parent.
        auto batch = std::move(removals_);
        removals_.clear();
        for (EntityId id : batch)
            if (Entity* e = get(id)) destroy_now(*e);
    }
}

// ---------------------------------------------------------------- the frame

void World::run_starts() {
    // Repeats until nothing is queued, because start may create components that want starting too.
    while (!pending_start_.empty()) {
        auto batch = std::move(pending_start_);
        pending_start_.clear();
        for (Behaviour* b : batch) {
            if (!b || b->removed_ || b->started_) continue;
            // Dropping it here loses nothing: set_live queues it again as long as started_ is
            // false.
            if (!b->live_) continue;  // started when it next becomes live
            b->started_ = true;
            b->start();
        }
    }
}

// In creation order; components added meanwhile wait for the next round, removed ones are
// skipped.
template <World::HookList which>
void World::run_hook() {
    // Indexed up to the size at the beginning, because hooks may append and make the vector
    // reallocate. Null entries are components removed since the last compaction.
    const std::vector<Behaviour*>& list = hooked_[static_cast<int>(which)];
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        if (!b || !b->live_ || !b->started_) continue;
        if constexpr (which == HookList::Update)
            b->update();
        else if constexpr (which == HookList::LateUpdate)
            b->late_update();
        else
            b->fixed_update();
    }
}

// Runs fixed steps for the scaled time that has built up and carries the rest over. With a step of
// 0.02 and 0.05 owed, two steps run and 0.01 is left for the next frame.
void World::physics_steps() {
    physics_accumulator_ += clock_.delta_time;
    int steps = 0;
    constexpr int kMaxStepsPerFrame = 10;  // a long stall does not spiral
    // The small tolerance lets a step run when rounding has left the sum just under a whole step.
    while (physics_accumulator_ >= clock_.fixed_delta_time - 1e-7 && steps < kMaxStepsPerFrame) {
        physics_accumulator_ -= clock_.fixed_delta_time;
        ++steps;
        clock_.in_physics_step = true;
        // Components made by the previous step start before this one's fixed_update, so they take
        // part in it.
        run_starts();
        run_hook<HookList::FixedUpdate>();
        ++clock_.physics_step_count;
        routines_.resume_physics_step();
        for (auto& s : services_) s->on_physics_step(*this, clock_.fixed_delta_time);
        clock_.physics_time += clock_.fixed_delta_time;
        clock_.in_physics_step = false;
    }
    // At the limit the remaining debt is dropped. A stall of 1 second with a step of 0.02 runs 10
    // steps, 0.2 seconds, and forgets the other 0.8.
    if (steps == kMaxStepsPerFrame) physics_accumulator_ = 0;
}

// One frame, in this order:
//   1. read_input        services read the devices (input, touch, the ad modal's keys)
//   2. physics_steps     as many fixed steps as the time owes: starts, fixed_update, the
//                        routines waiting on a physics step, the physics services
//   3. run_starts        components made since the last frame start
//   4. run_updates       update, then calls scheduled for now, then routines whose wait ended
//   5. animate           services that pose bones at the frame's time (animation)
//   6. run_late_updates  late_update: cameras and anything that follows what moved
//   7. end_frame         removals, a scene change asked for, the store's tick, frame-end
//                        services (sound, drawing)
void World::frame(float dt) {
    if (dt < 0) dt = 0;
    // Kept unscaled beside the game's own delta. With time_scale 0 game time stands still, while
    // real time goes on and update is still called.
    clock_.real_delta_time = dt;
    clock_.delta_time = dt * clock_.time_scale;
    clock_.real_time += dt;
    clock_.time += clock_.delta_time;
    ++clock_.frame_count;

    read_input();
    physics_steps();
    run_starts();
    run_updates();
    animate();
    run_late_updates();
    end_frame();
}

void World::read_input() {
    for (auto& s : services_) s->on_input(*this);
}

void World::run_updates() {
    run_hook<HookList::Update>();
    run_scheduled_calls();
    routines_.resume_timed();
}

void World::animate() {
    for (auto& s : services_) s->on_animate(*this, clock_.delta_time);
}

void World::run_late_updates() {
    run_hook<HookList::LateUpdate>();
}

void World::end_frame() {
    process_removals();
    if (!pending_scene_.empty()) {
        // Emptied before loading, so a scene asked for while this one loads is kept for the end of
        // the next frame.
        std::string name = std::exchange(pending_scene_, {});
        load_scene_now(name);
    }
    compact_behaviours();
    // Ticks on real time, so the store goes on working while the game is paused by time_scale.
    store_->tick(clock_.real_delta_time);
    for (auto& s : services_) s->on_frame_end(*this);
}

// ---------------------------------------------------------------- scheduled calls

void World::schedule_call(Behaviour& b, const std::string& op, float delay, Arg arg) {
    // Checked now rather than when due, so the error comes up where the wrong name was used.
    if (!b.type().find_op(op)) {
        log_.error("'" + b.entity().name() + "' " + b.type_name() + " has no operation '" + op +
                   "' to schedule");
        return;
    }
    // The object's id is kept beside the owner, so that its existence can be checked later without
    // touching the pointer. The running number settles ties.
    calls_.push_back({&b, b.entity().id(), op, clock_.time + delay, call_order_++, std::move(arg)});
}

// A null op cancels all calls of the component.
void World::cancel_calls(Behaviour* b, const std::string* op) {
    std::erase_if(calls_,
                  [&](const ScheduledCall& c) { return c.owner == b && (!op || c.op == *op); });
}

bool World::has_call(const Behaviour* b, const std::string& op) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const ScheduledCall& c) { return c.owner == b && c.op == op; });
}

void World::run_scheduled_calls() {
    if (calls_.empty()) return;
    std::vector<ScheduledCall> due;
    // Due calls are moved out before any of them runs, since they may schedule others. One
    // scheduled now with no delay therefore runs in the next frame.
    std::erase_if(calls_, [&](ScheduledCall& c) {
        if (c.due > clock_.time) return false;
        due.push_back(std::move(c));
        return true;
    });
    std::sort(due.begin(), due.end(), [](const ScheduledCall& a, const ScheduledCall& b) {
        // By due time, then by order of scheduling: calls due at 3.0, 2.5 and 3.0 run as second,
        // first, third.
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& c : due) {
        Entity* e = get(c.entity);
        if (!e) continue;
        // The owner may have been removed by an earlier call of this batch.
        bool alive = false;
        // The owner is found by comparing pointers, not by reading through it. A component that is
        // merely switched off still gets its call.
        for (auto& comp : e->components_)
            if (comp.get() == c.owner && !comp->removed_) alive = true;
        if (alive) c.owner->call(c.op, c.arg);
    }
}

// ---------------------------------------------------------------- messages and contacts

int World::send(Entity& e, std::string_view message, const Arg& arg) {
    int n = 0;
    EntityId id = e.id();
    for (size_t i = 0; get(id) && i < e.components_.size(); ++i) {
        Behaviour& b = *e.components_[i];
        if (!b.removed_ && b.call(message, arg)) ++n;
    }
    return n;
}

// Tells both sides, a first. Either may be destroyed by a handler, so both ids are checked before
// each call, and no more is delivered once one is gone.
void World::deliver_contact(Entity& a, Entity& b) {
    EntityId ia = a.id(), ib = b.id();
    for (size_t i = 0; get(ia) && get(ib) && i < a.components_.size(); ++i)
        if (a.components_[i]->live_) a.components_[i]->on_contact(b);
    for (size_t i = 0; get(ia) && get(ib) && i < b.components_.size(); ++i)
        if (b.components_[i]->live_) b.components_[i]->on_contact(a);
}

void World::deliver_trigger(Entity& trigger, Entity& other) {
    EntityId it = trigger.id(), io = other.id();
    for (size_t i = 0; get(it) && get(io) && i < trigger.components_.size(); ++i)
        if (trigger.components_[i]->live_) trigger.components_[i]->on_trigger(other);
    for (size_t i = 0; get(it) && get(io) && i < other.components_.size(); ++i)
        if (other.components_[i]->live_) other.components_[i]->on_trigger(trigger);
}

// ---------------------------------------------------------------- copies and scenes

Entity* World::spawn(const std::string& template_name, Vec3 position, Quat rotation) {
    return resources_->instantiate(template_name, position, &rotation);
}

Entity* World::spawn(const TemplateRef& t, Vec3 position, Quat rotation) {
    // A reference to an existing object wins over a template name; the name is used when that
    // object is missing or gone.
    if (Entity* original = t.object.get()) return spawn_copy(*original, position, rotation);
    if (t.name.empty()) {
        log_.error("spawn: the template is empty");
        return nullptr;
    }
    return resources_->instantiate(t.name, position, &rotation);
}

// Like spawn, but without a rotation from the caller: a copy takes the original's, and a named
// template is passed none.
Entity* World::spawn_at(const TemplateRef& t, Vec3 position) {
    if (Entity* original = t.object.get())
        return spawn_copy(*original, position, original->rotation());
    if (t.name.empty()) {
        log_.error("spawn: the template is empty");
        return nullptr;
    }
    return resources_->instantiate(t.name, position, nullptr);
}

// Copies a subtree in stages: objects, components, fields, then activation. Fields come after all
// components exist, because a reference inside the subtree is redirected to its counterpart in the
// copy, which must be there to be found.
Entity* World::spawn_copy(Entity& original, Vec3 position, Quat rotation) {
    std::vector<Entity*> src;
    original.collect_subtree(src, true);
    Remap remap{this, {}};
    std::vector<Entity*> dst;
    dst.reserve(src.size());
    for (Entity* s : src) {
        // The parent's copy is looked up in the map, so src has to list parents before their
        // children.
        Entity* parent = s == &original ? nullptr : get(remap.ids[s->parent_]);
        Entity& d = create(s->name_, parent);
        d.set_tag(s->tag_);
        d.layer_ = s->layer_;
        d.active_self_ = s->active_self_;
        d.local_position_ = s->local_position_;
        d.local_rotation_ = s->local_rotation_;
        d.local_scale_ = s->local_scale_;
        remap.ids[s->id()] = d.id();
        dst.push_back(&d);
    }
    for (size_t i = 0; i < src.size(); ++i)
        for (auto& c : src[i]->components_) {
            if (!c->type().create) continue;
            auto copy = c->type().create();
            copy->enabled_ = c->enabled_;
            dst[i]->add(std::move(copy));
        }
    for (size_t i = 0; i < src.size(); ++i)
        for (size_t k = 0; k < src[i]->components_.size() && k < dst[i]->components_.size(); ++k)
            copy_fields(src[i]->components_[k]->type(), dst[i]->components_[k].get(),
                        src[i]->components_[k].get(), remap);
    Entity& root = *dst.front();
    root.local_position_ = position;
    root.local_rotation_ = rotation;
    // Hooks run from here on, so awake sees copied fields and redirected references rather than
    // defaults.
    activate_new(root);
    // Looked up again because awake may have destroyed the copy; the caller then gets null.
    return get(root.id());
}

// Notes the name for end_frame, so the running frame finishes with its objects intact. A later
// request in the same frame replaces this one, and an empty name asks for nothing.
void World::load_scene(std::string name) {
    pending_scene_ = std::move(name);
}

bool World::load_scene_now(const std::string& name) {
    // Checked before unloading, so an unknown name leaves the present scene running.
    if (!resources_->has_scene(name)) {
        log_.error("no scene named '" + name + "' in " + options_.content_dir + "/scenes");
        return false;
    }
    unload_scene();
    // Comes after unloading, so progress recorded in on_destroy is flushed as well.
    store_->flush();
    scene_name_ = name;
    const bool loaded = resources_->load_scene(name);
    // Services are told even when loading reported failure, as the old scene is gone by then.
    for (auto& s : services_) s->on_scene_loaded(*this);
    return loaded;
}

void World::destroy_roots(bool kept_alive_too) {
    // Ids are gathered first, since hooks may create objects and grow slots_ during the walk. A
    // root destroyed by an earlier one's hooks is skipped by get.
    std::vector<EntityId> roots;
    for (auto& s : slots_)
        if (s.entity && !s.entity->parent() && (kept_alive_too || !s.entity->keep_alive_))
            roots.push_back(s.entity->id());
    for (EntityId id : roots)
        if (Entity* e = get(id)) destroy_now(*e);
}

void World::unload_scene() {
    destroy_roots(false);
    removals_.clear();
    delayed_removals_.clear();
    compact_behaviours();
    for (auto& s : services_) s->on_scene_unloaded(*this);
}

}  // namespace recess
