/*
 * Holds what the props share: a check that keeps a pickup's player list usable, and the
 * registration of the prop behaviours by type.
 */
#include "game/props/props.h"

#include "engine/core/schema.h"
#include "engine/core/world.h"
#include "game/body/unit_model.h"
#include "game/props/breakable_object.h"
#include "game/props/figure_hand.h"
#include "game/props/health_pickup.h"
#include "game/props/kill_box.h"
#include "game/props/loose_items.h"
#include "game/props/projectile.h"
#include "game/props/spawn_item_on_destroy.h"
#include "game/props/tiling_floor_trigger.h"
#include "game/props/time_to_live.h"
#include "game/props/training_dummy.h"
#include "game/props/weapon.h"
#include "game/props/weapon_hud.h"

namespace recess {

// One active entry is enough to keep the whole list, so dead references may remain beside it and
// callers must check each one. With two players and one removed, the list stays as it is; once
// neither is active, it is rebuilt. An empty list is searched for again on every call.
void keep_players_current(World& world, std::vector<EntityRef>& players) {
    for (const EntityRef& ref : players)
        if (Entity* p = ref.get(); p && p->active_in_hierarchy()) return;
    players.clear();
    for (Entity* p : world.find_all_with_tag(tags::Player)) players.emplace_back(p);
}

void register_props_types() {
    register_type<TimeToLive>();
    register_type<WeaponPickup>();
    register_type<HealthPickup>();
    register_type<Projectile>();
    register_type<BreakableObject>();
    register_type<SpawnItemOnDestroy>();
    register_type<KillBox>();
    register_type<TrainingDummy>();
    register_type<SpringBack>();
    register_type<TilingFloorTrigger>();
    register_type<FigureHand>();
    register_type<WeaponHUD>();
    register_type<ScatterPieces>();
    register_type<SettleOnGround>();
}

}  // namespace recess
