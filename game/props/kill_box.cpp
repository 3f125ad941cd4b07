/*
 * Whatever enters the trigger is removed, and a player or enemy whose flag is set first starts the
 * restart routine. That routine belongs to the kill box, not to the object being removed. It fades
 * the screen out, waits, and loads the current scene again.
 */
#include "game/props/kill_box.h"

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "game/body/unit_model.h"
#include "game/screens/ui_fader.h"
#include "game/screens/ui_manager.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(KillBox)

void KillBox::describe(Schema<KillBox>& s) {
    s.field("RestartOnPlayerKill", &KillBox::RestartOnPlayerKill)
        .field("RestartOnEnemyKill", &KillBox::RestartOnEnemyKill);
}

void KillBox::on_trigger(Entity& other) {
    const bool restart_now = (RestartOnPlayerKill && other.has_tag(tags::Player)) ||
                             (RestartOnEnemyKill && other.has_tag(tags::Enemy));
    // One restart however many fall in while the screen fades.
    if (restart_now && !routine_running("restart")) {
        log().info("'" + other.name() + "' fell into '" + entity().name() +
                   "': the level restarts");
        start_routine("restart", restart());
    }
    world().remove(other);
}

// Without a UIManager the scene reloads with no wait; with one but no fader, the 0.7 seconds still
// pass.
Routine KillBox::restart() {
    if (UIManager* ui = world().find_first<UIManager>()) {
        if (UIFader* fader = ui->UI_fader.get()) fader->Fade(FADE::FadeOut, kFadeSeconds, 0);
        co_await seconds(kFadeSeconds);
    }
    world().load_scene(world().scene_name());
}

}  // namespace recess
