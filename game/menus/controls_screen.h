#pragma once
// The controls screen opened from the settings: the keys page and the pad page list every game
// action with what it is bound to; pressing a row and then a key (or pad button) binds it, the
// reset gives back the shipped controls, and the touch button opens the touch layout editor.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/resource_refs.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;
struct Bindings;

class UIControlsScreen : public Behaviour {
    RECESS_BEHAVIOUR(UIControlsScreen, Behaviour)
  public:
    ComponentRef<UiLabel> title;  // "KEYS" or "PAD"
    ComponentRef<UiLabel> hint;   // what to do now
    ComponentRef<UiLabel> hold;   // "HOLD TO REPEAT: ON" or "OFF"

    static void describe(Schema<UIControlsScreen>& s);
    void start() override;
    void update() override;

    // Button operations.
    void Keys();
    void Pad();
    void Reset();
    void ToggleHold();  // the assist that repeats a held punch or kick
    void Done();        // also Escape's: while a row waits for a key, it stops waiting instead

    void listen(int action);  // a row was pressed
    bool pad_page() const { return pad_; }
    int listening() const { return listening_; }
    // What the row of `action` shows on the current page.
    std::string binding_text(int action) const;

  private:
    void show();
    bool busy_this_frame() const;
    bool capture();  // binds the key pressed this frame to the row waiting for one

    bool pad_ = false;
    int listening_ = -1;
    uint64_t listen_frame_ = 0;  // the press that started listening binds nothing
    uint64_t bound_frame_ = 0;   // nor does the key just bound press a button too
};

// One action's row: its button starts listening; its label shows the binding.
class UIBindingRow : public Behaviour {
    RECESS_BEHAVIOUR(UIBindingRow, Behaviour)
  public:
    std::string action;
    ComponentRef<UiLabel> label;

    static void describe(Schema<UIBindingRow>& s);
    void Listen();
    void late_update() override;
};

// On the fight's screen: the bound pause key (or button) presses the pause button, as Escape
// and Start do.
class UIPauseKey : public Behaviour {
    RECESS_BEHAVIOUR(UIPauseKey, Behaviour)
  public:
    EntityRef pause;

    static void describe(Schema<UIPauseKey>& s);
    void update() override;
};

void register_controls_screen_types();

}  // namespace recess
