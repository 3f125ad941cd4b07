#include "game/screens/numbers_toggle.h"

#include "engine/core/schema_codecs.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_text.h"
#include "game/frame/progress_keys.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(DamageNumbersToggle)

void DamageNumbersToggle::describe(Schema<DamageNumbersToggle>& s) {
    s.field("label", &DamageNumbersToggle::label)
        .op("Toggle", &DamageNumbersToggle::Toggle)
        .op("LanguageChanged", &DamageNumbersToggle::show);
}

void DamageNumbersToggle::on_enable() {
    show();
}

void DamageNumbersToggle::Toggle() {
    ProgressStore& store = world().store();
    store.set(keys::HideNumbers, store.get(keys::HideNumbers) == 1 ? 0 : 1);
    show();
}

void DamageNumbersToggle::show() {
    if (UiLabel* l = label.get())
        l->text = world().store().get(keys::HideNumbers) == 1 ? tr(world(), "numbers_off")
                                                              : tr(world(), "numbers_on");
}

}  // namespace recess
