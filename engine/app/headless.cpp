#include <cmath>
#include <cstdio>

#include "engine/app/drivers.h"
#include "engine/store/progress_store.h"

namespace recess {

bool prepare_world(World& world, const RunSetup& setup, bool with_sound) {
    const AppOptions& o = setup.options;
    if (!o.log_file.empty() && !world.log().open_file(o.log_file))
        world.log().error("cannot open the log file '" + o.log_file + "'");
    install_engine_services(world, o, with_sound);
    if (setup.game.install) setup.game.install(world, o);
    std::string scene = o.scene.empty() ? setup.game.boot_scene : o.scene;
    if (!world.load_scene_now(scene)) return false;
    if (o.autoplay && setup.game.start_autoplay) setup.game.start_autoplay(world);
    return true;
}

void finish_world(World& world, const RunSetup& setup) {
    world.store().flush();
    if (setup.options.dump_store)
        for (auto& [k, v] : world.store().entries()) std::printf("%s = %d\n", k.c_str(), v);
}

int run_headless(const RunSetup& setup) {
    World world(setup.world);
    if (!prepare_world(world, setup, false)) {
        finish_world(world, setup);
        return 1;
    }
    const AppOptions& o = setup.options;
    long long frames = o.frames ? *o.frames
                                : static_cast<long long>(std::llround(o.seconds.value_or(10.0) / o.dt));
    for (long long i = 0; i < frames; ++i) world.frame(o.dt);
    finish_world(world, setup);
    return 0;
}

}  // namespace recess
