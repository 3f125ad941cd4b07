#include "game/economy/economy.h"

#include "engine/core/schema.h"
#include "game/economy/time_to_live.h"
#include "game/economy/ui_button_events.h"
#include "game/economy/ui_fader.h"
#include "game/economy/ui_manager.h"
#include "game/economy/ui_scene_loader.h"

namespace recess {

void register_economy_types() {
    register_type<UIManager>();
    register_type<UIFader>();
    register_type<UISceneLoader>();
    register_type<UIButtonEvents>();
    register_type<TimeToLive>();
}

}  // namespace recess
