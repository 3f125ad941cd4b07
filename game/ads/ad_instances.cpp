/*
 * Keeps one registered instance per ad component class in a World, and freezes the game while an
 * ad covers it. The instance table and the pause state are both globals of the World. A component
 * must call stand_down_if_duplicate before set_ad_instance, because once registered it would find
 * itself and not the earlier instance.
 */
#include "game/ads/ad_instances.h"

#include <unordered_map>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/core/event.h"
#include "engine/core/world.h"
#include "engine/platform/ads/ad_platform.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "game/input/input_manager.h"

namespace recess {

namespace {

struct AdInstanceTable {
    std::unordered_map<std::type_index, ComponentRef<Behaviour>> slots;
};

}  // namespace

Behaviour* ad_instance(World& world, std::type_index type) {
    auto& table = world.global<AdInstanceTable>();
    auto it = table.slots.find(type);
    if (it == table.slots.end()) return nullptr;
    Behaviour* b = it->second.get();
    // A disabled instance counts as none, so a newcomer may take its place.
    return b && b->enabled() ? b : nullptr;
}

void set_ad_instance(Behaviour& b) {
    // The key is the object's dynamic type, so derived classes get separate slots; a later call
    // for the same class replaces the entry.
    b.world().global<AdInstanceTable>().slots[std::type_index(typeid(b))] =
        ComponentRef<Behaviour>(&b);
}

bool stand_down_if_duplicate(Behaviour& b) {
    Behaviour* earlier = ad_instance(b.world(), typeid(b));
    if (!earlier || earlier == &b) return false;
    b.set_enabled(false);
    Entity& e = b.entity();
    // `b` is already off here. With two ad components on one object, the first finds the second
    // still enabled and leaves the object; the second finds none and removes it, unless it has
    // children.
    for (auto& c : e.components())
        if (c->enabled()) return true;
    if (e.child_count() == 0) b.world().remove(e);
    return true;
}

bool player_consents(World& world) {
    return world.store().get(kConsentKey) == 1;
}

namespace {

struct AdPause {
    Subscription cover;
    bool installed = false;
    bool paused = false;
    float time_scale = 1;
    float volume = 1;  // the master volume, silenced under the ad
    std::vector<ComponentRef<InputManager>> input_managers;
};

void cover(World& world, AdPause& p) {
    // A repeated cover signal must not save again: it would store time scale 0 and the silenced
    // volume as the values to restore.
    if (p.paused) return;
    p.paused = true;
    p.time_scale = world.time_scale();
    world.set_time_scale(0);
    if (auto* audio = world.service<AudioService>()) {
        p.volume = audio->group_volume("");
        audio->set_group_volume("", 0);
    }
    p.input_managers.clear();
    for (InputManager* m : world.find_all<InputManager>()) {
        p.input_managers.emplace_back(m);
        m->set_enabled(false);
    }
}

void uncover(World& world, AdPause& p) {
    if (!p.paused) return;
    p.paused = false;
    world.set_time_scale(p.time_scale);
    if (auto* audio = world.service<AudioService>()) audio->set_group_volume("", p.volume);
    for (auto& ref : p.input_managers)
        if (InputManager* m = ref.get()) m->set_enabled(true);
    p.input_managers.clear();
}

}  // namespace

void install_ad_pause(World& world) {
    auto& p = world.global<AdPause>();
    if (p.installed) return;
    p.installed = true;
    // The handler keeps references to the world and to `p`, so `p` must stay in place as long as
    // the subscription it holds.
    p.cover = AdPlatform::get(world).cover_changed().subscribe([&world, &p](bool covered) {
        if (covered)
            cover(world, p);
        else
            uncover(world, p);
    });
}

}  // namespace recess
