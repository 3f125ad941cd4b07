#pragma once
// The settings screen's switch for the phone's buzz on blows: flips "VibrationOff" in the
// progress store (the buzz is on unless turned off) and says which way it stands.
#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;

class VibrationToggle : public Behaviour {
    RECESS_BEHAVIOUR(VibrationToggle, Behaviour)
  public:
    ComponentRef<UiLabel> label;  // "VIBRATION: ON" or "VIBRATION: OFF"

    static void describe(Schema<VibrationToggle>& s);
    void on_enable() override;
    void Toggle();

  private:
    void show();
};

}  // namespace recess
