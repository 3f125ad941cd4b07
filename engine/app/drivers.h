#pragma once
// The two ways the game runs: headless with a fixed frame time, or in a window.
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/input/input_record.h"

union SDL_Event;

namespace recess {

struct RunSetup {
    AppOptions options;
    GameHooks game;
    WorldOptions world;
    std::shared_ptr<const InputRecording> replay;  // read once, for --replay
    bool brief_log = false;  // only errors and the game's progress lines reach the terminal
};

// Reads --replay's file (its error printed once) and runs with what it was recorded with: the
// seed, the scene unless --scene names one, the bot, and the screen unless --size gives one.
// False when the file is no recording this build replays.
bool load_replay(RunSetup& setup);

bool display_available(std::string& why);
int run_headless(const RunSetup& setup);
// kNoWindow, after its one line, when no window could be opened.
inline constexpr int kNoWindow = -1;
int run_window(const RunSetup& setup);
// For --or-bot with no window: the bot plays headless at the clock's pace until Ctrl-C, and
// only its progress (levels won and lost, purchases) and errors are printed.
int run_bot_instead(const RunSetup& setup);

// Shared by both: builds the World, its services and the first scene; false when the scene
// could not be loaded.
bool prepare_world(World& world, const RunSetup& setup, bool with_sound);
// What prepare_world makes ready before the first scene, so that no load in a frame reads a
// file's text: every scene's and template's prototype and every animation controller.
void ready_content(World& world);
// Saves the store and prints --dump-store; false (with a line) when an output asked for was
// not written: the store's file, the recording.
bool finish_world(World& world, const RunSetup& setup);

// What ends a watch (WATCH on GAME OVER) in the window and the browser: a key, a mouse button,
// a finger, a pad button.
bool ends_watch(const SDL_Event& e);

class GraphicsContext;
// Draws the World once into an offscreen surface (opened on first use) and writes the PNG.
bool take_offscreen_screenshot(World& world, const AppOptions& o,
                               std::unique_ptr<GraphicsContext>& context);
// One line when a run ended before the time of its --screenshot.
void report_missed_screenshot(World& world, const AppOptions& o);

}  // namespace recess
