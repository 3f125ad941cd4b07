#pragma once
// The root of a UI: its rectangles are laid out in reference units scaled to the screen.
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace recess {

template <class E>
struct EnumInfo;

enum class UiScaleMode { ConstantPixelSize, ScaleWithScreenSize };

template <>
struct EnumInfo<UiScaleMode> {
    static constexpr std::pair<const char*, UiScaleMode> members[] = {
        {"ConstantPixelSize", UiScaleMode::ConstantPixelSize},
        {"ScaleWithScreenSize", UiScaleMode::ScaleWithScreenSize}};
};

class UiCanvas : public Behaviour {
    RECESS_BEHAVIOUR(UiCanvas, Behaviour)
  public:
    UiScaleMode scale_mode = UiScaleMode::ScaleWithScreenSize;
    Vec2 reference_resolution{};      // [0, 0]: the project's reference resolution
    float match_width_or_height = 0;  // 0 follows the width, 1 the height, between blends
    // The fewest canvas units the screen shows across and down ([0, 0]: no minimum). On a
    // screen of another shape (an upright phone, a very wide one) the scale drops until this
    // much fits, so a layout made inside it stays whole on every window.
    Vec2 minimum_size{};
    float scale_factor = 1;  // ConstantPixelSize: pixels per unit
    int sort_order = 0;      // higher canvases draw over lower ones
    static void describe(Schema<UiCanvas>& s);

    // Screen pixels per canvas unit on a screen of `screen` pixels.
    float scale(Vec2 screen) const;

    void on_enable() override;
    void on_disable() override;
};

// The canvases that are live (enabled on active objects), in the order they came on; kept
// by the canvases themselves so the UI never scans every component of the World.
struct UiCanvasList {
    std::vector<UiCanvas*> live;
};

}  // namespace recess
