#pragma once
// The street waits for the player: until the game screen first comes up in a scene that opened
// on a first screen, the enemies of that scene stand where they are, so nobody is beaten while
// reading the shop. The first screen fills this in; a scene without one has no hold.
#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace recess {

struct FightHold {
    EntityRef first_screen;  // the scene's first screen; empty once the scene is gone
    bool played = false;     // the game screen has been up since

    static bool holding(World& world) {
        const FightHold& h = world.global<FightHold>();
        return !h.played && h.first_screen.get() != nullptr;
    }
};

}  // namespace recess
