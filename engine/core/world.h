#pragma once
// One running game: clock, random streams, progress store, services, objects, scenes, log.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/project.h"
#include "engine/core/random.h"
#include "engine/core/resource_refs.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/service.h"
#include "engine/core/value.h"

namespace recess {

class ProgressStore;
class Resources;

// The content folder the build was made with (the source tree's, or the packed one in the
// browser).
std::string default_content_dir();

struct WorldOptions {
    std::string content_dir = default_content_dir();
    std::string store_path = ":memory:";
    // Where parsed content files are kept between launches (ContentCache); empty for nowhere.
    std::string content_cache;
    uint64_t seed = 1;
    bool log_to_stderr = true;
};

class World {
  public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Runs one frame of `dt` real seconds; the order of its steps is written out above
    // World::frame in world.cpp.
    void frame(float dt);

    // Time.
    const Clock& clock() const { return clock_; }
    double time() const { return clock_.time; }
    double real_time() const { return clock_.real_time; }
    float delta_time() const {
        return clock_.in_physics_step ? clock_.fixed_delta_time : clock_.delta_time;
    }
    float time_scale() const { return clock_.time_scale; }
    void set_time_scale(float s) { clock_.time_scale = s < 0 ? 0 : s; }
    void set_target_frame_rate(int fps) { clock_.target_frame_rate = fps; }
    uint64_t frame_count() const { return clock_.frame_count; }
    // Counts every change of any object's transform or layer: equal counts mean nothing moved.
    uint64_t transform_epoch() const { return transform_epoch_; }
    // The objects whose own transform or layer changed since the last call, each once (a moved
    // parent stands for its children). Kept only once asked for, so no one else pays for it.
    std::vector<EntityId> take_moved();

    Random& random() { return random_; }
    Random& cosmetic_random() { return cosmetic_random_; }
    uint64_t seed() const { return options_.seed; }

    Log& log() { return log_; }
    ProgressStore& store() { return *store_; }
    Resources& resources() { return *resources_; }
    const ProjectSettings& project() const { return project_; }
    const std::string& content_dir() const { return options_.content_dir; }
    RoutineScheduler& routines() { return routines_; }

    // Objects.
    Entity& create(std::string name, Entity* parent = nullptr);
    Entity* get(EntityId id) const;
    void remove(Entity& e, float delay = 0);  // at the end of the frame, or after `delay` s
    void keep_alive(Entity& e);               // survives scene loads (its root does)
    template <class F>
    void each_entity(F&& f) const;
    size_t entity_count() const { return live_count_; }
    Entity* find(std::string_view name) const;  // active objects only
    Entity* find_with_tag(std::string_view tag) const;
    std::vector<Entity*> find_all_with_tag(std::string_view tag) const;
    // The same objects as find_all_with_tag, in its order, without building a list; `f` must
    // not add, remove or retag objects.
    template <class F>
    void each_with_tag(std::string_view tag, F&& f) const;
    template <class T>
    T* find_first() const;  // active components on active objects
    template <class T>
    std::vector<T*> find_all() const;

    // Copies. A resource template by name, or a live object (references inside it remapped).
    // Awake and on_enable of the copy run before these return. nullptr and one error line on
    // an unknown name.
    Entity* spawn(const std::string& template_name, Vec3 position = {}, Quat rotation = {});
    Entity* spawn(const TemplateRef& t, Vec3 position, Quat rotation);
    Entity* spawn_copy(Entity& original, Vec3 position, Quat rotation);
    // Keeps the template's own rotation.
    Entity* spawn_at(const TemplateRef& t, Vec3 position);

    // Scenes: the load happens at the end of the frame; every object not kept alive goes.
    void load_scene(std::string name);
    bool load_scene_now(const std::string& name);  // outside a frame: tests and start-up
    const std::string& scene_name() const { return scene_name_; }
    const std::string& pending_scene() const { return pending_scene_; }

    // Frames no one sees: a replay running up to the part it shows. What only shows (and that
    // nothing of the game reads) may be left out of them; it is set again from scratch on the
    // first frame seen.
    void set_unseen(bool on) { unseen_ = on; }
    bool unseen() const { return unseen_; }

    // Asks the program to end after this frame (a bot that has finished, a quit button).
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    // Messages: every component of the object that answers the name; none required.
    int send(Entity& e, std::string_view message, const Arg& arg = {});

    // Services.
    template <class S, class... A>
    S& add_service(A&&... args);
    template <class S>
    S* service() const;

    // Process-wide game records: created on first use, kept across scene loads, gone with
    // the World.
    template <class T>
    T& global();

    // Physics services report contacts and triggers here; both sides hear of it.
    void deliver_contact(Entity& a, Entity& b);
    void deliver_trigger(Entity& trigger, Entity& other);

    // Internal: the lifecycle of components (used by Entity and the loaders).
    void activate_new(Entity& root);  // awake + on_enable for a created hierarchy
    void component_added(Behaviour& b);
    void update_activity(Entity& root);
    void schedule_call(Behaviour& b, const std::string& op, float delay, Arg arg);
    void cancel_calls(Behaviour* b, const std::string* op);
    bool has_call(const Behaviour* b, const std::string& op) const;

  private:
    struct Slot {
        std::unique_ptr<Entity> entity;
        uint32_t generation = 1;
    };
    struct ScheduledCall {
        Behaviour* owner;
        EntityId entity;
        std::string op;
        double due;
        uint64_t order;
        Arg arg;
    };
    struct DelayedRemoval {
        EntityId entity;
        double due;
    };

    void run_starts();
    void physics_steps();
    void run_scheduled_calls();
    void process_removals();
    void destroy_now(Entity& e);
    void unload_scene();
    void destroy_roots(bool kept_alive_too);
    void set_live(Behaviour& b, bool live);
    void compact_behaviours();

    WorldOptions options_;
    Log log_;
    Clock clock_;
    Random random_;
    Random cosmetic_random_;
    ProjectSettings project_;
    std::unique_ptr<ProgressStore> store_;
    std::unique_ptr<Resources> resources_;
    RoutineScheduler routines_;

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_slots_;
    // Objects by name and by tag: their slots in increasing order, the order a pass over every
    // slot gives, so finding by name or tag looks only at the objects that carry it.
    class SlotsByKey {
      public:
        void add(const std::string& key, uint32_t slot);
        void remove(const std::string& key, uint32_t slot);
        const std::vector<uint32_t>* find(std::string_view key) const;

      private:
        struct Hash {
            using is_transparent = void;
            size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
        };
        std::unordered_map<std::string, std::vector<uint32_t>, Hash, std::equal_to<>> slots_;
    };
    SlotsByKey by_name_, by_tag_;
    Entity* first_live(const std::vector<uint32_t>* slots) const;
    std::vector<uint32_t> slots_with(std::string Entity::*key) const;  // those with it empty
    size_t live_count_ = 0;
    std::vector<Behaviour*> behaviours_;  // creation order; null once removed
    size_t behaviour_gaps_ = 0;           // nulls in behaviours_
    // The same, for each per-frame hook, with only the components whose class fills it in.
    enum class HookList : uint8_t { Update, LateUpdate, FixedUpdate };
    static constexpr int kHookLists = 3;
    std::vector<Behaviour*> hooked_[kHookLists];
    template <HookList list>
    void run_hook();
    // The steps of a frame, in their order.
    void read_input();
    void run_updates();
    void animate();
    void run_late_updates();
    void end_frame();
    bool behaviours_dirty_ = false;
    // The same components by exact type, in creation order, so finding one by type does not
    // walk them all; `kin_` caches which of those lists hold a given type or types derived
    // from it, and is dropped when a type is seen for the first time.
    std::unordered_map<const TypeInfo*, std::vector<Behaviour*>> by_type_;
    mutable std::unordered_map<const TypeInfo*, std::vector<const std::vector<Behaviour*>*>> kin_;
    // The same entries by the type's number, so the many finds a frame make no hash look-up.
    mutable std::vector<const std::vector<const std::vector<Behaviour*>*>*> kin_by_number_;
    const std::vector<const std::vector<Behaviour*>*>& kin(const TypeInfo& type) const;
    Behaviour* first_of(const TypeInfo& type) const;
    void all_of(const TypeInfo& type, std::vector<Behaviour*>& out) const;
    std::vector<Behaviour*> pending_start_;
    std::vector<EntityId> removals_;
    std::vector<DelayedRemoval> delayed_removals_;
    std::vector<ScheduledCall> calls_;
    uint64_t call_order_ = 0;
    double physics_accumulator_ = 0;

    std::string scene_name_;
    std::string pending_scene_;
    bool quit_requested_ = false;
    bool unseen_ = false;
    uint64_t transform_epoch_ = 0;
    bool tracking_moves_ = false;
    uint64_t move_round_ = 1;
    std::vector<EntityId> moved_;
    friend class Entity;

    std::vector<std::unique_ptr<Service>> services_;
    std::unordered_map<std::type_index, Service*> service_index_;
    struct GlobalSlot {
        std::shared_ptr<void> value;
    };
    std::unordered_map<std::type_index, GlobalSlot> globals_;
    std::vector<std::type_index> global_order_;
    // The same services and records by the type's number (see type_number), found without
    // hashing the type's name; filled in as they are asked for.
    mutable std::vector<Service*> service_by_number_;
    std::vector<void*> global_by_number_;
};

// A small number for each C++ type the World is asked for as a service or a game record.
size_t next_type_number();
template <class T>
size_t type_number() {
    static const size_t number = next_type_number();
    return number;
}

// Inline: every reference, parent and child goes through it, many times a frame.
inline Entity* World::get(EntityId id) const {
    if (!id.valid() || id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.entity.get() : nullptr;
}

template <class F>
void World::each_entity(F&& f) const {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].entity) f(*slots_[i].entity);
}

template <class F>
void World::each_with_tag(std::string_view tag, F&& f) const {
    if (tag.empty()) {
        for (Entity* e : find_all_with_tag(tag)) f(e);
        return;
    }
    if (const auto* slots = by_tag_.find(tag))
        for (uint32_t i : *slots)
            if (Entity* e = slots_[i].entity.get(); e && e->live_ && e->active_in_hierarchy_) f(e);
}

template <class T>
T* World::find_first() const {
    if constexpr (DeclaredComponent<std::remove_cv_t<T>>)
        return static_cast<T*>(first_of(std::remove_cv_t<T>::static_type()));
    for (Behaviour* b : behaviours_)
        if (b)
            if (auto* t = component_cast<T>(b); t && b->is_active_and_enabled()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::find_all() const {
    std::vector<T*> out;
    if constexpr (DeclaredComponent<std::remove_cv_t<T>>) {
        std::vector<Behaviour*> found;
        all_of(std::remove_cv_t<T>::static_type(), found);
        for (Behaviour* b : found) out.push_back(static_cast<T*>(b));
        return out;
    }
    for (Behaviour* b : behaviours_)
        if (b)
            if (auto* t = component_cast<T>(b); t && b->is_active_and_enabled()) out.push_back(t);
    return out;
}

template <class S, class... A>
S& World::add_service(A&&... args) {
    auto s = std::make_unique<S>(std::forward<A>(args)...);
    S& ref = *s;
    service_index_[std::type_index(typeid(S))] = s.get();
    service_by_number_.clear();
    services_.push_back(std::move(s));
    return ref;
}

template <class S>
S* World::service() const {
    const size_t k = type_number<S>();
    if (k < service_by_number_.size() && service_by_number_[k])
        return static_cast<S*>(service_by_number_[k]);
    auto it = service_index_.find(std::type_index(typeid(S)));
    if (it == service_index_.end()) return nullptr;
    if (k >= service_by_number_.size()) service_by_number_.resize(k + 1, nullptr);
    service_by_number_[k] = it->second;
    return static_cast<S*>(it->second);
}

template <class T>
T& World::global() {
    const size_t k = type_number<T>();
    if (k < global_by_number_.size() && global_by_number_[k])
        return *static_cast<T*>(global_by_number_[k]);
    auto key = std::type_index(typeid(T));
    auto it = globals_.find(key);
    if (it == globals_.end()) {
        it = globals_.emplace(key, GlobalSlot{std::make_shared<T>()}).first;
        global_order_.push_back(key);
    }
    if (k >= global_by_number_.size()) global_by_number_.resize(k + 1, nullptr);
    global_by_number_[k] = it->second.value.get();
    return *static_cast<T*>(it->second.value.get());
}

}  // namespace recess
