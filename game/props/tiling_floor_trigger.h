#pragma once
// A trigger that moves a floor piece ahead when anything enters it, so a short run of floor
// pieces can tile an endless street.
#include "engine/core/behaviour.h"
#include "game/body/unit_model.h"

namespace recess {

template <class T>
class Schema;

class TilingFloorTrigger : public Behaviour {
    RECESS_BEHAVIOUR(TilingFloorTrigger, Behaviour)
  public:
    float MoveOffset = 0;
    DIRECTION MoveDirection = DIRECTION::Right;
    EntityRef ObjectToMove;

    static void describe(Schema<TilingFloorTrigger>& s);
    void on_trigger(Entity& other) override;
};

}  // namespace recess
