#pragma once
// Routes pointer and touch presses to the UI, and keeps the selected element.
//
// A press goes to the top-most element under the point that catches the pointer (a picture
// or label with pointer_target, or a selectable; active, enabled, in drawing order), then up
// to the nearest object with a UiPointerHandler component. That object gets the drags and
// the release of the press wherever the pointer goes. Touches and the mouse both count; each
// finger is a pointer of its own.
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/service.h"
#include "engine/input/key.h"
#include "engine/ui/ui_handlers.h"
#include "engine/ui/ui_layout.h"

namespace recess {

class World;
class Entity;

class UiEventService : public Service {
  public:
    explicit UiEventService(World& world);

    // Keys that submit the selected element. With navigate_with_keys the arrows and the d-pad
    // move the selection; off by default, since the game's menus do their own moving.
    std::vector<Key> submit_keys{Key::Return, Key::KeypadEnter, Key::PadA};
    bool navigate_with_keys = false;

    // The screen in pixels; the draw list sets it each time the UI is drawn.
    void set_screen_size(Vec2 pixels) { screen_ = pixels; }
    Vec2 screen_size() const { return screen_; }

    // The same path the input takes, for bots and tests. `pointer` is a finger id or -1.
    void pointer_down(int pointer, Vec2 at);
    void pointer_move(int pointer, Vec2 at);
    void pointer_up(int pointer, Vec2 at);
    Entity* element_at(Vec2 at);   // the top-most element that catches the pointer there
    Entity* receiver_at(Vec2 at);  // where a press there goes
    Entity* pressed(int pointer) const;

    // The selected element; null once it is removed or switched off.
    Entity* selected() const;
    void set_selected(Entity* e);
    // A selected slider takes the directions along it; otherwise the selection moves. False
    // when neither happened (no neighbour that way).
    bool move_selection(UiDirection d);
    bool slide_selected(UiDirection d);  // only the slider's part: true when it took `d`
    bool submit();                       // false when nothing took it
    // Something drawn over the element's middle takes a tap there (a lock over an entry).
    bool covered(Entity& e);
    // An element drawn after everything else of its canvas, whatever lies over it in the
    // hierarchy (the selection frame, so a lock over the selected entry does not hide it); null
    // for none. Drawing only: what catches the pointer is unchanged.
    void set_drawn_on_top(Entity* e) { drawn_on_top_ = e; }
    Entity* drawn_on_top() const;

    // Panels over the screens (an ad, a consent panel, an editor) stack up: the topmost one that
    // is shown owns the keys, the pad, the pointer and the selection, and the screens behind
    // take nothing. Selecting anything outside it is kept for later: when it goes, what was
    // asked for last, or what was selected when it came, is selected again. A panel hidden
    // with its screen stays in the stack and owns the input again once it shows.
    void push_modal(Entity* e);            // on top; one already in the stack moves up
    void pop_modal(Entity* e);             // wherever it is in the stack
    Entity* modal() const;                 // the topmost shown, or null
    bool in_modal(const Entity& e) const;  // e may take input: no modal, or inside the topmost
    // One modal of its own for a caller that keeps no handle on the stack: null clears it.
    void set_modal(Entity* e);
    // The first element inside `root` (or anywhere) that may take the selection, in drawing
    // order; null when there is none.
    Entity* first_selectable(const Entity* root);

    // The layout routing works on; rebuilt for each call from outside the frame's routing.
    const std::vector<UiNode>& layout();

    void on_input(World& world) override;
    void on_scene_unloaded(World& world) override;

  private:
    struct Press {
        int pointer;
        EntityRef target;
        Vec2 last;
    };
    enum class Notice { Down, Drag, Up };
    void fresh_outside_batch();
    Entity* receiver_of(Entity* hit) const;
    void deliver(Entity& target, Notice n, int pointer, Vec2 at, Vec2 delta, bool inside);

    World& world_;
    Vec2 screen_;
    std::vector<UiNode> layout_;
    bool layout_fresh_ = false;
    bool in_batch_ = false;
    std::vector<Press> presses_;
    struct Modal {
        EntityRef panel;
        EntityRef behind;  // the selection for when it goes
    };
    Modal* top_modal();
    void restore_after(Modal gone);
    EntityRef selected_;
    std::vector<Modal> modals_;
    EntityRef own_modal_;  // the one set_modal keeps
    EntityRef drawn_on_top_;
    EntityRef last_top_;  // the topmost shown last frame
    Vec2 mouse_{};
    uint64_t consumed_frame_ = 0;
};

}  // namespace recess
