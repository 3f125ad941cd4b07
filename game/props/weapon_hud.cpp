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
    const char* unit =
        worn_by_hits ? (uses == 1 ? " hit" : " hits") : (uses == 1 ? " use" : " uses");
    return std::to_string(uses) + unit + " left";
}

bool WeaponHUD::screen_shown() const {
    UIManager* ui = world().find_first<UIManager>();
    if (!ui) return false;
    for (const UI_Screen& s : ui->UIMenus)
        if (s.UI_Name == screen)
            if (Entity* e = s.UI_Gameobject.get(); e && e->active_in_hierarchy()) return true;
    return false;
}

void WeaponHUD::late_update() {
    Entity* shown = panel.get();
    if (!shown) return;
    Entity* player = world().find_with_tag(tags::Player);
    IWeaponHolder* holder = player ? find_weapon_holder(*player) : nullptr;
    const Weapon* w = holder ? holder->GetCurrentWeapon() : nullptr;
    const bool show = w && screen_shown();
    if (shown->active_self() != show) shown->set_active(show);
    if (!show) return;
    std::string name = w->weaponName;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (UiLabel* l = nameLabel.get()) l->text = name;
    if (UiLabel* l = usesLabel.get())
        l->text = uses_text(w->timesToUse, w->degenerateType == DEGENERATETYPE::DEGENERATEONHIT);
}

}  // namespace recess
