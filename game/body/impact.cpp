/*
 * Turns a landed blow into what the player sees and feels. The blow is first sorted into a kind,
 * and kind and weight together then pick the hit-stop, the flash and the camera shake, while kind
 * and damage size the particle burst. Holding and flashing are carried out by the UnitAnimator
 * below each fighter. The timing table and the event live once per World.
 */
#include "game/body/impact.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app_events.h"
#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "engine/store/progress_store.h"
#include "game/body/unit_animator.h"
#include "game/frame/device_choices.h"
#include "game/frame/progress_keys.h"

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

// The reference is to the World's own table, so a value changed through it applies from the next
// blow on.
ImpactTiming& impact_timing(World& world) {
    return world.global<ImpactGlobals>().timing;
}

BlowKind blow_kind(const DamageObject& d, BlowWeight weight, bool fells, bool weapon) {
    // The order of the tests is the ranking: a felling blow is a Finisher even with a weapon in
    // hand, and a weapon blow of 4 or more damage is Weapon, not Heavy.
    if (fells || weight == BlowWeight::Last) return BlowKind::Finisher;
    if (weapon) return BlowKind::Weapon;
    if (weight == BlowWeight::Knockdown || d.knockDown || d.damage >= 4) return BlowKind::Heavy;
    return BlowKind::Light;
}

float impact_shake(BlowKind kind, BlowWeight weight) {
    // Tested before the kind, since a level's last blow is normally also a Finisher and would
    // otherwise shake at 0.45.
    if (weight == BlowWeight::Last) return 0.6f;
    if (kind == BlowKind::Finisher) return 0.45f;
    if (weight == BlowWeight::Knockdown) return 0.25f;
    return kind == BlowKind::Light ? 0.1f : 0.15f;
}

void land_blow(World& world, Entity* inflictor, Entity& victim, const DamageObject& d,
               BlowWeight weight) {
    // Neither felling nor a weapon is known here, so only the weight Last can make this a
    // Finisher.
    land_blow(world, inflictor, victim, d, weight, blow_kind(d, weight, false, false));
}

void land_blow(World& world, Entity* inflictor, Entity& victim, const DamageObject& d,
               BlowWeight weight, BlowKind kind) {
    const ImpactTiming& t = impact_timing(world);
    float hold = weight == BlowWeight::Last        ? t.last
                 : weight == BlowWeight::Knockdown ? t.knockdown
                                                   : t.blow;
    // The finisher time is a floor: with the default timing a felling knockdown goes from 0.13 to
    // 0.2, while the last blow keeps its 0.32.
    if (kind == BlowKind::Finisher) hold = std::max(hold, t.finisher);
    const float flash = kind == BlowKind::Finisher ? t.finisher_flash
                        : kind == BlowKind::Light  ? t.flash
                                                   : t.heavy_flash;
    if (UnitAnimator* a = unit_animator_of(&victim)) {
        a->Hold(hold);
        a->Flash(flash);
    }
    // A fighter that struck itself is already held as the victim.
    if (inflictor && inflictor != &victim)
        if (UnitAnimator* a = unit_animator_of(inflictor)) a->Hold(hold);
    // A phone buzzes and a pad rumbles when the player is struck: briefly for a blow, longer for
    // a knockdown, as strongly as the player chose.
    const AppEvents& app = app_events(world);
    if ((app.vibrate || app.rumble) && victim.has_tag("Player")) {
        const float strength = vibration_strength(vibration_level(world));
        const int ms = weight == BlowWeight::Normal ? 30 : 90;
        // A phone's buzz has no strength of its own: a weaker one is a shorter one.
        if (strength > 0 && app.vibrate)
            app.vibrate(static_cast<int>(std::lround(static_cast<float>(ms) * strength)));
        // A pad takes strength and length apart: at strength 0.5 a normal blow rumbles at 0.5 for
        // 30 ms, where the phone buzzes for 15 ms.
        if (strength > 0 && app.rumble) app.rumble(strength, ms);
    }
    // Raised last, so listeners find both fighters already held and the victim already flashing.
    BlowLandedEvent& ev = blow_landed(world);
    if (ev.subscriber_count() > 0) ev.raise(inflictor, victim, d);
}

float burst_scale(const DamageObject& d, BlowKind kind) {
    // 2 damage gives 1.0, 0 damage is lifted from 0.6 to 0.7, and 7 or more stays at 2.0. The
    // knockdown factor comes after this limit, so it can reach 2.8.
    const float by_damage = std::clamp(0.6f + 0.2f * static_cast<float>(d.damage), 0.7f, 2.0f);
    const float knocked = d.knockDown ? by_damage * 1.4f : by_damage;
    switch (kind) {
        case BlowKind::Light:
            break;
        case BlowKind::Heavy:
            return std::max(knocked, 1.4f);
        case BlowKind::Weapon:
            return std::max(knocked * 1.3f, 1.6f);
        case BlowKind::Finisher:
            return std::max(knocked * 1.5f, 2.2f);
    }
    return knocked;
}

void size_burst(Entity* effect, float scale, BlowKind kind) {
    if (!effect) return;
    const bool tinted = kind == BlowKind::Weapon || kind == BlowKind::Finisher;
    // An untinted burst at about its own size is left to play as it was spawned.
    if (std::fabs(scale - 1) < 1e-3f && !tinted) return;
    for (ParticleBurst* p : effect->get_all_in_children<ParticleBurst>(true)) {
        if (kind == BlowKind::Weapon) {
            p->color = {0.9f, 0.96f, 1.0f, 1};
            p->end_color = {0.35f, 0.6f, 1.0f, 0};
        } else if (kind == BlowKind::Finisher) {
            // Hot orange to red: the felled body flashes white, and white sparks vanish on it.
            p->color = {1.0f, 0.55f, 0.15f, 1};
            p->end_color = {0.85f, 0.05f, 0.05f, 0};
        }
        // Values are multiplied in place, so a second call on one effect would scale it twice. At
        // least one particle remains however small the scale.
        p->count = std::max(1, static_cast<int>(std::lround(static_cast<float>(p->count) * scale)));
        p->size *= scale;
        p->end_size *= scale;
        // A finisher's sparks fly clear of the body they burst from.
        p->speed *= std::sqrt(scale) * (kind == BlowKind::Finisher ? 1.4f : 1.0f);
        p->play();
    }
}

}  // namespace recess
