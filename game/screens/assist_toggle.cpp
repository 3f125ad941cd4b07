#include "game/screens/assist_toggle.h"

#include "engine/core/schema_codecs.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_text.h"
#include "game/frame/progress_keys.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(AssistToggle)

void AssistToggle::describe(Schema<AssistToggle>& s) {
    s.field("label", &AssistToggle::label)
        .op("Toggle", &AssistToggle::Toggle)
        .op("LanguageChanged", &AssistToggle::show);
}

void AssistToggle::on_enable() {
    show();
}

void AssistToggle::Toggle() {
    ProgressStore& store = world().store();
    // Any stored value other than 1 counts as off and turns to 1.
    store.set(keys::Assist, store.get(keys::Assist) == 1 ? 0 : 1);
    show();
}

void AssistToggle::show() {
    if (UiLabel* l = label.get())
        l->text = world().store().get(keys::Assist) == 1 ? tr(world(), "assist_on")
                                                         : tr(world(), "assist_off");
}

}  // namespace recess
