#pragma once
// Blinks a set of objects faster and faster after a pause, then hides them and, if asked,
// removes its own object.
#include <vector>

#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;

class FlickerEffect : public Behaviour {
    RECESS_BEHAVIOUR(FlickerEffect, Behaviour)
  public:
    float pauzeBeforeStart = 1.3f;  // seconds
    float flickerSpeedStart = 15;   // radians per second
    float flickerSpeedEnd = 35;
    float Duration = 2.0f;  // seconds of blinking
    bool DestroyOnFinish = false;
    std::vector<EntityRef> GFX;  // the objects shown and hidden

    static void describe(Schema<FlickerEffect>& s);
    void start() override;

  private:
    Routine blink();
};

}  // namespace recess
