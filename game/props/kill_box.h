#pragma once
// A trigger volume that removes whatever falls into it, and restarts the level when the object
// carries one of the configured tags. Nothing is announced: a removed enemy does not die.
#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;

class KillBox : public Behaviour {
    RECESS_BEHAVIOUR(KillBox, Behaviour)
  public:
    bool RestartOnPlayerKill = false;
    bool RestartOnEnemyKill = false;

    inline static constexpr float kFadeSeconds = 0.7f;

    static void describe(Schema<KillBox>& s);
    void on_trigger(Entity& other) override;

  private:
    Routine restart();
};

}  // namespace recess
