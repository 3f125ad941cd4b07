#pragma once
// The browser driver (the WebAssembly build only): the game in the page's canvas, stepped from
// the browser's animation frame.
#include "engine/app/drivers.h"

namespace recess {

// Where the progress store lives in the page's file system: the page mounts the browser's
// persistent storage (IndexedDB) there before the program starts.
inline constexpr const char* kBrowserStorePath = "/store/progress.db";

// Starts the frame loop and returns at once; the game then runs as long as the page.
int run_browser(const RunSetup& setup);

// The page's running game (nullptr before it starts) and the drawable pixels per CSS pixel:
// for the page's probes.
World* browser_world();
double browser_pixel_ratio();

}  // namespace recess
