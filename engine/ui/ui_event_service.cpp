/*
 * Turns the frame's input events into pointer, selection and submit notices for components.
 * on_input feeds pointer_down, pointer_move and pointer_up; a press finds its receiver through the
 * layout, is remembered in presses_, and later moves and releases go to that same receiver through
 * deliver. All selection changes that send notices pass through set_selected, which also holds
 * back requests from outside a modal. Handlers may change the scene at each notice, so targets are
 * kept as references and the cached layout is dropped after each delivery.
 */
#include "engine/ui/ui_event_service.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/input_service.h"
#include "engine/ui/ui_component.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_selectable.h"

namespace recess {

UiEventService::UiEventService(World& world)
    : world_(world), screen_{world.project().reference_width, world.project().reference_height} {}

// The reference is to the shared layout_, which the next rebuild overwrites, and its nodes hold
// raw pointers, so use it before anything changes the scene.
const std::vector<UiNode>& UiEventService::layout() {
    fresh_outside_batch();
    if (!layout_fresh_) {
        build_ui_layout(world_, screen_, layout_);
        layout_fresh_ = true;
    }
    return layout_;
}

void UiEventService::fresh_outside_batch() {
    // Called from outside the frame, the scene may have changed since the last look.
    if (!in_batch_) layout_fresh_ = false;
}

namespace {

// Tests the point in the element's own units, so scaling is already accounted for. A selectable
// without a catching graphic uses its whole rectangle; a scale of zero on either axis catches
// nothing.
bool catches(const UiNode& n, Vec2 at) {
    const UiGraphic* graphic = n.catcher;
    if (!graphic && !n.selectable) return false;
    if (n.place.pixels.x == 0 || n.place.pixels.y == 0) return false;
    Vec2 p = n.place.to_local(at);
    const UiBox& box = n.place.local;
    if (!box.contains(p)) return false;
    auto* picture =
        graphic && ui_is<UiPicture>(*graphic) ? static_cast<const UiPicture*>(graphic) : nullptr;
    if (picture && picture->shape != UiShape::Rect) {
        Vec2 half = box.size() * 0.5f;
        Vec2 d = p - box.center();
        if (half.x <= 0 || half.y <= 0) return false;
        // For a 100x50 box, half is (50, 25): an offset of (40, 10) gives 0.64 + 0.16 = 0.8 and
        // hits, while (40, 20) gives 1.28 and misses although it lies in the box. A ring catches
        // in its hollow middle too.
        float ex = d.x / half.x, ey = d.y / half.y;
        return ex * ex + ey * ey <= 1;
    }
    return true;
}

bool takes_pointer(const Entity& e) {
    for (auto& c : e.components())
        if (c->is_active_and_enabled() && dynamic_cast<const UiPointerHandler*>(c.get()))
            return true;
    return false;
}

}  // namespace

Entity* UiEventService::element_at(Vec2 at) {
    const auto& nodes = layout();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (catches(*it, at)) return it->entity;
    return nullptr;
}

// Climbs parents only, so a top-most element with no handler above it still blocks whatever lies
// beneath: the press then has no receiver.
Entity* UiEventService::receiver_of(Entity* hit) const {
    for (Entity* e = hit; e; e = e->parent())
        if (takes_pointer(*e)) return e;
    return nullptr;
}

Entity* UiEventService::receiver_at(Vec2 at) {
    return receiver_of(element_at(at));
}

Entity* UiEventService::pressed(int pointer) const {
    for (const Press& p : presses_)
        if (p.pointer == pointer) return p.target.get();
    return nullptr;
}

void UiEventService::deliver(Entity& target, Notice n, int pointer, Vec2 at, Vec2 delta,
                             bool inside) {
    UiPointerEvent ev;
    ev.pointer = pointer;
    ev.position = at;
    ev.delta = delta;
    ev.inside = inside;
    UiPlacement place;
    // The placement is worked out afresh rather than taken from layout_, so it reflects what
    // earlier handlers moved. When it fails, has_local stays false and local and rect keep their
    // defaults.
    if (ui_placement(target, screen_, place) && place.pixels.x != 0 && place.pixels.y != 0) {
        ev.has_local = true;
        ev.local = place.to_local(at);
        ev.rect = place.local;
    }
    EntityId id = target.id();
    // A handler may remove components or the object; index and re-check as we go.
    for (size_t i = 0; world_.get(id) && i < target.components().size(); ++i) {
        Behaviour* c = target.components()[i].get();
        auto* h = dynamic_cast<UiPointerHandler*>(c);
        if (!h || !c->is_active_and_enabled()) continue;
        if (n == Notice::Down)
            h->on_pointer_down(ev);
        else if (n == Notice::Drag)
            h->on_drag(ev);
        else
            h->on_pointer_up(ev);
    }
    // Any handler may have moved, hidden or added elements, so the next hit test must rebuild,
    // even within a batch.
    layout_fresh_ = false;
}

void UiEventService::pointer_down(int pointer, Vec2 at) {
    fresh_outside_batch();
    if (std::any_of(presses_.begin(), presses_.end(),
                    [&](const Press& p) { return p.pointer == pointer; }))
        pointer_up(pointer, at);  // the release was lost; end that press first
    Entity* hit = element_at(at);
    Entity* target = receiver_of(hit);
    if (target) {
        // Recorded before the notice goes out, so pressed() already names the target inside
        // on_pointer_down.
        presses_.push_back({pointer, target->ref(), at});
        deliver(*target, Notice::Down, pointer, at, {}, true);
    }
    // Pressing selects what was pressed, or clears the selection when it cannot be selected.
    Entity* still = target ? world_.get(target->id()) : nullptr;
    auto* s = still ? ui_component<UiSelectable>(*still) : nullptr;
    set_selected(s && s->usable() ? still : nullptr);
}

void UiEventService::pointer_move(int pointer, Vec2 at) {
    fresh_outside_batch();
    auto it = std::find_if(presses_.begin(), presses_.end(),
                           [&](const Press& p) { return p.pointer == pointer; });
    if (it == presses_.end()) return;
    Vec2 delta = at - it->last;
    if (delta == Vec2{}) return;
    // Stored before delivery, so each delta starts at the previous notice: a press at (10, 10)
    // moved to (14, 10) gives (4, 0), and a release at (14, 12) then gives (0, 2). The iterator is
    // not used after deliver, where a handler could change presses_.
    it->last = at;
    Entity* target = it->target.get();
    if (!target) return;
    Entity* hit = element_at(at);
    // A child such as a button's label may be the top-most hit, and it still counts as being over
    // the target.
    bool inside = hit && (hit == target || hit->is_descendant_of(*target));
    deliver(*target, Notice::Drag, pointer, at, delta, inside);
}

void UiEventService::pointer_up(int pointer, Vec2 at) {
    fresh_outside_batch();
    auto it = std::find_if(presses_.begin(), presses_.end(),
                           [&](const Press& p) { return p.pointer == pointer; });
    if (it == presses_.end()) return;
    // Copied and erased before the notice, so pressed() is null inside on_pointer_up and a new
    // press begun there is not erased by this one.
    Press press = *it;
    presses_.erase(it);
    Entity* target = press.target.get();
    if (!target) return;
    Entity* hit = element_at(at);
    bool inside = hit && (hit == target || hit->is_descendant_of(*target));
    deliver(*target, Notice::Up, pointer, at, at - press.last, inside);
}

Entity* UiEventService::selected() const {
    Entity* e = selected_.get();
    return e && e->active_in_hierarchy() ? e : nullptr;
}

namespace {

template <class F>
void each_select_handler(World& world, Entity& e, F f) {
    EntityId id = e.id();
    for (size_t i = 0; world.get(id) && i < e.components().size(); ++i) {
        Behaviour* c = e.components()[i].get();
        if (auto* h = dynamic_cast<UiSelectHandler*>(c); h && c->is_active_and_enabled()) f(*h);
    }
}

}  // namespace

Entity* UiEventService::modal() const {
    Entity* m = modal_.get();
    return m && m->active_in_hierarchy() ? m : nullptr;
}

void UiEventService::set_modal(Entity* e) {
    if (e) {
        // A modal replacing one that is still up keeps the first saved selection. With A selected,
        // modal M saves A; a request for B outside M replaces it, and clearing M selects B.
        if (!modal()) behind_modal_ = selected_;
        modal_ = e->ref();
        if (Entity* cur = selected_.get(); cur && cur != e && !cur->is_descendant_of(*e))
            set_selected(nullptr);
        return;
    }
    // Cleared before the call to set_selected below, which would otherwise store the selection
    // again instead of applying it.
    modal_ = {};
    Entity* back = behind_modal_.get();
    behind_modal_ = {};
    if (back && back->active_in_hierarchy()) set_selected(back);
}

void UiEventService::set_selected(Entity* e) {
    if (Entity* m = modal(); m && e && e != m && !e->is_descendant_of(*m)) {
        behind_modal_ = e->ref();
        return;
    }
    Entity* old = selected_.get();
    // Selecting the same element again sends no notices.
    if (old == e) return;
    // Changed before either notice, so selected() gives the new element inside on_deselect.
    selected_ = e ? e->ref() : EntityRef();
    if (old) each_select_handler(world_, *old, [](UiSelectHandler& h) { h.on_deselect(); });
    // A deselect handler may have selected something else already.
    if (e && selected_.get() == e)
        each_select_handler(world_, *e, [](UiSelectHandler& h) { h.on_select(); });
}

bool UiEventService::move_selection(UiDirection d) {
    Entity* cur = selected();
    auto* s = cur ? ui_component<UiSelectable>(*cur) : nullptr;
    UiSelectable* next = s ? s->neighbour(d) : nullptr;
    if (!next) return false;
    set_selected(&next->entity());
    return true;
}

// Returns true once an enabled UiSelectHandler has been called, even if its on_submit is the empty
// default. An unusable selectable stops the submit before any handler on the object is called.
bool UiEventService::submit() {
    Entity* cur = selected();
    if (!cur) return false;
    if (auto* s = ui_component<UiSelectable>(*cur); s && !s->usable()) return false;
    bool taken = false;
    each_select_handler(world_, *cur, [&](UiSelectHandler& h) {
        taken = true;
        h.on_submit();
    });
    return taken;
}

void UiEventService::on_input(World& world) {
    // Drops the selection without on_deselect; switching the object on again later does not bring
    // it back.
    if (selected_.get() && !selected()) selected_ = {};  // removed or switched off
    const InputService* in = world.service<InputService>();
    // Guards against handling the same events twice when this runs again before the input service
    // has a new frame.
    if (!in || in->events_frame() == consumed_frame_) return;
    consumed_frame_ = in->events_frame();
    // Within the batch the layout is shared between events and rebuilt only after a delivery. Two
    // touches that reach no handler cost one build between them.
    in_batch_ = true;
    layout_fresh_ = false;
    for (const InputEvent& e : in->events()) {
        switch (e.kind) {
            case InputEvent::Kind::Touch:
                if (e.phase == TouchPhase::Began)
                    pointer_down(e.touch, e.position);
                else if (e.phase == TouchPhase::Ended)
                    pointer_up(e.touch, e.position);
                else
                    pointer_move(e.touch, e.position);
                break;
            case InputEvent::Kind::MouseMove:
                mouse_ = e.position;
                pointer_move(-1, mouse_);
                break;
            case InputEvent::Kind::Key:
                if (e.key == Key::MouseLeft) {
                    // The mouse button uses the position from the last MouseMove, so the order of
                    // events within the frame matters.
                    if (e.down)
                        pointer_down(-1, mouse_);
                    else
                        pointer_up(-1, mouse_);
                } else if (e.down) {
                    // Submit keys are checked first, so an arrow key listed in submit_keys submits
                    // and does not navigate.
                    if (std::find(submit_keys.begin(), submit_keys.end(), e.key) !=
                        submit_keys.end())
                        submit();
                    else if (navigate_with_keys) {
                        if (e.key == Key::Up || e.key == Key::PadUp)
                            move_selection(UiDirection::Up);
                        if (e.key == Key::Down || e.key == Key::PadDown)
                            move_selection(UiDirection::Down);
                        if (e.key == Key::Left || e.key == Key::PadLeft)
                            move_selection(UiDirection::Left);
                        if (e.key == Key::Right || e.key == Key::PadRight)
                            move_selection(UiDirection::Right);
                    }
                }
                break;
            case InputEvent::Kind::PadAxis:
                break;
        }
    }
    in_batch_ = false;
}

// Presses end here without on_pointer_up. The layout is emptied as well, because its nodes point
// straight at entities and components.
void UiEventService::on_scene_unloaded(World&) {
    presses_.clear();
    selected_ = {};
    behind_modal_ = {};
    layout_.clear();
    layout_fresh_ = false;
}

}  // namespace recess
