/*
 * Shows the carried weapon's name and remaining uses while the chosen screen is active. Each late
 * update resolves the player and the screen root, asks the player's weapon holder for its current
 * weapon, and sets the panel and labels from the answer. Missing refs are looked up again at a
 * limited rate.
 */
#include "game/props/weapon_hud.h"

#include <algorithm>
#include <cctype>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/ui/ui_graphics.h"
#include "game/props/weapon.h"
#include "game/screens/ui_manager.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(WeaponHUD)

void WeaponHUD::describe(Schema<WeaponHUD>& s) {
    s.field("panel", &WeaponHUD::panel)
        .field("nameLabel", &WeaponHUD::nameLabel)
        .field("usesLabel", &WeaponHUD::usesLabel)
        .field("screen", &WeaponHUD::screen);
}

std::string WeaponHUD::uses_text(int uses, bool worn_by_hits) {
    // Only a count of 1 takes the singular, so an empty weapon reads "0 uses left".
    const char* unit =
        worn_by_hits ? (uses == 1 ? " hit" : " hits") : (uses == 1 ? " use" : " uses");
    return std::to_string(uses) + unit + " left";
}

void WeaponHUD::look_up() {
    // A look at time 10.0 sets the next to 10.5; calls in between return at once. Both refs share
    // this one timer.
    if (world().time() < next_look_) return;
    next_look_ = world().time() + 0.5;
    if (!player_) player_ = EntityRef(world().find_with_tag(tags::Player));
    if (!screen_root_)
        if (UIManager* ui = world().find_first<UIManager>())
            for (const UI_Screen& s : ui->UIMenus)
                if (s.UI_Name == screen) screen_root_ = s.UI_Gameobject;
}

void WeaponHUD::late_update() {
    Entity* shown = panel.get();
    if (!shown) return;
    if (!player_ || !screen_root_) look_up();
    Entity* player = player_.get();
    Entity* root = screen_root_.get();
    IWeaponHolder* holder = player ? find_weapon_holder(*player) : nullptr;
    const Weapon* w = holder ? holder->GetCurrentWeapon() : nullptr;
    // The weapon alone is not enough: a missing or inactive screen hides the panel too.
    const bool show = w && root && root->active_in_hierarchy();
    if (shown->active_self() != show) shown->set_active(show);
    if (!show) return;
    std::string name = w->weaponName;
    // The lambda takes unsigned char because std::toupper is undefined for the negative values a
    // plain char may hold.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (UiLabel* l = nameLabel.get()) l->text = name;
    if (UiLabel* l = usesLabel.get())
        l->text = uses_text(w->timesToUse, w->degenerateType == DEGENERATETYPE::DEGENERATEONHIT);
}

}  // namespace recess
