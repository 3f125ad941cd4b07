/*
 * Schedules the removal of its own object by op name, so the strings in start and describe must
 * match.
 */
#include "game/props/time_to_live.h"

#include "engine/core/schema_codecs.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(TimeToLive)

void TimeToLive::describe(Schema<TimeToLive>& s) {
    s.field("LifeTime", &TimeToLive::LifeTime).op("DestroyGO", &TimeToLive::DestroyGO);
}

void TimeToLive::start() {
    schedule("DestroyGO", LifeTime);
}

void TimeToLive::DestroyGO() {
    world().remove(entity());
}

}  // namespace recess
