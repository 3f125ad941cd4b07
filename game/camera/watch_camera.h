#pragma once
// WATCH's camera: on the replay of a defeat the main camera comes in close on the fighter,
// from the side its rig looks from (side-on in the street, behind on the course), and keeps
// the fighter in the middle of the picture. Only the replay's World carries it.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace recess {

template <class T>
class Schema;

class WatchCamera : public Behaviour {
    RECESS_BEHAVIOUR(WatchCamera, Behaviour)
  public:
    float distance = 5.0f;  // metres from the point looked at, when the rig stands farther
    float height = 1.1f;    // the point looked at, above the fighter's feet
    float closeIn = 3.0f;   // how fast it closes in, per real second

    static void describe(Schema<WatchCamera>& s);
    void late_update() override;

  private:
    bool placed_ = false;
    Vec3 at_{};
};

// On the replay's main camera; nothing when it has none.
void put_watch_camera(World& world);

}  // namespace recess
