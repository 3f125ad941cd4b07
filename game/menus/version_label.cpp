/*
 * Writes the build's version into the label on the same entity when it awakes; without a label
 * there it does nothing.
 */
#include "game/menus/version_label.h"

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui_graphics.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(VersionLabel)

std::string version_text() {
    return std::string("v") + RECESS_VERSION;
}

void VersionLabel::describe(Schema<VersionLabel>&) {}

void VersionLabel::awake() {
    if (UiLabel* label = entity().get<UiLabel>()) label->text = version_text();
}

}  // namespace recess
