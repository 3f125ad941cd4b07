/*
 * Turns landed blows and the boss's state into what the overlay shows. Blows arrive as events
 * between on_enable and on_disable and change only the chain, its time and its text; update then
 * reads those each frame to decide what is visible. While the HUD is down update stops after
 * hiding the overlay, so the chain's expiry and the boss search wait until it is back.
 */
#include "game/enemies/fight_hud.h"

#include <string>

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_text.h"
#include "game/body/health_system.h"
#include "game/body/impact.h"
#include "game/enemies/enemy_ai.h"
#include "game/screens/screen_names.h"
#include "game/screens/ui_manager.h"

namespace recess {

namespace {

// Runs every frame, so set_active is called only when the entity's own flag differs; an empty
// reference is skipped.
void show(const EntityRef& e, bool on) {
    if (Entity* x = e.get(); x && x->active_self() != on) x->set_active(on);
}

bool hud_up(World& world) {
    UIManager* ui = world.find_first<UIManager>();
    if (!ui) return true;  // a level without screens fights on the HUD alone
    for (const UI_Screen& s : ui->UIMenus)
        if (s.UI_Name == screens::HUD)
            if (Entity* e = s.UI_Gameobject.get(); e && e->active_in_hierarchy()) return true;
    return false;
}

}  // namespace

RECESS_DEFINE_BEHAVIOUR(FightHud)

void FightHud::describe(Schema<FightHud>& s) {
    s.field("playing", &FightHud::playing)
        .field("combo", &FightHud::combo)
        .field("comboText", &FightHud::comboText)
        .field("comboFrom", &FightHud::comboFrom)
        .field("comboWindow", &FightHud::comboWindow)
        .field("bossBar", &FightHud::bossBar)
        .field("bossHealth", &FightHud::bossHealth)
        .field("bossName", &FightHud::bossName)
        .field("hand", &FightHud::hand)
        .field("handText", &FightHud::handText)
        .field("chain", &FightHud::chain);
}

void FightHud::on_enable() {
    blows_ =
        blow_landed(world()).subscribe([this](Entity* inflictor, Entity& victim,
                                              const DamageObject&) { on_blow(inflictor, victim); });
}

void FightHud::on_disable() {
    blows_.reset();
}

void FightHud::on_blow(Entity* inflictor, Entity& victim) {
    const double now = world().time();
    if (victim.has_tag(tags::Player)) {
        chain = 0;  // struck: the chain is broken
        return;
    }
    // Blows without an inflictor, or from anyone but the player, neither lengthen nor break the
    // chain.
    if (!inflictor || !inflictor->has_tag(tags::Player)) return;
    // With a window of 1.2, blows at 10.0, 11.0 and 12.5 seconds give chains of 1, 2 and 1.
    chain = now - last_blow_ <= comboWindow ? chain + 1 : 1;
    last_blow_ = now;
    if (UiLabel* t = comboText.get(); t && chain >= comboFrom)
        t->text = tr(world(), "n_hits", {{"n", std::to_string(chain)}});
}

// The boss found last is reused while it lives and is active. Otherwise the tagged enemies are
// searched at most every half second of game time, so the bar can appear that much after the boss
// does.
EnemyAI* FightHud::find_boss() {
    EnemyAI* b = boss_.get();
    if (b && !b->isDead && b->entity().active_in_hierarchy()) return b;
    if (world().time() < next_boss_search_) return nullptr;
    next_boss_search_ = world().time() + 0.5;
    // Cleared first, so a search that finds nobody returns null and not the fallen boss. With
    // several bosses up, the last one visited wins.
    boss_ = {};
    for (Entity* e : world().find_all_with_tag(tags::Enemy))
        if (auto* ai = e->get<EnemyAI>();
            ai && ai->isBoss && !ai->isDead && e->active_in_hierarchy())
            boss_ = ai;
    return boss_.get();
}

void FightHud::update() {
    const bool up = hud_up(world());
    show(playing, up);
    if (!up) return;
    // on_blow runs only when something lands, so a chain that simply lapses has to be ended here.
    if (world().time() - last_blow_ > comboWindow) chain = 0;
    show(combo, chain >= comboFrom);

    EnemyAI* boss = find_boss();
    show(bossBar, boss != nullptr);
    if (boss) {
        if (auto* h = boss->entity().get<HealthSystem>())
            if (UiSlider* s = bossHealth.get()) s->value = h->fraction();
        if (UiLabel* n = bossName.get()) n->text = boss->enemyName;
    }

    // The words by the hand fade with it.
    if (UiLabel* words = handText.get()) {
        UiPicture* h = hand.get();
        const bool on = h && h->enabled();
        if (words->enabled() != on) words->set_enabled(on);
        if (on) words->color.a = h->color.a;
    }
}

}  // namespace recess
