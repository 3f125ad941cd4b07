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
    // A component stays on its object for the object's life and new ones come after it, so
    // the holder found first stays the one a search would find.
    if (!player || player != holder_of_.get()) {
        holder_ = nullptr;
        holder_of_ = {};
    }
    if (player && !holder_) {
        holder_ = find_weapon_holder(*player);
        if (holder_) holder_of_ = EntityRef(player);
    }
    const Weapon* w = holder_ ? holder_->GetCurrentWeapon() : nullptr;
    const bool show = w && root && root->active_in_hierarchy();
    if (shown->active_self() != show) shown->set_active(show);
    if (!show) return;
    UiLabel* name = nameLabel.get();
    UiLabel* uses = usesLabel.get();
    const UiText* t = ui_text(world());
    const bool by_hits = w->degenerateType == DEGENERATETYPE::DEGENERATEONHIT;
    Shown now{name, uses, t ? t->generation() : 0, w->timesToUse, by_hits, w->weaponName};
    // The same weapon, uses and language on labels nothing else has written since.
    if (now.name == shown_.name && now.uses == shown_.uses && now.generation == shown_.generation &&
        now.times == shown_.times && now.by_hits == shown_.by_hits && now.weapon == shown_.weapon &&
        (!name || name->text == shown_.name_text) && (!uses || uses->text == shown_.uses_text))
        return;
    // The weapon's shown name is the text of "weapon_" and its name in small letters.
    std::string key = "weapon_" + w->weaponName;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name) name->text = tr(world(), key);
    if (uses) uses->text = uses_text(world(), w->timesToUse, by_hits);
    now.name_text = name ? name->text : "";
    now.uses_text = uses ? uses->text : "";
    shown_ = std::move(now);
}

}  // namespace recess
