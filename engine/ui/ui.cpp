/*
 * Registers the UI's component types and forwards selection and modal calls from game code to the
 * world's UI event service. The service is looked up again on each call, so no pointer to it is
 * held here.
 */
#include "engine/ui/ui.h"

#include "engine/core/schema.h"
#include "engine/core/world.h"

namespace recess {

void register_ui_types() {
    register_type<UiCanvas>();
    register_type<UiRect>();
    register_type<UiGraphic>();
    register_type<UiLabel>();
    register_type<UiPicture>();
    register_type<UiSelectable>();
    register_type<UiPushButton>();
    register_type<UiSlider>();
    register_type<UiScrollbar>();
    register_type<UiModalPanel>();
}

UiEventService* ui_events(const World& world) {
    return world.service<UiEventService>();
}

// Null means no service, nothing selected, or a selected object that is inactive in the hierarchy.
Entity* ui_selected(const World& world) {
    const UiEventService* ui = ui_events(world);
    return ui ? ui->selected() : nullptr;
}

void ui_set_selected(const World& world, Entity* e) {
    if (UiEventService* ui = ui_events(world)) ui->set_selected(e);
}

void ui_set_modal(const World& world, Entity* e) {
    if (UiEventService* ui = ui_events(world)) ui->set_modal(e);
}

Entity* ui_modal(const World& world) {
    const UiEventService* ui = ui_events(world);
    return ui ? ui->modal() : nullptr;
}

}  // namespace recess
