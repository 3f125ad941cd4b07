/*
 * Turns a landed blow into its visible effects and sizes particle bursts. land_blow picks a hold
 * time from the World's shared timing, applies it to the animators of both fighters and then
 * raises the event. burst_scale and size_burst are not called from it; the first gives a factor
 * that the second can apply.
 */
#include "game/frame/impact.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "game/frame/unit_animator.h"

namespace recess {

namespace {

struct ImpactGlobals {
    BlowLandedEvent blow_landed;
    ImpactTiming timing;
};

UnitAnimator* unit_animator_of(Entity* unit) {
    return unit ? unit->get_in_children<UnitAnimator>(true) : nullptr;
}

}  // namespace

BlowLandedEvent& blow_landed(World& world) {
    return world.global<ImpactGlobals>().blow_landed;
}

ImpactTiming& impact_timing(World& world) {
    return world.global<ImpactGlobals>().timing;
}

void land_blow(World& world, Entity* inflictor, Entity& victim, const DamageObject& d,
               BlowWeight weight) {
    const ImpactTiming& t = impact_timing(world);
    const float hold = weight == BlowWeight::Last        ? t.last
                       : weight == BlowWeight::Knockdown ? t.knockdown
                                                         : t.blow;
    if (UnitAnimator* a = unit_animator_of(&victim)) {
        a->Hold(hold);
        a->Flash(t.flash);
    }
    // A unit that struck itself was already held as the victim.
    if (inflictor && inflictor != &victim)
        if (UnitAnimator* a = unit_animator_of(inflictor)) a->Hold(hold);
    BlowLandedEvent& ev = blow_landed(world);
    if (ev.subscriber_count() > 0) ev.raise(inflictor, victim, d);
}

float burst_scale(const DamageObject& d) {
    // Damage 2 gives 1.0, damage 0 is raised from 0.6 to 0.7, and damage 10 is cut from 2.6 to
    // 2.0; a knockdown can then reach 2.8.
    const float by_damage = std::clamp(0.6f + 0.2f * static_cast<float>(d.damage), 0.7f, 2.0f);
    return d.knockDown ? by_damage * 1.4f : by_damage;
}

void size_burst(Entity* effect, float scale) {
    if (!effect || std::fabs(scale - 1) < 1e-3f) return;
    // The values are multiplied in place, so a second call on the same effect would scale it
    // again.
    for (ParticleBurst* p : effect->get_all_in_children<ParticleBurst>(true)) {
        p->count = std::max(1, static_cast<int>(std::lround(static_cast<float>(p->count) * scale)));
        p->size *= scale;
        p->end_size *= scale;
        p->speed *= std::sqrt(scale);
        p->play();
    }
}

}  // namespace recess
