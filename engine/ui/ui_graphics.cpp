/*
 * Describes the serialised fields of labels, pictures and their shared base. UiLabel and UiPicture
 * list just the fields they add, while color and pointer_target are described once in UiGraphic,
 * so a new shared field belongs there.
 */
#include "engine/ui/ui_graphics.h"

#include "engine/core/schema_codecs.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UiGraphic)
RECESS_DEFINE_BEHAVIOUR(UiLabel)
RECESS_DEFINE_BEHAVIOUR(UiPicture)

void UiGraphic::describe(Schema<UiGraphic>& s) {
    s.field("color", &UiGraphic::color).field("pointer_target", &UiGraphic::pointer_target);
}

void UiLabel::describe(Schema<UiLabel>& s) {
    s.field("text", &UiLabel::text)
        .field("font_size", &UiLabel::font_size)
        .field("align", &UiLabel::align);
}

void UiPicture::describe(Schema<UiPicture>& s) {
    s.field("picture", &UiPicture::picture)
        .field("shape", &UiPicture::shape)
        .field("ring_thickness", &UiPicture::ring_thickness);
}

}  // namespace recess
