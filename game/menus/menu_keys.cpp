#include "game/menus/menu_keys.h"

#include "engine/core/schema_codecs.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_push_button.h"
#include "engine/ui/ui_rect.h"
#include "game/input/input_manager.h"
#include "game/screens/ui_button_events.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(MenuBack)
RECESS_DEFINE_BEHAVIOUR(SelectionFrame)
RECESS_DEFINE_BEHAVIOUR(MenuNavigator)

namespace {

struct BackTaken {
    uint64_t frame = ~uint64_t{0};
};

bool by_touch(const World& world) {
    const InputManager* input = world.find_first<InputManager>();
    return !input || input->inputType == INPUTTYPE::TOUCHSCREEN;
}

}  // namespace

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
    // Under an ad (or any panel) the screens behind take no keys.
    if (UiEventService* ui = ui_events(world()); ui && !ui->in_modal(*target)) return;
    // One press closes one panel: the screen a closed panel uncovers waits for the next.
    BackTaken& taken = world().global<BackTaken>();
    if (taken.frame == world().frame_count()) return;
    if (auto* button = target->get<UiPushButton>()) {
        taken.frame = world().frame_count();
        button->Press();
    }
}

void SelectionFrame::describe(Schema<SelectionFrame>& s) {
    s.field("frame", &SelectionFrame::frame).field("margin", &SelectionFrame::margin);
}

void SelectionFrame::late_update() {
    Entity* f = frame.get();
    if (!f) return;
    if (!home_) home_ = f->parent();
    const InputManager* input = world().find_first<InputManager>();
    const bool by_touch = !input || input->inputType == INPUTTYPE::TOUCHSCREEN;
    Entity* selected = by_touch ? nullptr : ui_selected(world());
    if (selected && !selected->get<UiRect>()) selected = nullptr;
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
            rect->size_delta = {2 * margin, 2 * margin};
        }
    }
    for (Entity* bar : f->children()) bar->set_active(selected != nullptr);
    // Over whatever covers the selected entry (a locked card's cover), never under it.
    if (UiEventService* ui = ui_events(world())) ui->set_drawn_on_top(selected ? f : nullptr);
}

// ---- MenuNavigator ----

void MenuNavigator::describe(Schema<MenuNavigator>& s) {
    s.field("stickStep", &MenuNavigator::stickStep);
}

void MenuNavigator::on_enable() {
    actions_ = InputManager::onInputEvent(world()).subscribe(
        [this](const std::string& action, BUTTONSTATE state) {
            UiDirection d;
            if (state != BUTTONSTATE::PRESS || !menu_direction(action, d)) return;
            // A menu button moves the selection itself.
            if (Entity* cur = ui_selected(world()))
                if (auto* own = cur->get<UIButtonEvents>(); own && own->is_active_and_enabled())
                    return;
            step(d);
        });
}

void MenuNavigator::on_disable() {
    actions_.reset();
}

void MenuNavigator::step(UiDirection d) {
    Entity* cur = ui_selected(world());
    menu_step(*this, cur ? cur->get<UiSelectable>() : nullptr, d);
}

void MenuNavigator::late_update() {
    if (!world().global<MenuOpen>().open) {
        stick_held_ = true;  // a stick still pushed from the fight moves nothing
        return;
    }
    UiEventService* ui = ui_events(world());
    if (!ui) return;
    // The stick steps once each time it is pushed out from the middle. Only the stick: the
    // d-pad's presses already step as direction actions, and a slider would take both.
    const InputState& in = Input(world()).state();
    const Vec2 stick{in.dead_zoned(PadAxis::LeftX), in.dead_zoned(PadAxis::LeftY)};
    const float push = std::max(std::abs(stick.x), std::abs(stick.y));
    if (push < stickStep * 0.5f) {
        stick_held_ = false;
    } else if (push >= stickStep && !stick_held_) {
        stick_held_ = true;
        if (std::abs(stick.x) >= std::abs(stick.y))
            step(stick.x < 0 ? UiDirection::Left : UiDirection::Right);
        else
            step(stick.y < 0 ? UiDirection::Down : UiDirection::Up);
    }
    // Every menu has a selected button for keys and pads, however it was opened: the one the
    // screen asks for, else the first the topmost panel or screen shows.
    if (by_touch(world()) || ui->selected()) return;
    Entity* pick = nullptr;
    for (UIButtonEvents* b : world().find_all<UIButtonEvents>())
        if (b->selectOnStart && b->is_active_and_enabled() && ui->in_modal(b->entity()))
            if (auto* s = b->entity().get<UiSelectable>(); s && s->usable() && s->navigable) {
                pick = &b->entity();
                break;
            }
    if (!pick) pick = ui->first_selectable(ui->modal());
    if (pick) ui->set_selected(pick);
}

}  // namespace recess
