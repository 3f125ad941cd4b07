#include "game/props/props.h"

#include "engine/core/schema.h"
#include "game/props/time_to_live.h"

namespace recess {

void register_props_types() {
    register_type<TimeToLive>();
}

}  // namespace recess
