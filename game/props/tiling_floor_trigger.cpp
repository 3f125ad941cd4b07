/*
 * Shifts a chosen object along x each time something enters the trigger, whoever it is.
 */
#include "game/props/tiling_floor_trigger.h"

#include "engine/core/schema_codecs.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(TilingFloorTrigger)

void TilingFloorTrigger::describe(Schema<TilingFloorTrigger>& s) {
    s.field("MoveOffset", &TilingFloorTrigger::MoveOffset)
        .field("MoveDirection", &TilingFloorTrigger::MoveDirection)
        .field("ObjectToMove", &TilingFloorTrigger::ObjectToMove);
}

void TilingFloorTrigger::on_trigger(Entity&) {
    // The shift is relative, so entries add up: with MoveOffset 30, two entries move the floor 60
    // in all.
    if (Entity* floor = ObjectToMove.get())
        floor->translate(Vec3::right() * (MoveOffset * direction_sign(MoveDirection)));
}

}  // namespace recess
