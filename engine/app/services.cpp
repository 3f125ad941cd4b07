#include "engine/app/app.h"
#include "engine/core/world.h"

namespace recess {

void install_engine_services(World& world, const AppOptions& options, bool with_sound) {
    (void)world;
    (void)options;
    (void)with_sound;
}

}  // namespace recess
