/*
 * The progress store holds the only copy of the setting: Toggle rewrites it and show derives the
 * label from it, after each flip and each enable.
 */
#include "game/screens/vibration_toggle.h"

#include "engine/core/schema_codecs.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "game/frame/progress_keys.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(VibrationToggle)

void VibrationToggle::describe(Schema<VibrationToggle>& s) {
    s.field("label", &VibrationToggle::label).op("Toggle", &VibrationToggle::Toggle);
}

void VibrationToggle::on_enable() {
    show();
}

void VibrationToggle::Toggle() {
    ProgressStore& store = world().store();
    // Only 1 means off; any other stored value reads as on, and the next toggle writes 1.
    store.set(keys::VibrationOff, store.get(keys::VibrationOff) == 1 ? 0 : 1);
    show();
}

void VibrationToggle::show() {
    if (UiLabel* l = label.get())
        l->text = world().store().get(keys::VibrationOff) == 1 ? "VIBRATION: OFF" : "VIBRATION: ON";
}

}  // namespace recess
