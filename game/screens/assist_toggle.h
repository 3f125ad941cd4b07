#pragma once
// The settings screen's switch for the easier game: flips "Assist" in the progress store (off
// unless chosen) and says which way it stands. What the easier game changes lives with the
// enemies.
#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;

class AssistToggle : public Behaviour {
    RECESS_BEHAVIOUR(AssistToggle, Behaviour)
  public:
    ComponentRef<UiLabel> label;  // "ASSIST: ON" or "ASSIST: OFF"

    static void describe(Schema<AssistToggle>& s);
    void on_enable() override;
    void Toggle();

  private:
    void show();
};

}  // namespace recess
