/*
 * Turns a frame's input events into pointer, selection and submit calls on UI objects. A press
 * hit-tests the cached layout, climbs to the nearest object with an active pointer handler and
 * stays with that target until release, while keys act on the selected object. Modal panels form a
 * stack, and the topmost active one confines presses, keys and selection to its own subtree.
 * Objects are kept as references and resolved again at each use, because handlers may remove them
 * or switch them off.
 */
#include "engine/ui/ui_event_service.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/input_service.h"
#include "engine/ui/ui_component.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_selectable.h"
#include "engine/ui/ui_slider.h"

namespace recess {

UiEventService::UiEventService(World& world)
    : world_(world), screen_{world.project().reference_width, world.project().reference_height} {}

const std::vector<UiNode>& UiEventService::layout() {
    fresh_outside_batch();
    if (!layout_fresh_) {
        build_ui_layout(world_, screen_, layout_);
        layout_fresh_ = true;
    }
    return layout_;
}

// Within a batch the events share one layout until deliver() marks it stale; outside a batch each
// query rebuilds it.
void UiEventService::fresh_outside_batch() {
    // Called from outside the frame, the scene may have changed since the last look.
    if (!in_batch_) layout_fresh_ = false;
}

namespace {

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
        // Dividing by the half sizes puts the ellipse's edge at 1. In a 200x100 box an offset of
        // (60, 30) gives 0.36 + 0.36 = 0.72 and hits, while (90, 40) gives 0.81 + 0.64 = 1.45 and
        // misses, though it is inside the box.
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

// Goes from the last node to the first, so where several overlap at the point the later one in the
// layout wins.
Entity* UiEventService::element_at(Vec2 at) {
    const auto& nodes = layout();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (catches(*it, at)) return it->entity;
    return nullptr;
}

// The search starts at the hit object itself, so a press on a plain label inside a button reaches
// the button.
Entity* UiEventService::receiver_of(Entity* hit) const {
    for (Entity* e = hit; e; e = e->parent())
        if (takes_pointer(*e)) return e;
    return nullptr;
}

Entity* UiEventService::receiver_at(Vec2 at) {
    return receiver_of(element_at(at));
}

// Null both when the pointer has no press and when the pressed object is gone.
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
    if (ui_placement(target, screen_, place) && place.pixels.x != 0 && place.pixels.y != 0) {
        ev.has_local = true;
        ev.local = place.to_local(at);
        ev.rect = place.local;
    }
    // Taken before the loop because a handler may destroy the target; the lookup by id then ends
    // the loop before `target` is read again.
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
    // Handlers may have moved or hidden elements, so the next hit test lays out again even in the
    // middle of a batch.
    layout_fresh_ = false;
}

void UiEventService::pointer_down(int pointer, Vec2 at) {
    fresh_outside_batch();
    if (std::any_of(presses_.begin(), presses_.end(),
                    [&](const Press& p) { return p.pointer == pointer; }))
        pointer_up(pointer, at);  // the release was lost; end that press first
    Entity* hit = element_at(at);
    Entity* target = receiver_of(hit);
    // Under a panel the screens behind take no press, and the selection stays in the panel.
    if (target && !in_modal(*target)) return;
    // With a panel up, a press on empty space is dropped too; without one it goes on and clears
    // the selection.
    if (!target && modal()) return;
    if (target) {
        // Recorded before the handlers run, so pressed() already gives the target during
        // on_pointer_down().
        presses_.push_back({pointer, target->ref(), at});
        deliver(*target, Notice::Down, pointer, at, {}, true);
    }
    // Pressing selects what was pressed, or clears the selection when it cannot be selected.
    Entity* still = target ? world_.get(target->id()) : nullptr;
    auto* s = still ? ui_component<UiSelectable>(*still) : nullptr;
    set_selected(s && s->usable() && s->navigable ? still : nullptr);
}

void UiEventService::pointer_move(int pointer, Vec2 at) {
    fresh_outside_batch();
    auto it = std::find_if(presses_.begin(), presses_.end(),
                           [&](const Press& p) { return p.pointer == pointer; });
    if (it == presses_.end()) return;
    Vec2 delta = at - it->last;
    if (delta == Vec2{}) return;
    // Stored before delivery, since a handler may change presses_ and invalidate `it`. Moves from
    // x = 10 to 14 to 20 give deltas of 4 and 6.
    it->last = at;
    Entity* target = it->target.get();
    if (!target) return;
    Entity* hit = element_at(at);
    // The drag goes to the pressed object wherever the pointer is; `inside` is false when
    // something outside its subtree is hit first, even over its own area.
    bool inside = hit && (hit == target || hit->is_descendant_of(*target));
    deliver(*target, Notice::Drag, pointer, at, delta, inside);
}

void UiEventService::pointer_up(int pointer, Vec2 at) {
    fresh_outside_batch();
    auto it = std::find_if(presses_.begin(), presses_.end(),
                           [&](const Press& p) { return p.pointer == pointer; });
    if (it == presses_.end()) return;
    // Copied and erased before delivery, so the up handler finds this pointer released and a
    // nested pointer_up() for it does nothing.
    Press press = *it;
    presses_.erase(it);
    Entity* target = press.target.get();
    if (!target) return;
    Entity* hit = element_at(at);
    bool inside = hit && (hit == target || hit->is_descendant_of(*target));
    deliver(*target, Notice::Up, pointer, at, at - press.last, inside);
}

Entity* UiEventService::drawn_on_top() const {
    return drawn_on_top_.get();
}

// An inactive selection reads as null here while selected_ still holds it, until on_input() drops
// it.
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

namespace {

bool inside(const Entity& e, const Entity& root) {
    return &e == &root || e.is_descendant_of(root);
}

}  // namespace

// Inactive panels stay in the stack and are skipped, so one switched on again takes effect at its
// old place. The result points into modals_ and holds only until that vector changes.
UiEventService::Modal* UiEventService::top_modal() {
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
        if (Entity* m = it->panel.get(); m && m->active_in_hierarchy()) return &*it;
    return nullptr;
}

Entity* UiEventService::modal() const {
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
        if (Entity* m = it->panel.get(); m && m->active_in_hierarchy()) return m;
    return nullptr;
}

bool UiEventService::in_modal(const Entity& e) const {
    const Entity* m = modal();
    return !m || inside(e, *m);
}

void UiEventService::push_modal(Entity* e) {
    if (!e) return;
    Modal entry{e->ref(), {}};
    for (auto it = modals_.begin(); it != modals_.end(); ++it)
        if (it->panel.get() == e) {
            // A panel pushed again moves to the top but keeps the selection it remembered the
            // first time.
            entry = *it;
            modals_.erase(it);
            break;
        }
    std::erase_if(modals_, [](const Modal& m) { return !m.panel.get(); });
    Entity* cur = selected_.get();
    // An inactive panel leaves the selection alone; on_input() takes it over once the panel
    // becomes active.
    const bool takes_over = e->active_in_hierarchy() && cur && !inside(*cur, *e);
    if (takes_over && !entry.behind.get()) entry.behind = selected_;
    // Pushed before the selection is cleared, so a deselect handler that selects something behind
    // the panel only updates the panel's `behind`.
    modals_.push_back(entry);
    if (takes_over) set_selected(nullptr);
    last_top_ = modal();
}

void UiEventService::pop_modal(Entity* e) {
    if (!e) return;
    const Entity* top = modal();
    for (auto it = modals_.begin(); it != modals_.end(); ++it)
        if (it->panel.get() == e) {
            Modal gone = *it;
            modals_.erase(it);
            // A panel removed from under an active one must not disturb the selection above it.
            // `!top` covers a panel that was switched off before it was popped.
            if (top == e || !top) restore_after(gone);
            break;
        }
    last_top_ = modal();
}

// The selection goes back to what the panel found, or to what was asked for meanwhile; one
// left inside a panel that is gone is dropped, so the screen's own default takes over.
void UiEventService::restore_after(Modal gone) {
    // The panel is already off the stack here, so in_modal() tests against the next active one
    // down.
    Entity* back = gone.behind.get();
    if (back && back->active_in_hierarchy() && in_modal(*back)) {
        set_selected(back);
        return;
    }
    if (Entity* cur = selected_.get(); cur && (!cur->active_in_hierarchy() || !in_modal(*cur)))
        set_selected(nullptr);
}

void UiEventService::set_modal(Entity* e) {
    if (e == own_modal_.get()) return;
    // Popping first can bring the earlier selection back, so the new panel remembers the object
    // behind both panels and not one inside the old panel.
    if (Entity* old = own_modal_.get()) pop_modal(old);
    own_modal_ = e ? e->ref() : EntityRef();
    push_modal(e);
}

// Follows layout order and stays inside the active modal; a null root searches the whole layout.
Entity* UiEventService::first_selectable(const Entity* root) {
    for (const UiNode& n : layout()) {
        const UiSelectable* s = n.selectable;
        if (!s || !s->usable() || !s->navigable || !in_modal(*n.entity)) continue;
        if (!root || inside(*n.entity, *root)) return n.entity;
    }
    return nullptr;
}

void UiEventService::set_selected(Entity* e) {
    // A request outside the top panel is kept for restore_after() to select when the panel goes.
    // Null passes through and clears the current selection.
    if (Modal* top = top_modal(); top && e && !inside(*e, *top->panel.get())) {
        top->behind = e->ref();
        return;
    }
    Entity* old = selected_.get();
    if (old == e) return;
    // Changed before any handler runs, so selected_ already holds the new object in on_deselect()
    // and a nested request for the same object returns at once.
    selected_ = e ? e->ref() : EntityRef();
    if (old) each_select_handler(world_, *old, [](UiSelectHandler& h) { h.on_deselect(); });
    // A deselect handler may have selected something else already.
    if (e && selected_.get() == e)
        each_select_handler(world_, *e, [](UiSelectHandler& h) { h.on_select(); });
}

bool UiEventService::slide_selected(UiDirection d) {
    Entity* cur = selected();
    auto* slider = cur && in_modal(*cur) ? ui_component<UiSlider>(*cur) : nullptr;
    return slider && slider->move(d);
}

bool UiEventService::move_selection(UiDirection d) {
    // A slider gets the direction first; when its move() returns false, the same key goes on to
    // look for a neighbour.
    if (slide_selected(d)) return true;
    Entity* cur = selected();
    auto* s = cur ? ui_component<UiSelectable>(*cur) : nullptr;
    UiSelectable* next = s ? s->neighbour(d) : nullptr;
    if (!next) return false;
    set_selected(&next->entity());
    return true;
}

// Judges by the centre point alone: covered means a press there would reach no handler, or one
// outside this object's subtree. Without a placement, or with the centre off the screen, the test
// can't be made and the answer is false: on an 800x600 screen a centre at x = 820 does not block
// submit().
bool UiEventService::covered(Entity& e) {
    UiPlacement place;
    if (!ui_placement(e, screen_, place) || place.pixels.x == 0 || place.pixels.y == 0)
        return false;
    const Vec2 at = place.to_screen(place.local.center());
    if (at.x < 0 || at.y < 0 || at.x > screen_.x || at.y > screen_.y) return false;
    Entity* r = receiver_at(at);
    return !r || !inside(*r, e);
}

bool UiEventService::submit() {
    Entity* cur = selected();
    if (!cur || !in_modal(*cur)) return false;
    // An object with no UiSelectable passes this check and can still be submitted through its
    // select handlers.
    if (auto* s = ui_component<UiSelectable>(*cur); s && !s->usable()) return false;
    // What a tap cannot reach a key cannot press: a lock drawn over an entry holds for all.
    if (covered(*cur)) return false;
    bool taken = false;
    each_select_handler(world_, *cur, [&](UiSelectHandler& h) {
        taken = true;
        h.on_submit();
    });
    return taken;
}

void UiEventService::on_input(World& world) {
    // Cleared directly, so no on_deselect() is sent.
    if (selected_.get() && !selected()) selected_ = {};  // removed or switched off
    // A panel that went with its screen, or came back with it.
    if (Entity* top = modal(); top != last_top_.get()) {
        last_top_ = top ? top->ref() : EntityRef();
        if (Entity* cur = selected_.get(); top && cur && !inside(*cur, *top)) {
            // Only an empty or vanished `behind` is filled, so a selection remembered earlier is
            // not overwritten.
            if (Modal* m = top_modal(); m && !m->behind.get()) m->behind = selected_;
            set_selected(nullptr);
        }
    }
    const InputService* in = world.service<InputService>();
    // Each input frame is handled once, however often this runs; the panel check above still runs
    // each time.
    if (!in || in->events_frame() == consumed_frame_) return;
    consumed_frame_ = in->events_frame();
    in_batch_ = true;
    // The scene may have changed since the last batch, so the first hit test starts from a new
    // layout.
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
                // The mouse is pointer -1, and its button uses the position kept from the last
                // MouseMove.
                if (e.key == Key::MouseLeft) {
                    if (e.down)
                        pointer_down(-1, mouse_);
                    else
                        pointer_up(-1, mouse_);
                } else if (e.down) {
                    // Submit keys are tested first, so a direction key listed among them submits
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

void UiEventService::on_scene_unloaded(World&) {
    // Presses and selection are dropped with no up or deselect notices.
    presses_.clear();
    selected_ = {};
    // Only a panel kept through the load (an ad) stays over the next scene.
    std::erase_if(modals_, [&](const Modal& m) { return m.panel.get() != own_modal_.get(); });
    for (Modal& m : modals_) m.behind = {};
    // Forgetting the top makes the next on_input() treat a kept, active panel as new and check the
    // selection against it.
    last_top_ = {};
    layout_.clear();
    layout_fresh_ = false;
}

}  // namespace recess
