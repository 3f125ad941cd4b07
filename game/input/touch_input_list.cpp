#include "game/input/touch_input_list.h"

#include <vector>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/ui/ui.h"
#include "game/input/input_manager.h"
#include "game/input/touch_sprite_fade.h"

namespace recess {

namespace {
// Icon pictures are content resources named this followed by the action.
constexpr const char* kIconPrefix = "Icons/Icon";
// Side of an icon when the strip has no height to go by.
constexpr float kFallbackIconSize = 64;
}  // namespace

RECESS_DEFINE_BEHAVIOUR(UIInputList)

void UIInputList::describe(Schema<UIInputList>& s) {
    s.field("maxIconCount", &UIInputList::maxIconCount);
}

void UIInputList::on_enable() {
    actions_ = InputManager::onInputEvent(world()).subscribe(
        [this](const std::string& action, BUTTONSTATE state) { on_action(action, state); });
}

void UIInputList::on_disable() {
    actions_.reset();
}

void UIInputList::on_action(const std::string& action, BUTTONSTATE state) {
    if (state != BUTTONSTATE::PRESS) return;
    // Actions are names from scene data; Resources refuses any that would leave content/.
    std::string name = kIconPrefix + action;
    if (!world().resources().picture(name)) return;
    AddIcon(action, ResourceRef{name});
}

void UIInputList::AddIcon(const std::string& iconName, const ResourceRef& iconSprite) {
    World& w = world();
    std::vector<Entity*> older = entity().children();
    Entity& icon = w.create(iconName, &entity());
    icon.set_local_scale({1, 1, 1});
    auto& rect = icon.add<UiRect>();
    rect.anchor_min = rect.anchor_max = {0, 0.5f};
    rect.pivot = {0, 0.5f};
    auto& picture = icon.add<UiPicture>();
    picture.picture = iconSprite;
    picture.pointer_target = false;  // the trail lies over the play area
    icon.add<UISpriteFade>().image = &picture;
    w.activate_new(icon);
    // Children only ever join at the end: move the older ones behind the new icon.
    for (Entity* c : older) {
        c->set_parent(nullptr, false);
        c->set_parent(&entity(), false);
    }
    int keep = maxIconCount > 0 ? maxIconCount : 0;
    if (entity().child_count() > static_cast<size_t>(keep))
        if (Entity* oldest = entity().child(static_cast<size_t>(keep))) w.remove(*oldest);
    arrange();
}

void UIInputList::late_update() {
    arrange();
}

// Left to right from the strip's left edge, newest first, squares as tall as the strip.
void UIInputList::arrange() {
    float side = kFallbackIconSize;
    const UiEventService* ui = ui_events(world());
    Vec2 screen = ui ? ui->screen_size()
                     : Vec2{world().project().reference_width, world().project().reference_height};
    UiPlacement place;
    if (ui_placement(entity(), screen, place) && place.local.size().y > 0)
        side = place.local.size().y;
    float x = 0;
    for (Entity* c : entity().children()) {
        UiRect* r = c->removal_pending() ? nullptr : c->get<UiRect>();
        if (!r) continue;
        r->anchored_position = {x, 0};
        r->size_delta = {side, side};
        x += side;
    }
}

}  // namespace recess
