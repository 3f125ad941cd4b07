/*
 * Ties a panel's place in the modal stack to its enabled state: enabling pushes its entity on top,
 * disabling takes it out, and without the event service both do nothing.
 */
#include "engine/ui/ui_modal_panel.h"

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/ui/ui_event_service.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UiModalPanel)

void UiModalPanel::describe(Schema<UiModalPanel>&) {}

void UiModalPanel::on_enable() {
    if (UiEventService* ui = world().service<UiEventService>()) ui->push_modal(&entity());
}

void UiModalPanel::on_disable() {
    if (UiEventService* ui = world().service<UiEventService>()) ui->pop_modal(&entity());
}

}  // namespace recess
