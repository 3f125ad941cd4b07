#include "game/screens/save_replay.h"

#include "engine/core/app_events.h"
#include "engine/core/schema_codecs.h"
#include "engine/ui/ui.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(SaveReplay)

void SaveReplay::describe(Schema<SaveReplay>& s) {
    s.field("label", &SaveReplay::label).op("Save", &SaveReplay::Save);
}

void SaveReplay::on_enable() {
    if (UiLabel* l = label.get()) l->text = "SAVE REPLAY";
}

void SaveReplay::Save() {
    const AppEvents& app = app_events(world());
    const bool saved = app.save_replay && app.save_replay();
    if (saved)
        log().info("replay: the run's recording was handed to the player");
    else
        log().info(
            "replay: no recording of this run to save (a desktop run records with --record FILE)");
    if (UiLabel* l = label.get()) l->text = saved ? "REPLAY SAVED" : "NO REPLAY";
}

}  // namespace recess
