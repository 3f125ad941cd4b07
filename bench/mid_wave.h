#pragma once
// Where the game's frame benchmarks start timing: the first level played by the bot until two
// enemies of the first wave are close to the fighter.
#include "bench/frame_step.h"
#include "engine/core/world.h"

namespace recess::bench {

inline void to_mid_wave(World& w) {
    for (int i = 0; i < 60 * 60; ++i) {
        w.frame(kDt);
        if (w.time() < 3) continue;
        Entity* fighter = w.find_with_tag("Player");
        if (!fighter) continue;
        int near = 0;
        for (Entity* e : w.find_all_with_tag("Enemy"))
            if (distance(e->position(), fighter->position()) < 3.0f) ++near;
        if (near >= 2) return;
    }
}

}  // namespace recess::bench
