#pragma once
// The UI layer: canvases scaled from a reference resolution, rectangles, labels, pictures,
// sliders, scroll bars and buttons; pointer, touch and selection notices; the draw list.
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_event_service.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_handlers.h"
#include "engine/ui/ui_modal_panel.h"
#include "engine/ui/ui_push_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_render.h"
#include "engine/ui/ui_selectable.h"
#include "engine/ui/ui_slider.h"

namespace recess {

class World;

void register_ui_types();

// Guarded access for game code: null, or nothing done, without a UI events service.
UiEventService* ui_events(const World& world);
Entity* ui_selected(const World& world);
void ui_set_selected(const World& world, Entity* e);
void ui_set_modal(const World& world, Entity* e);  // null clears it
Entity* ui_modal(const World& world);

}  // namespace recess
