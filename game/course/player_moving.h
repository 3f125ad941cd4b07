#pragma once
// A figure dragged sideways by a finger: it walks while the finger moves.
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/input/input_state.h"

namespace recess {

template <class T>
class Schema;
class Animator;

class PlayerMoving : public Behaviour {
    RECESS_BEHAVIOUR(PlayerMoving, Behaviour)
  public:
    Touch touch;                      // the last touch read
    float speed = 1.0f;               // world units per pixel of finger movement
    ComponentRef<Animator> animator;  // the first among its children

    static void describe(Schema<PlayerMoving>& s);
    void start() override;
    void update() override;
};

// Removes its own object when the player touches it.
class DeathPlayer : public Behaviour {
    RECESS_BEHAVIOUR(DeathPlayer, Behaviour)
  public:
    bool enableAI = false;  // carried for the scene

    static void describe(Schema<DeathPlayer>& s);
    void on_contact(Entity& other) override;
};

}  // namespace recess
