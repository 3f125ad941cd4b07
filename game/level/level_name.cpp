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
    if (num < 1) {
        num = 1;
        store.set(keys::Num, 1);
    }
    if (UiLabel* label = text.get())
        label->text = tr(world(), "level_n", {{"n", std::to_string(num)}});
}

}  // namespace recess
