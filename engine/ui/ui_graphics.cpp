#include "engine/ui/ui_graphics.h"

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/ui/ui_text.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UiGraphic)
RECESS_DEFINE_BEHAVIOUR(UiLabel)
RECESS_DEFINE_BEHAVIOUR(UiPicture)

void UiGraphic::describe(Schema<UiGraphic>& s) {
    s.field("color", &UiGraphic::color).field("pointer_target", &UiGraphic::pointer_target);
}

void UiLabel::describe(Schema<UiLabel>& s) {
    s.field("key", &UiLabel::key)
        .field("args", &UiLabel::args)
        .field("text", &UiLabel::text)
        .field("font_size", &UiLabel::font_size)
        .field("align", &UiLabel::align);
}

// Enabled (and at creation, which enables it) a keyed label reads the current language; a
// switch of language while it is live sets it again.
void UiLabel::on_enable() {
    if (key.empty()) return;
    if (UiText* t = ui_text(world()))
        t->apply(*this);
    else
        text = key;
}

void UiPicture::describe(Schema<UiPicture>& s) {
    s.field("picture", &UiPicture::picture)
        .field("shape", &UiPicture::shape)
        .field("ring_thickness", &UiPicture::ring_thickness);
}

}  // namespace recess
