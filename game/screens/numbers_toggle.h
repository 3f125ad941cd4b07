#pragma once
// The settings screen's switch for the floating damage numbers: flips "HideNumbers" in the
// progress store (shown unless turned off) and says which way it stands.
#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;

class DamageNumbersToggle : public Behaviour {
    RECESS_BEHAVIOUR(DamageNumbersToggle, Behaviour)
  public:
    ComponentRef<UiLabel> label;  // "NUMBERS: ON" or "NUMBERS: OFF"

    static void describe(Schema<DamageNumbersToggle>& s);
    void on_enable() override;
    void Toggle();

  private:
    void show();
};

}  // namespace recess
