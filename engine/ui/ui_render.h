#pragma once
// The UI as the renderer draws it: items in screen pixels, back to front.
#include "engine/ui/ui_draw.h"

namespace recess {

class World;

// Walks the active canvases of a screen of width × height pixels. Also tells the UI events
// service that size, so touches are matched against what was drawn.
UiDrawList build_ui_draw_list(World& world, int width, int height);
// The same into a list that keeps its memory from frame to frame (it is cleared first).
void build_ui_draw_list(World& world, int width, int height, UiDrawList& out);

}  // namespace recess
