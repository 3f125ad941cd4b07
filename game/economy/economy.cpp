#include "game/economy/economy.h"

#include "engine/core/schema.h"

namespace recess {

void register_economy_types() {}

}  // namespace recess
