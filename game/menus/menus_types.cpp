/*
 * Registers the menu behaviours in one call, most of them directly and the controls, sound and
 * display, and moves screens through functions of their own. It keeps no state and reports nothing
 * back.
 */
#include "game/menus/menus_types.h"

#include "engine/core/schema.h"
#include "game/menus/controls_screen.h"
#include "game/menus/menu_keys.h"
#include "game/menus/menus.h"
#include "game/menus/moves_page.h"
#include "game/menus/selection_lists.h"
#include "game/menus/sound_display_screen.h"
#include "game/menus/version_label.h"

namespace recess {

void register_menus_types() {
    register_type<MainMenu>();
    register_type<FarstScren>();
    register_type<Win>();
    register_type<PauseGame>();
    register_type<GDPR>();
    register_type<SceneRestart>();
    register_type<ButtonFlicker>();
    register_type<GameOverScrn>();
    register_type<UICharSelection>();
    register_type<UICharSelectionPortrait>();
    register_type<UILevelSelection>();
    register_type<UILevelItem>();
    register_type<UIGridLayout>();
    register_type<MenuBack>();
    register_type<SelectionFrame>();
    register_type<VersionLabel>();
    register_type<MenuNavigator>();
    // The sound and moves screens register their types in their own source files, so a type added
    // there needs no line here.
    register_controls_screen_types();
    register_sound_display_screen_types();
    register_moves_page_types();
}

}  // namespace recess
