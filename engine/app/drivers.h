#pragma once
// The two ways the game runs: headless with a fixed frame time, or in a window.
#include <string>

#include "engine/app/app.h"
#include "engine/core/world.h"

namespace recess {

struct RunSetup {
    AppOptions options;
    GameHooks game;
    WorldOptions world;
};

bool display_available(std::string& why);
int run_headless(const RunSetup& setup);
int run_window(const RunSetup& setup);

// Shared by both: builds the World, its services and the first scene; false when the scene
// could not be loaded.
bool prepare_world(World& world, const RunSetup& setup, bool with_sound);
void finish_world(World& world, const RunSetup& setup);

class GraphicsContext;
// Draws the World once into an offscreen surface (opened on first use) and writes the PNG.
bool take_offscreen_screenshot(World& world, const AppOptions& o,
                               std::unique_ptr<GraphicsContext>& context);
// One line when a run ended before the time of its --screenshot.
void report_missed_screenshot(World& world, const AppOptions& o);

}  // namespace recess
