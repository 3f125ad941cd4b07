/*
 * Reads and flips the easier-game switch in the progress store. Nothing here keeps a second copy,
 * so the label is drawn again from the store on enabling and after each press.
 */
#include "game/enemies/assist.h"

#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "game/frame/progress_keys.h"

namespace recess {

bool assist_on(World& world) {
    // Only a stored 1 counts as on; any other number reads as off.
    return world.store().get(keys::Assist) == 1;
}

const AssistTuning& assist_tuning() {
    static const AssistTuning tuning;
    return tuning;
}

}  // namespace recess

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(AssistToggle)

void AssistToggle::describe(Schema<AssistToggle>& s) {
    s.field("label", &AssistToggle::label).op("Toggle", &AssistToggle::Toggle);
}

void AssistToggle::on_enable() {
    show();
}

void AssistToggle::Toggle() {
    world().store().set(keys::Assist, assist_on(world()) ? 0 : 1);
    show();
}

void AssistToggle::show() {
    if (UiLabel* l = label.get()) l->text = assist_on(world()) ? "ASSIST: ON" : "ASSIST: OFF";
}

}  // namespace recess
