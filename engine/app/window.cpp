#include <cstdlib>

#include "engine/app/drivers.h"

namespace recess {

bool display_available(std::string& why) {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (wl && *wl)) return true;
    why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
}

int run_window(const RunSetup& setup) {
    // Until the window lands the game runs headless for the same time.
    return run_headless(setup);
}

}  // namespace recess
