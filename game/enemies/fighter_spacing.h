#pragma once
// Keeps the fighters of a street from standing inside each other: after every frame's moves,
// any two on their feet closer than `minDistance` are pushed apart (keep_apart), and no clip's
// root motion carries one nearer than that to another. Off at 0, where only their bodies and
// the enemies' depth spread keep them apart.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/physics/layer_mask.h"

namespace recess {

template <class T>
class Schema;

class FighterSpacing : public Behaviour {
    RECESS_BEHAVIOUR(FighterSpacing, Behaviour)
  public:
    float minDistance = 0;  // world units between two fighters' feet; 0 is off
    LayerMask walls;  // a push never carries anyone into these (walls, fences) nor off their ground

    static void describe(Schema<FighterSpacing>& s);
    void update() override;
    void late_update() override;
    void on_disable() override;

    // The player and the enemies on their feet: the ones a push may move.
    const std::vector<Entity*>& standing_fighters();

  private:
    std::vector<Entity*> fighters_;  // kept between frames to spare the allocation
};

}  // namespace recess
