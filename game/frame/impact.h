#pragma once
// What a landed blow looks like: the two fighters hold still for a few frames (their animation
// and their bodies only; the rest of the world and the time scale run on), the struck body
// flashes white, the burst at the blow is sized to it, and listeners such as the HUD's combo
// counter hear of it.
#include "engine/core/event.h"
#include "game/frame/unit_model.h"

namespace recess {

class World;
class Entity;

// Hit-stop lengths in seconds of game time.
struct ImpactTiming {
    float blow = 0.07f;       // an ordinary landed blow
    float knockdown = 0.13f;  // a blow that knocks down
    float last = 0.32f;       // the blow that fells the last enemy of the level
    float flash = 0.09f;      // the struck body stays white this long
};

// (inflictor, victim, the blow's record); the inflictor may be gone already.
using BlowLandedEvent = Event<Entity*, Entity&, const DamageObject&>;
BlowLandedEvent& blow_landed(World& world);
ImpactTiming& impact_timing(World& world);

enum class BlowWeight { Normal, Knockdown, Last };

// The landed blow: holds both fighters, flashes the victim and tells the listeners.
void land_blow(World& world, Entity* inflictor, Entity& victim, const DamageObject& d,
               BlowWeight weight);

// How big the burst of a blow is, 1 for an ordinary 2-point blow.
float burst_scale(const DamageObject& d);
// Scales every particle burst of a freshly spawned effect and plays it again at that size.
void size_burst(Entity* effect, float scale);

}  // namespace recess
