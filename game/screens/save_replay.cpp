#include "game/screens/save_replay.h"

#include "engine/core/app_events.h"
#include "engine/core/schema_codecs.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_text.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(SaveReplay)

void SaveReplay::describe(Schema<SaveReplay>& s) {
    s.field("label", &SaveReplay::label)
        .op("Save", &SaveReplay::Save)
        .op("LanguageChanged", &SaveReplay::on_enable);
}

void SaveReplay::on_enable() {
    if (UiLabel* l = label.get()) l->text = tr(world(), "save_replay");
}

void SaveReplay::Save() {
    const AppEvents& app = app_events(world());
    const bool saved = app.save_replay && app.save_replay();
    if (saved)
        log().info("replay: the run's recording was handed to the player");
    else
        log().info(
            "replay: no recording of this run to save (a desktop run records with --record FILE)");
    if (UiLabel* l = label.get()) l->text = tr(world(), saved ? "replay_saved" : "no_replay");
}

}  // namespace recess
