/*
 * Reads the assist choice from the progress store on each call and shares one constant set of
 * tuning values.
 */
#include "game/frame/assist.h"

#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "game/frame/progress_keys.h"

namespace recess {

bool assist_on(World& world) {
    return world.store().get(keys::Assist) == 1;
}

const AssistTuning& assist_tuning() {
    static const AssistTuning tuning;
    return tuning;
}

}  // namespace recess
