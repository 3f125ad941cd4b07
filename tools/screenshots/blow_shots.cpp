#include "tools/screenshots/blow_shots.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "game/body/health_system.h"
#include "game/body/unit_model.h"
#include "game/enemies/enemy_ai.h"
#include "game/player/player_combat.h"
#include "game/props/weapon.h"
#include "tools/screenshots/screen_tour.h"

namespace recess {

namespace {

enum class Staged { Light, Heavy, Weapon, Finisher };

// The fight as the tour opens it, then the nearest enemy a step in front of the fighter, struck
// once by a blow of the given weight; the picture is taken three frames on, the sparks in full
// flight and the flash and the shake still on.
void land(World& w, Staged kind) {
    for (const TourStop& s : screen_tour())
        if (std::string(s.name) == "fight") s.open(w);
    tour_run(w, 1.0);
    Entity* fighter = w.find_with_tag(tags::Player);
    auto* combat = fighter ? fighter->get<PlayerCombat>() : nullptr;
    if (!combat || combat->PunchCombo.empty() || combat->KickCombo.empty()) return;
    EnemyAI* enemy = nullptr;
    float nearest = 1e9f;
    for (EnemyAI* ai : w.find_all<EnemyAI>()) {
        const float d = std::fabs(ai->entity().position().x - fighter->position().x);
        if (d < nearest) nearest = d, enemy = ai;
    }
    if (!enemy) return;
    // Ahead of the fighter along the street, the way it faces at the start.
    enemy->entity().set_position(fighter->position() + Vec3{-1.1f, 0, 0});
    tour_run(w, 0.1);

    DamageObject d = combat->PunchCombo.front();
    switch (kind) {
        case Staged::Light:
            break;
        case Staged::Heavy:
            d = combat->KickCombo.back();
            d.knockDown = true;
            break;
        case Staged::Weapon:
            if (Entity* pipe = w.spawn("Pipe", fighter->position(), Quat::identity())) {
                if (auto* pickup = pipe->get<WeaponPickup>()) combat->equipWeapon(pickup->weapon);
                w.remove(*pipe);
            }
            if (const Weapon* held = combat->GetCurrentWeapon()) d = held->damageObject;
            break;
        case Staged::Finisher:
            if (auto* health = enemy->entity().get<HealthSystem>())
                health->CurrentHp = std::max(1, std::min(health->CurrentHp, d.damage));
            break;
    }
    d.inflictor = fighter->ref();
    d.DefenceOverride = true;
    enemy->Hit(d);
    tour_run(w, 2.0 / 60);
}

}  // namespace

std::vector<BlowShot> blow_shots() {
    auto shot = [](const char* name, Staged kind) {
        return BlowShot{name, [kind](World& w) { land(w, kind); }};
    };
    return {shot("blow light", Staged::Light), shot("blow heavy", Staged::Heavy),
            shot("blow weapon", Staged::Weapon), shot("blow finisher", Staged::Finisher)};
}

}  // namespace recess
