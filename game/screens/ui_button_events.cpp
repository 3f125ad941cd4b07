#include "game/screens/ui_button_events.h"

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui.h"
#include "game/frame/audio_player.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UIButtonEvents)

namespace {
// A select right after the menu opened is the menu's own doing, not the player's.
constexpr double kSelectSoundAfter = 0.1;
}  // namespace

void UIButtonEvents::describe(Schema<UIButtonEvents>& s) {
    s.field("selectOnStart", &UIButtonEvents::selectOnStart)
        .field("SFXOnButtonPress", &UIButtonEvents::SFXOnButtonPress)
        .field("SFXOnButtonSelect", &UIButtonEvents::SFXOnButtonSelect)
        .field("inputManager", &UIButtonEvents::inputManager)
        .field("menuOpenTime", &UIButtonEvents::menuOpenTime);
}

void UIButtonEvents::on_enable() {
    // Stamped before the selection is taken below: on_select measures from here, so a select 0.05
    // s after opening is silent and one at 0.2 s is heard.
    menuOpenTime = static_cast<float>(world().time());
    actions_ = InputManager::onInputEvent(world()).subscribe(
        [this](const std::string& action, BUTTONSTATE state) { on_action(action, state); });
    if (!inputManager) inputManager = world().find_first<InputManager>();
    if (selectOnStart) ui_set_selected(world(), &entity());
}

void UIButtonEvents::on_disable() {
    actions_.reset();
}

void UIButtonEvents::update() {
    const InputManager* input = inputManager.get();
    if (input && input->inputType == INPUTTYPE::TOUCHSCREEN) return;
    // Takes the selection back only when nothing holds it, so another selected button keeps it.
    if (selectOnStart && !ui_selected(world())) ui_set_selected(world(), &entity());
}

void UIButtonEvents::on_action(const std::string& action, BUTTONSTATE state) {
    UiDirection d;
    if (state != BUTTONSTATE::PRESS || ui_selected(world()) != &entity() ||
        !menu_direction(action, d))
        return;
    menu_step(*this, entity().get<UiSelectable>(), d);
}

void menu_step(Behaviour& owner, const UiSelectable* from, UiDirection d) {
    // A selected slider takes the directions along it; the others move to a neighbour.
    if (UiEventService* ui = ui_events(owner.world()); ui && ui->slide_selected(d)) return;
    UiSelectable* next = from ? from->neighbour(d) : nullptr;
    if (next) owner.start_routine(select_next_frame(owner.world(), &next->entity()));
}

bool menu_direction(const std::string& action, UiDirection& d) {
    if (action == actions::Up)
        d = UiDirection::Up;
    else if (action == actions::Down)
        d = UiDirection::Down;
    else if (action == actions::Left)
        d = UiDirection::Left;
    else if (action == actions::Right)
        d = UiDirection::Right;
    else
        return false;
    return true;
}

Routine select_next_frame(World& world, EntityRef next) {
    co_await next_frame();
    if (Entity* e = next.get()) ui_set_selected(world, e);
}

void UIButtonEvents::on_select() {
    if (world().time() - menuOpenTime > kSelectSoundAfter)
        world().global<GlobalAudioPlayer>().PlaySFX(SFXOnButtonSelect);
}

void UIButtonEvents::on_submit() {
    world().global<GlobalAudioPlayer>().PlaySFX(SFXOnButtonPress);
}

void UIButtonEvents::on_pointer_up(const UiPointerEvent& e) {
    if (e.inside) world().global<GlobalAudioPlayer>().PlaySFX(SFXOnButtonPress);
}

}  // namespace recess
