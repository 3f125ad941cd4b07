#pragma once
// The browser driver (the WebAssembly build only): the game in the page's canvas, stepped from
// the browser's animation frame.
#include "engine/app/drivers.h"

namespace recess {

// Where the progress store lives in the page's file system: the page mounts the browser's
// persistent storage (IndexedDB) there before the program starts.
inline constexpr const char* kBrowserStorePath = "/store/progress.db";
// Where the page puts the journal of the progress it kept in local storage (see browser_store.h)
// before the program starts.
inline constexpr const char* kBrowserJournalPath = "/tmp/progress-journal.json";
// The run's recording, written as it goes; the page downloads it when the player asks.
inline constexpr const char* kBrowserRecordingPath = "/tmp/recess-run.jsonl";

// Starts the frame loop and returns at once; the game then runs as long as the page.
int run_browser(const RunSetup& setup);

// The page's running game (nullptr before it starts) and the drawable pixels per CSS pixel:
// for the page's probes.
World* browser_world();
double browser_pixel_ratio();
// The WATCH replay showing now, or nullptr.
class ReplayWatch;
ReplayWatch* browser_watch();

}  // namespace recess
