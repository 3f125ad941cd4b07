#pragma once
// The frame-rate display, switched on by GameSettings.showFPSCounter; otherwise it removes its
// own object.
#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;

class FPSCounter : public Behaviour {
    RECESS_BEHAVIOUR(FPSCounter, Behaviour)
  public:
    float frequency = 0.5f;      // seconds of game time between two measurements
    int FramesPerSec = 0;        // last measured value
    ComponentRef<UiLabel> text;  // the label on its own object when not set

    static void describe(Schema<FPSCounter>& s);
    void on_enable() override;

  private:
    Routine measure();
    bool started_ = false;
};

}  // namespace recess
