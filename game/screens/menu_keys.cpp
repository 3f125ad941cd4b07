/*
 * Lets a player work the menus without a pointer. One behaviour turns Escape and, by its flags,
 * two pad buttons into a press of a screen's back button; the other moves a frame onto the UI's
 * current selection. The frame is handled in late_update, so it follows selection changes made
 * during that frame's updates.
 */
#include "game/screens/menu_keys.h"

#include "engine/core/schema_codecs.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_push_button.h"
#include "engine/ui/ui_rect.h"
#include "game/input/input_manager.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(MenuBack)
RECESS_DEFINE_BEHAVIOUR(SelectionFrame)

void MenuBack::describe(Schema<MenuBack>& s) {
    s.field("back", &MenuBack::back)
        .field("padBBacks", &MenuBack::padBBacks)
        .field("startBacks", &MenuBack::startBacks);
}

void MenuBack::update() {
    const Input in(world());
    const bool asked = in.key_down(Key::Escape) || (startBacks && in.key_down(Key::PadStart)) ||
                       (padBBacks && in.key_down(Key::PadB));
    if (!asked) return;
    Entity* target = back.get();
    if (!target || !target->active_in_hierarchy()) return;
    // Under an ad (or any modal) the screens behind take no keys.
    if (Entity* modal = ui_modal(world()); modal && !target->is_descendant_of(*modal)) return;
    if (auto* button = target->get<UiPushButton>()) button->Press();
}

void SelectionFrame::describe(Schema<SelectionFrame>& s) {
    s.field("frame", &SelectionFrame::frame).field("margin", &SelectionFrame::margin);
}

void SelectionFrame::late_update() {
    Entity* f = frame.get();
    if (!f) return;
    // Remembered before the first set_parent below, as afterwards the frame's parent may be a
    // button.
    if (!home_) home_ = f->parent();
    const InputManager* input = world().find_first<InputManager>();
    const bool by_touch = !input || input->inputType == INPUTTYPE::TOUCHSCREEN;
    Entity* selected = by_touch ? nullptr : ui_selected(world());
    if (selected && !selected->get<UiRect>()) selected = nullptr;
    // An element that is gone makes get() null, the same as no selection; the id left in on_ still
    // tells the two apart and sends the frame home.
    if (selected != on_.get() || (!selected && on_.id().valid())) {
        // On the selected element the frame is drawn right over it and goes where it goes.
        Entity* to = selected ? selected : home_.get();
        if (to) f->set_parent(to, false);
        on_ = selected;
        if (auto* rect = f->get<UiRect>()) {
            rect->anchor_min = {0, 0};
            rect->anchor_max = {1, 1};
            rect->pivot = {0.5f, 0.5f};
            rect->anchored_position = {0, 0};
            // With the anchors at the target's corners this is extra size: a margin of 10 adds 20
            // to width and height, 10 on each side.
            rect->size_delta = {2 * margin, 2 * margin};
        }
    }
    for (Entity* bar : f->children()) bar->set_active(selected != nullptr);
}

}  // namespace recess
