/*
 * Tracks presses on a selectable element, picks its tint and works out which element a directional
 * move reaches. Pointer events change a press counter that tint reads, while the current selection
 * is held by the UI events service rather than here. A move first follows the linked neighbours,
 * then falls back to scoring the elements of the laid-out screen by position.
 */
#include "engine/ui/ui_selectable.h"

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui_component.h"
#include "engine/ui/ui_event_service.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_rect.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UiSelectable)

void UiSelectable::describe(Schema<UiSelectable>& s) {
    s.field("interactable", &UiSelectable::interactable)
        .field("normal_color", &UiSelectable::normal_color)
        .field("pressed_color", &UiSelectable::pressed_color)
        .field("selected_color", &UiSelectable::selected_color)
        .field("disabled_color", &UiSelectable::disabled_color)
        .field("select_on_up", &UiSelectable::select_on_up)
        .field("select_on_down", &UiSelectable::select_on_down)
        .field("select_on_left", &UiSelectable::select_on_left)
        .field("select_on_right", &UiSelectable::select_on_right)
        .field("automatic_navigation", &UiSelectable::automatic_navigation)
        .field("navigable", &UiSelectable::navigable)
        .field("target_graphic", &UiSelectable::target_graphic);
}

bool UiSelectable::selected() const {
    const UiEventService* ui = world().service<UiEventService>();
    return ui && ui->selected() == &entity();
}

Color UiSelectable::tint(bool is_selected) const {
    // The order is the priority: an element switched off in the middle of a press shows as
    // disabled, and a pressed one that is also selected shows as pressed.
    if (!interactable) return disabled_color;
    if (pressed()) return pressed_color;
    if (is_selected) return selected_color;
    return normal_color;
}

UiGraphic* UiSelectable::graphic() const {
    if (UiGraphic* g = target_graphic.get()) return g;
    return ui_component<UiGraphic>(entity());
}

void UiSelectable::on_pointer_down(const UiPointerEvent&) {
    // A count rather than a flag, so with two pointers down the element stays pressed until both
    // are lifted.
    if (interactable) ++presses_;
}

void UiSelectable::on_pointer_up(const UiPointerEvent&) {
    // The guard covers an up whose down was not counted, because the element was not interactable
    // then or on_disable has reset the count since.
    if (presses_ > 0) --presses_;
}

namespace {

const EntityRef& explicit_neighbour(const UiSelectable& s, UiDirection d) {
    switch (d) {
        case UiDirection::Up:
            return s.select_on_up;
        case UiDirection::Down:
            return s.select_on_down;
        case UiDirection::Left:
            return s.select_on_left;
        case UiDirection::Right:
            return s.select_on_right;
    }
    return s.select_on_up;
}

Vec2 direction_vector(UiDirection d) {
    switch (d) {
        case UiDirection::Up:
            return {0, 1};
        case UiDirection::Down:
            return {0, -1};
        case UiDirection::Left:
            return {-1, 0};
        case UiDirection::Right:
            return {1, 0};
    }
    return {};
}

// An element's box on the screen, with y up so that Up is +y.
UiBox screen_box(const UiPlacement& p) {
    float x, y, w, h;
    p.screen_bounds(x, y, w, h);
    // Negating y swaps the edges: y = 10 with h = 20 becomes -30 to -10, so min stays below max.
    return {{x, -(y + h)}, {x + w, -y}};
}

}  // namespace

UiSelectable* UiSelectable::neighbour(UiDirection d) const {
    UiEventService* ui = world().service<UiEventService>();
    // Only what the topmost panel holds can take the selection while one is up.
    const Entity* modal = ui ? ui->modal() : nullptr;
    auto may_take = [&](const UiSelectable& s) {
        return s.usable() && s.navigable &&
               (!modal || &s.entity() == modal || s.entity().is_descendant_of(*modal));
    };
    // A hidden or switched-off neighbour passes the move on to its own neighbour that way.
    const UiSelectable* at = this;
    // The hop limit ends a ring of links between unusable elements that never comes back to this
    // one. Running out of hops, like a missing link, leads to the search by position.
    for (int hops = 0; hops < 32; ++hops) {
        Entity* e = explicit_neighbour(*at, d).get();
        auto* s = e ? ui_component<UiSelectable>(*e) : nullptr;
        if (!s || s == this) break;
        if (may_take(*s)) return s;
        at = s;
    }
    if (!automatic_navigation) return nullptr;
    Vec2 screen = ui ? ui->screen_size()
                     : Vec2{world().project().reference_width, world().project().reference_height};
    UiPlacement own_place;
    // Without a placement of its own there is no edge to measure from, so the search ends with no
    // neighbour.
    if (!ui_placement(entity(), screen, own_place)) return nullptr;
    UiBox own = screen_box(own_place);
    static thread_local std::vector<UiNode> scratch;
    const std::vector<UiNode>* nodes = &scratch;
    if (ui)
        nodes = &ui->layout();
    else
        build_ui_layout(world(), screen, scratch);
    Vec2 dir = direction_vector(d);
    // Measured from the middle of the edge that faces the direction, so an element beside
    // this one does not count as above it. The best candidate lies far along the direction
    // and close: the largest (projection on the direction) / distance².
    Vec2 half = own.size() * 0.5f;
    Vec2 from = own.center() + Vec2{dir.x * half.x, dir.y * half.y};
    UiSelectable* best = nullptr;
    float best_score = 0;
    for (const UiNode& n : *nodes) {
        UiSelectable* s = n.selectable;
        if (!s || s == this || !may_take(*s)) continue;
        Vec2 delta = screen_box(n.place).center() - from;
        float along = delta.x * dir.x + delta.y * dir.y;
        // Drops what lies behind or level with the edge. It also keeps a zero delta from reaching
        // the division below.
        if (along <= 0) continue;
        // For Up, a centre at (0, 100) scores 100 / 10000 = 0.01 and one at (100, 100) scores 100
        // / 20000 = 0.005, so the one straight ahead wins. At (0, 50) the score is 0.02, so nearer
        // beats farther.
        float score = along / (delta.x * delta.x + delta.y * delta.y);
        if (score > best_score) {
            best_score = score;
            best = s;
        }
    }
    return best;
}

}  // namespace recess
