#pragma once
// The hint on the HUD that invites the player to walk on once a wave is cleared: a hand that
// shows and fades along a curve, cycle after cycle, while it is active.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/curve.h"

namespace recess {

template <class T>
class Schema;
class UiPicture;

class HandPointer : public Behaviour {
    RECESS_BEHAVIOUR(HandPointer, Behaviour)
  public:
    ComponentRef<UiPicture> sprite;  // the hand picture
    float speed = 0.8f;              // cycles per second
    float delayBeforeStart = 1.0f;   // after activation, before the first cycle
    std::string sfx;                 // played at the start of each cycle when not empty
    Curve alphaCurve;                // opacity over one cycle
    bool HandActive = false;         // cycles repeat while set
    float t = 0;                     // what is left of the current cycle, 1 down to 0
    float startTime = 0;             // game time after which cycles may run

    static void describe(Schema<HandPointer>& s);
    void awake() override;
    void update() override;

    void ActivateHandPointer();
    void DeActivateHandPointer() { HandActive = false; }
};

}  // namespace recess
