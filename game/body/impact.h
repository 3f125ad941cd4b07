#pragma once
// What a landed blow looks like: the two fighters hold still for a few frames (their animation
// and their bodies only; the rest of the world and the time scale run on), the struck body
// flashes white, the burst at the blow is sized to it, and listeners such as the HUD's combo
// counter hear of it.
#include "engine/core/event.h"
#include "game/body/unit_model.h"

namespace recess {

class World;
class Entity;

// Hit-stop lengths in seconds of game time, and how long the struck body stays white.
struct ImpactTiming {
    float blow = 0.07f;            // an ordinary landed blow
    float knockdown = 0.13f;       // a blow that knocks down
    float finisher = 0.2f;         // the blow that fells an enemy
    float last = 0.32f;            // the blow that fells the last enemy of the level
    float flash = 0.09f;           // a light blow
    float heavy_flash = 0.13f;     // a heavy or weapon blow
    float finisher_flash = 0.18f;  // the felling blow
};

// (inflictor, victim, the blow's record); the inflictor may be gone already.
using BlowLandedEvent = Event<Entity*, Entity&, const DamageObject&>;
BlowLandedEvent& blow_landed(World& world);
ImpactTiming& impact_timing(World& world);

enum class BlowWeight { Normal, Knockdown, Last };

// How a blow reads: a light jab, a heavy blow (big damage or a knockdown), a weapon's, or the
// finisher that fells.
enum class BlowKind { Light, Heavy, Weapon, Finisher };
BlowKind blow_kind(const DamageObject& d, BlowWeight weight, bool fells, bool weapon);

// The landed blow: holds both fighters (longer for knockdowns and finishers), flashes the
// victim (longer the heavier the blow) and tells the listeners.
void land_blow(World& world, Entity* inflictor, Entity& victim, const DamageObject& d,
               BlowWeight weight, BlowKind kind);
void land_blow(World& world, Entity* inflictor, Entity& victim, const DamageObject& d,
               BlowWeight weight);

// The camera's shake for a landed blow: a tap for light and heavy ones, a brief jolt for a
// knockdown, more for a finisher and most for the level's last.
float impact_shake(BlowKind kind, BlowWeight weight);

// How big the burst of a blow is, 1 for an ordinary 2-point blow; heavier kinds burst bigger.
float burst_scale(const DamageObject& d, BlowKind kind = BlowKind::Light);
// Scales every particle burst of a freshly spawned effect and plays it again at that size, in
// the kind's colours (a weapon's sparks run white-blue, a finisher's white to red).
void size_burst(Entity* effect, float scale, BlowKind kind = BlowKind::Light);

}  // namespace recess
