/*
 * Keeps the world's list of live canvases and works out how many screen pixels one canvas unit
 * covers. Enabling appends the canvas to the shared list and disabling erases it, so the raw
 * pointers there stand only for enabled canvases.
 */
#include "engine/ui/ui_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/schema_codecs.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UiCanvas)

void UiCanvas::describe(Schema<UiCanvas>& s) {
    s.field("scale_mode", &UiCanvas::scale_mode)
        .field("reference_resolution", &UiCanvas::reference_resolution)
        .field("match_width_or_height", &UiCanvas::match_width_or_height)
        .field("minimum_size", &UiCanvas::minimum_size)
        .field("scale_factor", &UiCanvas::scale_factor)
        .field("sort_order", &UiCanvas::sort_order);
}

void UiCanvas::on_enable() {
    world().global<UiCanvasList>().live.push_back(this);
}

void UiCanvas::on_disable() {
    std::erase(world().global<UiCanvasList>().live, this);
}

float UiCanvas::scale(Vec2 screen) const {
    if (scale_mode == UiScaleMode::ConstantPixelSize) return scale_factor > 0 ? scale_factor : 1;
    Vec2 ref = reference_resolution;
    if (ref.x <= 0 || ref.y <= 0)
        ref = {world().project().reference_width, world().project().reference_height};
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // Blending in log space keeps a screen twice as wide and half as tall at scale 1 for 0.5.
    float w = std::log2(screen.x / ref.x), h = std::log2(screen.y / ref.y);
    // Reference 800x600 on a 1600x600 screen gives w = 1 and h = 0; a match of 0.5 then makes k =
    // 2^0.5, about 1.41.
    float k = std::exp2(lerp(w, h, clamp01(match_width_or_height)));
    // A minimum of 1000 units on a 500 pixel wide screen caps k at 0.5.
    if (minimum_size.x > 0) k = std::min(k, screen.x / minimum_size.x);
    if (minimum_size.y > 0) k = std::min(k, screen.y / minimum_size.y);
    return k;
}

}  // namespace recess
