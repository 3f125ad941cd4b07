#pragma once
// The base of elements that can be selected and navigated between (buttons, sliders, scroll
// bars): interactable flag, neighbours, and the tint of their graphic by state.
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_handlers.h"

namespace recess {

class UiSelectable : public Behaviour, public UiPointerHandler, public UiSelectHandler {
    RECESS_BEHAVIOUR(UiSelectable, Behaviour)
  public:
    bool interactable = true;
    Color normal_color{1, 1, 1, 1};
    Color pressed_color{0.78f, 0.78f, 0.78f, 1};
    Color selected_color{0.96f, 0.96f, 0.96f, 1};
    Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};
    // Neighbours; an empty one is found by position when automatic_navigation is on.
    EntityRef select_on_up;
    EntityRef select_on_down;
    EntityRef select_on_left;
    EntityRef select_on_right;
    bool automatic_navigation = true;
    // Off for what only a deliberate tap should take (a banner): keys, pads and the search
    // for a neighbour pass it by, and a press does not leave the selection on it.
    bool navigable = true;
    ComponentRef<UiGraphic> target_graphic;  // tinted by state; empty: this object's own
    static void describe(Schema<UiSelectable>& s);

    // Visible, enabled and interactable: may be selected, pressed or navigated to.
    bool usable() const { return interactable && is_active_and_enabled(); }
    bool pressed() const { return presses_ > 0; }
    bool selected() const;
    Color tint() const { return tint(selected()); }
    Color tint(bool is_selected) const;
    UiGraphic* graphic() const;
    // The element that a move in `d` selects, or null.
    UiSelectable* neighbour(UiDirection d) const;

    void on_pointer_down(const UiPointerEvent& e) override;
    void on_pointer_up(const UiPointerEvent& e) override;
    void on_disable() override { presses_ = 0; }

  protected:
    UiSelectable() = default;

  private:
    int presses_ = 0;
};

}  // namespace recess
