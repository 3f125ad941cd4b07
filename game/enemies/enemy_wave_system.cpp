/*
 * Runs a level's fight as a chain of enemy waves along a street divided by fences. At start the
 * waves are laid out from level data, or kept as the scene has them, then switched off, and the
 * first one is woken. Each enemy's removal announcement shrinks the current wave; once that wave
 * is complete, currentWave moves on and the fence just reached turns into a trigger. The player
 * entering it wakes the wave currentWave already points to. When every wave reports itself
 * complete, the win menu follows instead.
 */
#include "game/enemies/enemy_wave_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/schema_codecs.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "engine/store/progress_store.h"
#include "game/body/health_system.h"
#include "game/body/unit_model.h"
#include "game/camera/camera.h"
#include "game/camera/camera_follow.h"
#include "game/enemies/enemy_actions.h"
#include "game/enemies/enemy_manager.h"
#include "game/enemies/hand_pointer.h"
#include "game/enemies/level_waves.h"
#include "game/frame/assist.h"
#include "game/frame/progress_keys.h"
#include "game/level/fight_hold.h"
#include "game/level/level_components.h"
#include "game/screens/screen_names.h"
#include "game/screens/ui_fader.h"
#include "game/screens/ui_manager.h"

namespace recess {

void EnemyWave::describe(Schema<EnemyWave>& s) {
    s.field("WaveName", &EnemyWave::WaveName)
        .field("AreaCollider", &EnemyWave::AreaCollider)
        .field("EnemyList", &EnemyWave::EnemyList);
}

// Compares by object identity, so an entry whose object is gone never matches. Returns false, with
// the list unchanged, for an enemy of another wave.
bool EnemyWave::RemoveEnemyFromWave(Entity& g) {
    auto it = std::find_if(EnemyList.begin(), EnemyList.end(),
                           [&](const EntityRef& r) { return r.get() == &g; });
    if (it == EnemyList.end()) return false;
    EnemyList.erase(it);
    return true;
}

RECESS_DEFINE_BEHAVIOUR(EnemyWaveSystem)

void EnemyWaveSystem::describe(Schema<EnemyWaveSystem>& s) {
    // StartNewWave schedules "SetEnemyTactics" by the same string as the op below, so the two must
    // be renamed together.
    s.field("MaxAttackers", &EnemyWaveSystem::MaxAttackers)
        .field("EnemyWaves", &EnemyWaveSystem::EnemyWaves)
        .field("currentWave", &EnemyWaveSystem::currentWave)
        .field("activateSlowMotionOnLastHit", &EnemyWaveSystem::activateSlowMotionOnLastHit)
        .field("effectDuration", &EnemyWaveSystem::effectDuration)
        .field("loadNewLevel", &EnemyWaveSystem::loadNewLevel)
        .field("levelName", &EnemyWaveSystem::levelName)
        .field("levelWaves", &EnemyWaveSystem::levelWaves)
        .field("openFenceColor", &EnemyWaveSystem::openFenceColor)
        .field("openingGrace", &EnemyWaveSystem::openingGrace)
        .op("DisableAllEnemies", &EnemyWaveSystem::DisableAllEnemies)
        .op("StartNewWave", &EnemyWaveSystem::StartNewWave)
        .op("UpdateAreaColliders", &EnemyWaveSystem::UpdateAreaColliders)
        .op("SetEnemyTactics", &EnemyWaveSystem::SetEnemyTactics)
        .op("Complete", &EnemyWaveSystem::Complete)
        .op("nextlevel", &EnemyWaveSystem::nextlevel);
}

void EnemyWaveSystem::awake() {
    if (enabled()) DisableAllEnemies();
}

namespace {

// An enemy made as hard as its level asks.
void tune(Entity& enemy, const LevelTuning& t) {
    // Damage is rounded to the nearest whole number: 5 at a factor of 1.5 gives 7.5 and becomes 8.
    // A tempo above 1 shortens the pause between attacks: 1.2 s at 1.5 becomes 0.8 s. The values
    // are scaled in place, so tuning the same enemy twice would compound them.
    if (auto* actions = enemy.get<EnemyActions>()) {
        for (DamageObject& a : actions->AttackList)
            a.damage = static_cast<int>(std::lround(static_cast<float>(a.damage) * t.damage));
        actions->attackInterval /= t.tempo;
    }
    if (auto* health = enemy.get<HealthSystem>()) {
        // At least 1, so a small factor cannot create an enemy without health. Current health is
        // then refilled to match the new maximum.
        health->MaxHp = std::max(
            1, static_cast<int>(std::lround(static_cast<float>(health->MaxHp) * t.health)));
        health->CurrentHp = health->MaxHp;
    }
}

}  // namespace

// Replaces the enemies of each wave that has a fence with those planned for the stored level.
// Needs the scene's objects awake, and must run before start() switches the waves off, since it
// spawns new enemies.
void EnemyWaveSystem::build_waves() {
    std::shared_ptr<const LevelWaves> data = load_level_waves(world(), levelWaves);
    if (!data) {
        if (!levelWaves.empty())
            log().error("no level-data asset '" + levelWaves + "' for the waves of '" +
                        entity().name() + "'; the scene's own waves are fought.");
        return;
    }
    // A stored level of zero or less is played as level 1.
    const int level = std::max(1, world().store().get(keys::Num));
    // The plan is indexed by scene wave below, so it has to hold a list for each of them.
    const auto plan = data->plan(level, static_cast<int>(EnemyWaves.size()));
    const LevelTuning tuning = data->tuning_at(level);
    // Where the player comes into the first area: the fighter (every object of the scene is
    // awake by now, so a spawn point has made it), else the spawn point, else past the first
    // fence.
    const Entity* spawn = world().find_with_tag(tags::Player);
    if (!spawn)
        if (const auto* point = world().find_first<PlayerSpawnPoint>()) spawn = &point->entity();
    float entry = spawn ? spawn->position().x : 0;
    for (size_t w = 0; w < EnemyWaves.size(); ++w) {
        EnemyWave& wave = EnemyWaves[w];
        BoxCollider* area = wave.AreaCollider.get();
        if (!area) continue;  // nowhere to put them: the scene's enemies stay
        const float fence = area->entity().position().x;
        if (w == 0 && !spawn) entry = fence + 20;
        // Points from the fence back towards where the player comes in. With the entry at 30 and
        // the fence at 10 it is 1: enemies ahead stand at 10 plus an offset, those behind at 30
        // plus an offset. With the two swapped it is -1 and both offsets are mirrored.
        const float dir = entry >= fence ? 1.0f : -1.0f;
        for (auto& ref : wave.EnemyList)
            if (Entity* e = ref.get()) world().remove(*e);
        wave.EnemyList.clear();
        int ahead = 0, behind = 0;
        for (size_t i = 0; i < plan[w].size(); ++i) {
            const std::string& name = plan[w][i];
            // Every other one comes from behind the player; a boss waits ahead.
            // (where the street leaves room behind him).
            const float back = entry + dir * (data->behindEntry + behind * data->spacing);
            // The street runs from -streetEnd to streetEnd. An enemy whose place behind would fall
            // outside it joins those ahead instead of being clamped onto the street's end.
            const bool from_behind =
                i % 2 == 1 && name != data->boss && std::fabs(back) <= data->streetEnd;
            // The counter of those ahead grows only when that branch is taken, so each group keeps
            // its own even spacing. With four ordinary enemies and room behind, 0 and 2 stand
            // ahead, 1 and 3 behind.
            float x =
                from_behind ? back : fence + dir * (data->aheadOfFence + ahead++ * data->spacing);
            if (from_behind) ++behind;
            x = std::clamp(x, -data->streetEnd, data->streetEnd);
            // Depths are reused in turn: with three of them, the fifth enemy (index 4) takes the
            // second.
            const float z = data->depths.empty() ? 0 : data->depths[i % data->depths.size()];
            // A name that cannot be spawned is left out of the list, so the wave does not wait for
            // an enemy that never existed.
            if (Entity* e = world().spawn(name, {x, 0, z}, Quat::identity())) {
                tune(*e, tuning);
                wave.EnemyList.emplace_back(e);
            }
        }
        // The player enters the next area through this fence. A wave without a fence leaves the
        // entry where it was.
        entry = fence;
    }
    MaxAttackers = data->attackers_at(level);
    log().info("level " + std::to_string(level) + ": waves built from '" + levelWaves + "'");
}

void EnemyWaveSystem::on_enable() {
    // The event is shared by every enemy and the handler captures this, so the subscription is
    // held only while the component is enabled.
    unit_destroyed_ =
        EnemyActions::OnUnitDestroy(world()).subscribe([this](Entity& g) { onUnitDestroy(g); });
}

void EnemyWaveSystem::on_disable() {
    unit_destroyed_.reset();
}

void EnemyWaveSystem::start() {
    // Laid out at the start, not on waking: the fighter may come later in the scene than the
    // wave system, and the waves are placed from where it stands.
    build_waves();
    // Repeated after awake() because build_waves() may have spawned enemies that are still active.
    DisableAllEnemies();
    // Comes after build_waves(), which overwrites MaxAttackers. At least one attacker remains.
    if (assist_on(world()))
        MaxAttackers = std::max(1, MaxAttackers - assist_tuning().fewerAttackers);
    currentWave = 0;
    // Shows the hand pointer, which StartNewWave() then hides; in the opposite order it would stay
    // up during the first wave.
    UpdateAreaColliders();
    StartNewWave();
}

void EnemyWaveSystem::update() {
    // Set once, when the opening hold ends; later holds do not restart the grace. If that happens
    // at 3 s with a grace of 2 s, blows are allowed from 5 s.
    if (fight_began_ < 0 && !FightHold::holding(world())) fight_began_ = world().time();
}

bool EnemyWaveSystem::blows_allowed() const {
    return fight_began_ >= 0 && world().time() - fight_began_ >= openingGrace;
}

void EnemyWaveSystem::DisableAllEnemies() {
    for (auto& wave : EnemyWaves) {
        // Dead references go first, because the loop below dereferences each entry unchecked.
        std::erase_if(wave.EnemyList, [](const EntityRef& r) { return !r; });
        for (auto& ref : wave.EnemyList) ref->set_active(false);
    }
}

void EnemyWaveSystem::StartNewWave() {
    if (auto* hand = world().find_first<HandPointer>()) hand->DeActivateHandPointer();
    const int count = static_cast<int>(EnemyWaves.size());
    if (currentWave >= 0 && currentWave < count) {
        for (auto& ref : EnemyWaves[static_cast<size_t>(currentWave)].EnemyList)
            if (Entity* e = ref.get()) e->set_active(true);
        log().info("wave " + std::to_string(currentWave + 1) + " of " + std::to_string(count) +
                   " started");
    }
    // After the new enemies have registered themselves.
    schedule("SetEnemyTactics", 0.1f);
}

void EnemyWaveSystem::UpdateAreaColliders() {
    const int count = static_cast<int>(EnemyWaves.size());
    // The first wave has no fence behind it to open.
    if (currentWave > 0 && currentWave - 1 < count)
        if (BoxCollider* area =
                EnemyWaves[static_cast<size_t>(currentWave - 1)].AreaCollider.get()) {
            area->set_enabled(true);
            area->is_trigger = true;
            area->changed();
            // The fence stands open: the way on is clear.
            if (auto* look = area->entity().get<ShapeRenderer>()) look->color = openFenceColor;
            auto& trigger = area->entity().add<AreaColliderTrigger>();
            trigger.EnemyWaveSystem = this;
        }
    BoxCollider* current = currentWave >= 0 && currentWave < count
                               ? EnemyWaves[static_cast<size_t>(currentWave)].AreaCollider.get()
                               : nullptr;
    // Without a current fence the camera is still given null, which replaces the previous area.
    if (current) current->entity().set_active(true);
    if (auto* follow = world().find_first<CameraFollow>()) follow->CurrentAreaCollider = current;
    if (auto* hand = world().find_first<HandPointer>()) hand->ActivateHandPointer();
}

void EnemyWaveSystem::onUnitDestroy(Entity& g) {
    const int count = static_cast<int>(EnemyWaves.size());
    // Ignores deaths after the last wave, which would otherwise index past the list. It also means
    // a scene without waves never reaches the win.
    if (currentWave >= count) return;
    EnemyWave& wave = EnemyWaves[static_cast<size_t>(currentWave)];
    wave.RemoveEnemyFromWave(g);
    if (!wave.waveComplete()) return;
    // The next wave's enemies stay inactive until the player passes the opened fence. Incremented
    // before the log line, so the index reads as a one-based number there.
    ++currentWave;
    log().info("wave " + std::to_string(currentWave) + " of " + std::to_string(count) + " cleared");
    if (allWavesCompleted())
        start_routine("ShowWin", ShowWin());
    else
        UpdateAreaColliders();
}

bool EnemyWaveSystem::allWavesCompleted() const {
    return std::all_of(EnemyWaves.begin(), EnemyWaves.end(),
                       [](const EnemyWave& w) { return w.waveComplete(); });
}

void EnemyWaveSystem::SetEnemyTactics() {
    EnemyManager::of(world()).SetEnemyTactics(world());
}

Routine EnemyWaveSystem::slow_motion_wait() {
    // Game time: these waits run slower while the slow motion lasts.
    if (activateSlowMotionOnLastHit && main_camera_slow_motion(world(), effectDuration)) {
        co_await seconds(effectDuration);
        co_await seconds(1);
    } else {
        co_await seconds(1);
    }
}

Routine EnemyWaveSystem::ShowWin() {
    co_await slow_motion_wait();
    ComponentRef<UIManager> ui = world().find_first<UIManager>();
    if (!ui) co_return;
    if (UIFader* fader = ui->UI_fader.get()) fader->Fade(FADE::FadeOut, 2.0f, 0);
    co_await seconds(2);
    // Checked again because the UI may have gone during the wait.
    if (ui) ui->ShowMenu(std::string(screens::Win));
}

void EnemyWaveSystem::Complete() {
    start_routine("LevelComplete", LevelComplete());
}

Routine EnemyWaveSystem::LevelComplete() {
    co_await slow_motion_wait();
    ComponentRef<UIManager> ui = world().find_first<UIManager>();
    if (ui) {
        if (UIFader* fader = ui->UI_fader.get()) fader->Fade(FADE::FadeOut, 2.0f, 0);
        co_await seconds(2);
    }
    // Without a UI the fade and its wait are skipped, but the player's removal and the scene load
    // still happen.
    for (Entity* p : world().find_all_with_tag(tags::Player)) world().remove(*p);
    if (loadNewLevel) {
        if (!levelName.empty()) world().load_scene(levelName);
    } else if (ui) {
        ui->DisableAllScreens();
        ui->ShowMenu(std::string(screens::LevelComplete));
    }
}

void EnemyWaveSystem::nextlevel() {
    if (loadNewLevel && !levelName.empty()) world().load_scene(levelName);
}

RECESS_DEFINE_BEHAVIOUR(AreaColliderTrigger)

void AreaColliderTrigger::describe(Schema<AreaColliderTrigger>& s) {
    s.field("EnemyWaveSystem", &AreaColliderTrigger::EnemyWaveSystem);
}

void AreaColliderTrigger::on_trigger(Entity& other) {
    // Several colliders may enter in one step; the wave starts once.
    if (!other.has_tag(tags::Player) || entity().removal_pending()) return;
    if (auto* waves = EnemyWaveSystem.get()) waves->StartNewWave();
    // Takes the whole fence object away, this trigger included, so the passage cannot start a wave
    // again.
    world().remove(entity());
}

}  // namespace recess
