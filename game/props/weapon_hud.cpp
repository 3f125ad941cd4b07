#include "game/props/weapon_hud.h"

#include <algorithm>
#include <cctype>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_text.h"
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

std::string WeaponHUD::uses_text(const World& world, int uses, bool worn_by_hits) {
    const char* key = worn_by_hits ? (uses == 1 ? "hit_left" : "hits_left")
                                   : (uses == 1 ? "use_left" : "uses_left");
    return tr(world, key, {{"n", std::to_string(uses)}});
}

void WeaponHUD::look_up() {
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
    const bool show = w && root && root->active_in_hierarchy();
    if (shown->active_self() != show) shown->set_active(show);
    if (!show) return;
    // The weapon's shown name is the text of "weapon_" and its name in small letters.
    std::string key = "weapon_" + w->weaponName;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (UiLabel* l = nameLabel.get()) l->text = tr(world(), key);
    if (UiLabel* l = usesLabel.get())
        l->text =
            uses_text(world(), w->timesToUse, w->degenerateType == DEGENERATETYPE::DEGENERATEONHIT);
}

}  // namespace recess
