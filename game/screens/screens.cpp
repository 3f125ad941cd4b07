#include "game/screens/screens.h"

#include "engine/core/schema.h"
#include "game/screens/assist_toggle.h"
#include "game/screens/device_hint.h"
#include "game/screens/language_toggle.h"
#include "game/screens/numbers_toggle.h"
#include "game/screens/save_replay.h"
#include "game/screens/ui_button_events.h"
#include "game/screens/ui_fader.h"
#include "game/screens/ui_manager.h"
#include "game/screens/ui_scene_loader.h"
#include "game/screens/watch_replay.h"

namespace recess {

void register_screens_types() {
    register_type<UIManager>();
    register_type<UIFader>();
    register_type<UISceneLoader>();
    register_type<UIButtonEvents>();
    register_type<AssistToggle>();
    register_type<DamageNumbersToggle>();
    register_type<DeviceHint>();
    register_type<LanguageToggle>();
    register_type<SaveReplay>();
    register_type<WatchReplay>();
    register_type<WatchBanner>();
}

}  // namespace recess
