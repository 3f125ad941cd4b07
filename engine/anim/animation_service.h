#pragma once
// Advances every live animator once a frame, after updates and routines (frame step 5):
// transitions, clip time, clip events, state notices, root motion. Add it to a World with
// world.add_service<AnimationService>().
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "engine/core/service.h"

namespace recess {

class Animator;

// The World's live animators, in the order they became live, and the unknown parameter
// names already reported. Lives in world.global<AnimatorRegistry>().
struct AnimatorRegistry {
    std::vector<Animator*> live;  // null where one left during a pass
    std::set<std::string> reported;

    void add(Animator& a);
    void remove(Animator& a);
    void compact();
};

class AnimationService : public Service {
  public:
    void on_animate(World& world, float dt) override;
};

}  // namespace recess
