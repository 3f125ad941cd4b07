/*
 * Drives the HUD's health sliders. UIHUDHealthBar listens to the shared health event while enabled
 * and keeps either the player's or the enemies' changes, by tag. An enemy's change shows the
 * slider and writes the name; an enemy still nameless is remembered for late_update to ask once
 * more, and one at zero health gets a delayed hide. HelthPlayerAndEnemy is separate: its sliders
 * are set directly and hear no event.
 */
#include "game/frame/health_bars.h"

#include <string>
#include <string_view>

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_slider.h"
#include "game/body/health_system.h"
#include "game/body/unit_model.h"
#include "game/frame/fighter_facts.h"

namespace recess {

namespace {

// The name a fighter's bar shows, "" while it has none.
std::string display_name(const Entity& e) {
    // An entity without FighterFacts counts as nameless, the same as one whose name is still
    // empty.
    const FighterFacts* facts = e.get<FighterFacts>();
    return facts ? std::string(facts->display_name()) : std::string();
}

}  // namespace

RECESS_DEFINE_BEHAVIOUR(UIHUDHealthBar)

void UIHUDHealthBar::describe(Schema<UIHUDHealthBar>& s) {
    s.field("nameField", &UIHUDHealthBar::nameField)
        .field("playerPortrait", &UIHUDHealthBar::playerPortrait)
        .field("HpSlider", &UIHUDHealthBar::HpSlider)
        .field("isPlayer", &UIHUDHealthBar::isPlayer)
        .op("HideOnDestroy", &UIHUDHealthBar::HideOnDestroy)
        .op("SetPlayerPortraitAndName", &UIHUDHealthBar::SetPlayerPortraitAndName);
}

void UIHUDHealthBar::on_enable() {
    // The callback holds a bare pointer to this bar, so the subscription must not outlive it;
    // on_disable drops it.
    subscription_ = HealthSystem::onHealthChange(world()).subscribe(
        [this](float percentage, Entity& go) { UpdateHealth(percentage, go); });
}

void UIHUDHealthBar::on_disable() {
    subscription_.reset();
}

void UIHUDHealthBar::start() {
    SetPlayerPortraitAndName();
}

void UIHUDHealthBar::UpdateHealth(float percentage, Entity& go) {
    UiSlider* slider = HpSlider.get();
    // The player's bar returns here in every case, so it never reaches the showing, naming and
    // hiding meant for enemies.
    if (isPlayer) {
        if (go.has_tag(tags::Player) && slider) slider->set_value(percentage);
        return;
    }
    if (!go.has_tag(tags::Enemy)) return;
    if (slider) {
        // HideOnDestroy may have switched the slider's object off after an earlier enemy, so each
        // enemy change switches it on again.
        slider->entity().set_active(true);
        slider->set_value(percentage);
    }
    if (UiLabel* name = nameField.get()) {
        name->text = display_name(go);
        // A named enemy clears the reference, so late_update cannot replace its name with that of
        // a nameless enemy hit earlier in the frame.
        unnamed_ = name->text.empty() ? go.ref() : EntityRef{};
    }
    // Not cancelled by later updates: a hit on another enemy within the two seconds shows the
    // bar for it until this timer hides it again.
    if (percentage == 0) schedule("HideOnDestroy", 2.0f);
}

// Before the frame is drawn, so the bar never shows an enemy without the name it has.
void UIHUDHealthBar::late_update() {
    Entity* enemy = unnamed_.get();
    if (!enemy) return;
    unnamed_ = EntityRef{};  // its starts have all run by now: a name still empty stays so
    if (UiLabel* name = nameField.get()) name->text = display_name(*enemy);
}

void UIHUDHealthBar::HideOnDestroy() {
    if (UiSlider* slider = HpSlider.get()) slider->entity().set_active(false);
    if (UiLabel* name = nameField.get()) name->text = "";
    // Forgotten as well, or late_update could write a name back beside the hidden slider.
    unnamed_ = EntityRef{};
}

void UIHUDHealthBar::SetPlayerPortraitAndName() {
    UiPicture* portrait = playerPortrait.get();
    // Without a portrait the name is left alone too, so a bar that has only a label is not given
    // the player's name.
    if (!portrait) return;
    Entity* player = world().find_with_tag(tags::Player);
    HealthSystem* health = player ? player->get<HealthSystem>() : nullptr;
    // Portrait and name both come from the player's HealthSystem; with no player or no such
    // component the bar keeps what it shows.
    if (!health) return;
    portrait->picture = health->HUDPortrait;
    if (UiLabel* name = nameField.get()) name->text = health->PlayerName;
}

RECESS_DEFINE_BEHAVIOUR(HelthPlayerAndEnemy)

void HelthPlayerAndEnemy::describe(Schema<HelthPlayerAndEnemy>& s) {
    s.field("HpSliderPlayer", &HelthPlayerAndEnemy::HpSliderPlayer)
        .field("HpSliderEnemy", &HelthPlayerAndEnemy::HpSliderEnemy)
        .op("Updatehelth", &HelthPlayerAndEnemy::Updatehelth)
        .op("PlayerUpdatehelthToZero", &HelthPlayerAndEnemy::PlayerUpdatehelthToZero)
        .op("EnemyUpdatehelthToZero", &HelthPlayerAndEnemy::EnemyUpdatehelthToZero);
}

// Sets both sliders to 1 without reading any unit's health; either slider may be unset and is then
// skipped.
void HelthPlayerAndEnemy::Updatehelth() {
    if (UiSlider* p = HpSliderPlayer.get()) p->set_value(1);
    if (UiSlider* e = HpSliderEnemy.get()) e->set_value(1);
}

void HelthPlayerAndEnemy::PlayerUpdatehelthToZero() {
    if (UiSlider* p = HpSliderPlayer.get()) p->set_value(0);
}

void HelthPlayerAndEnemy::EnemyUpdatehelthToZero() {
    if (UiSlider* e = HpSliderEnemy.get()) e->set_value(0);
}

}  // namespace recess
