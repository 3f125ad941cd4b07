/*
 * Switches the root entities of a scene's named screens on and off, and keeps the world's MenuOpen
 * flag and the touch controls in step with them. A show runs from ShowMenu through
 * DisableAllScreens to the matching entries, then to SetTouchScreenControls, which calls back into
 * ShowMenu or CloseMenu for the controls' own entry, and last to the fader. late_update reads the
 * entities' active flags instead of remembering a current screen, so a screen switched on or off
 * elsewhere counts too.
 */
#include "game/screens/ui_manager.h"

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui.h"
#include "game/input/input_manager.h"
#include "game/level/fight_hold.h"
#include "game/screens/screen_names.h"
#include "game/screens/ui_fader.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UIManager)

void UI_Screen::describe(Schema<UI_Screen>& s) {
    s.field("UI_Name", &UI_Screen::UI_Name)
        .field("UI_Gameobject", &UI_Screen::UI_Gameobject)
        .field("showTouchControls", &UI_Screen::showTouchControls);
}

void UIManager::describe(Schema<UIManager>& s) {
    s.field("UI_fader", &UIManager::UI_fader).field("UIMenus", &UIManager::UIMenus);
    // ShowMenu is overloaded, so the cast is needed to pick the one-argument form.
    s.op("ShowMenu", static_cast<void (UIManager::*)(std::string)>(&UIManager::ShowMenu))
        .op("CloseMenu", &UIManager::CloseMenu)
        .op("DisableAllScreens", &UIManager::DisableAllScreens);
}

namespace {

bool input_by_touch(const World& world) {
    const InputManager* input = world.find_first<InputManager>();
    return input && input->inputType == INPUTTYPE::TOUCHSCREEN;
}

}  // namespace

void UIManager::awake() {
    DisableAllScreens();
}

void UIManager::late_update() {
    // A menu is up while a shown screen is not one played under the touch controls, or a
    // panel is over the game.
    bool menu = ui_modal(world()) != nullptr;
    for (const UI_Screen& s : UIMenus)
        if (!s.showTouchControls && s.UI_Name != screens::TouchScreenControls)
            if (Entity* e = s.UI_Gameobject.get(); e && e->active_self()) menu = true;
    // Written ahead of the early returns, so the flag stays current each frame even with no
    // InputManager or no change of device.
    world().global<MenuOpen>().open = menu;
    const InputManager* input = world().find_first<InputManager>();
    if (!input) return;
    const int type = static_cast<int>(input->inputType);
    // Past this point the work is for a change of device only; between changes, the controls
    // follow from SetTouchScreenControls at each show.
    if (type == last_input_type_) return;
    last_input_type_ = type;
    bool wanted = false;
    // The controls' own entry is left out, or their being visible would count as a reason to keep
    // them.
    for (const UI_Screen& s : UIMenus)
        if (s.showTouchControls && s.UI_Name != screens::TouchScreenControls)
            if (Entity* e = s.UI_Gameobject.get(); e && e->active_self()) wanted = true;
    const bool touch = input->inputType == INPUTTYPE::TOUCHSCREEN;
    // Going from touch to another device with a touch-played screen up gives wanted true and touch
    // false, so the controls go; going back brings them on again.
    for (const UI_Screen& s : UIMenus)
        if (s.UI_Name == screens::TouchScreenControls)
            if (Entity* e = s.UI_Gameobject.get()) e->set_active(wanted && touch);
}

void UIManager::DisableAllScreens() {
    // An entry with no entity is logged and passed over, so the screens after it are still hidden.
    for (size_t i = 0; i < UIMenus.size(); ++i) {
        Entity* screen = UIMenus[i].UI_Gameobject.get();
        if (!screen)
            log().info("Null ref found in UI with name: " + UIMenus[i].UI_Name);
        else
            screen->set_active(false);
    }
}

void UIManager::ShowMenu(std::string name) {
    ShowMenu(name, true);
}

void UIManager::ShowMenu(const std::string& name, bool disableAllScreens) {
    if (disableAllScreens) DisableAllScreens();
    // The game screen is up: the street's fight is on, however the player got here.
    if (name == screens::HUD) world().global<FightHold>().played = true;
    // By index and by copy: showing a screen runs its components' hooks, which may show others.
    for (size_t i = 0; i < UIMenus.size(); ++i) {
        if (UIMenus[i].UI_Name != name) continue;
        const UI_Screen entry = UIMenus[i];
        Entity* screen = entry.UI_Gameobject.get();
        if (!screen) {
            log().info("no menu found with name: " + name);
            continue;
        }
        screen->set_active(true);
        // Only an entry that was really shown gets here, so a name with no usable entity leaves
        // the controls as they were.
        SetTouchScreenControls(entry);
    }
    if (UIFader* fader = UI_fader.get()) {
        fader->entity().set_active(true);
        // The 0.3 s delay counts only when the overlay already covers the picture; the light veil
        // starts clearing at once.
        fader->FadeInScreen(0.5f, 0.3f);
    }
}

void UIManager::CloseMenu(std::string name) {
    for (size_t i = 0; i < UIMenus.size(); ++i)
        if (UIMenus[i].UI_Name == name)
            if (Entity* screen = UIMenus[i].UI_Gameobject.get()) screen->set_active(false);
}

void UIManager::SetTouchScreenControls(const UI_Screen& UI) {
    // Ends the recursion: ShowMenu for the controls comes back here with their own entry, which
    // would otherwise show itself again without end, or close itself.
    if (UI.UI_Name == screens::TouchScreenControls) return;
    if (!input_by_touch(world())) return;
    if (UI.showTouchControls)
        ShowMenu(screens::TouchScreenControls, false);
    else
        CloseMenu(screens::TouchScreenControls);
}

}  // namespace recess
