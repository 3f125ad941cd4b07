#pragma once
// Removes its object `LifeTime` game seconds after it first runs (spawned effects).
#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;

class TimeToLive : public Behaviour {
    RECESS_BEHAVIOUR(TimeToLive, Behaviour)
  public:
    float LifeTime = 1.0f;

    static void describe(Schema<TimeToLive>& s);
    void start() override;
    void DestroyGO();
};

}  // namespace recess
