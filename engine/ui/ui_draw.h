#pragma once
// What the UI layer hands the renderer each frame: plain items in screen pixels (origin top-left),
// in drawing order (first is at the back).
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace recess {

struct UiDrawItem {
    enum class Kind { Rect, Picture, Text, Circle, Ring };
    Kind kind = Kind::Rect;
    float x = 0, y = 0, w = 0, h = 0;  // bounds; circles and rings fill their bounds
    Color color{1, 1, 1, 1};
    std::string picture;   // resource name of a picture (Kind::Picture); empty draws a plain rect
    std::string text;      // UTF-8 (Kind::Text)
    float font_size = 24;  // pixels
    int align = 0;         // 0 left, 1 centre, 2 right (vertically centred in the bounds)
    float thickness = 4;   // ring line width in pixels
};

using UiDrawList = std::vector<UiDrawItem>;

}  // namespace recess
