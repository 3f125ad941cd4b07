#include "game/screens/language_toggle.h"

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_text.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(LanguageToggle)

void LanguageToggle::describe(Schema<LanguageToggle>& s) {
    s.field("label", &LanguageToggle::label)
        .op("Toggle", &LanguageToggle::Toggle)
        .op("LanguageChanged", &LanguageToggle::show);
}

void LanguageToggle::on_enable() {
    show();
}

void LanguageToggle::Toggle() {
    UiText* text = ui_text(world());
    if (!text) return;
    const std::string next = text->next_language(text->language());
    keep_language(world(), next);
    text->set_language(next);  // every live text follows, this row too
}

void LanguageToggle::show() {
    UiLabel* l = label.get();
    UiText* text = ui_text(world());
    if (!l || !text) return;
    const TextTable* table = text->table(text->language());
    l->text = text->format("language_row", {{"language", table ? table->name : text->language()}});
}

}  // namespace recess
