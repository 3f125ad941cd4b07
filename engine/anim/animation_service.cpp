#include "engine/anim/animation_service.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"

namespace recess {

void AnimatorRegistry::add(Animator& a) {
    if (a.registry_slot_ != SIZE_MAX) return;
    a.registry_slot_ = live.size();
    live.push_back(&a);
}

void AnimatorRegistry::remove(Animator& a) {
    if (a.registry_slot_ < live.size() && live[a.registry_slot_] == &a)
        live[a.registry_slot_] = nullptr;
    a.registry_slot_ = SIZE_MAX;
}

void AnimatorRegistry::compact() {
    size_t w = 0;
    for (Animator* a : live) {
        if (!a) continue;
        a->registry_slot_ = w;
        live[w++] = a;
    }
    live.resize(w);
}

void AnimationService::on_animate(World& world, float dt) {
    auto& reg = world.global<AnimatorRegistry>();
    // Clip events may enable, disable or spawn animators: those that became live during the
    // pass wait for the next frame, those that left are skipped.
    size_t n = reg.live.size();
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = reg.live[i]) a->advance(dt);
    reg.compact();
}

}  // namespace recess
