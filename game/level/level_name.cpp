/*
 * Keeps a label showing the stored level number, rewriting it when the number, the language, the
 * label or its text has changed.
 */
#include "game/level/level_name.h"

#include <string>

#include "engine/core/schema_codecs.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_text.h"
#include "game/frame/progress_keys.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(LevelName)

void LevelName::describe(Schema<LevelName>& s) {
    s.field("text", &LevelName::text);
}

void LevelName::on_enable() {
    if (looked_up_) return;
    looked_up_ = true;
    if (!text) text = entity().get<UiLabel>();
}

void LevelName::update() {
    ProgressStore& store = world().store();
    int num = store.get(keys::Num);
    // A stored 0 or -3 becomes 1 and is written back, even with no label to show it.
    if (num < 1) {
        num = 1;
        store.set(keys::Num, 1);
    }
    UiLabel* label = text.get();
    if (!label) return;
    const UiText* t = ui_text(world());
    const uint64_t generation = t ? t->generation() : 0;
    // The same number in the same language on a label nothing else has written since.
    if (label == shown_label_ && num == shown_num_ && generation == shown_generation_ &&
        label->text == shown_text_)
        return;
    label->text = tr(world(), "level_n", {{"n", std::to_string(num)}});
    shown_label_ = label;
    shown_num_ = num;
    shown_generation_ = generation;
    // Kept so that a label overwritten elsewhere fails the comparison next frame and gets its
    // level text back.
    shown_text_ = label->text;
}

}  // namespace recess
