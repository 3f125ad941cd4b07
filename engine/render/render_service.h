#pragma once
// Draws a World: each frame the scene's cameras, lights, sky, shapes, figures, shadows and
// particles, then the UI's screen items and the fade, into the context's drawable.
// Add it with world.add_service<RenderService>(world, context) after opening a context.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/service.h"
#include "engine/render/render_frame.h"

namespace recess {

class GraphicsContext;
class Renderer;
class World;

struct ShapeItem;

// Whether the segment from `from` to `to` passes within `margin` of the shape's bounds (its
// box, in its own frame).
bool segment_meets_shape(const ShapeItem& shape, Vec3 from, Vec3 to, float margin);

// The frame a World shows on a width × height screen. Needs no GL, so tests can read it. With
// a ClearView in the World, the shapes in the way of the camera's view of the figures are
// drawn see-through.
void build_render_frame(World& world, int width, int height, RenderFrame& out);

// For headless runs: opens an offscreen context of width × height, draws the World once and
// writes a PNG. False with the reason when there is no offscreen GL (SDL's video must not
// already be running on another driver) or the file cannot be written.
bool write_world_screenshot(World& world, const std::string& path, int width, int height,
                            std::string* error = nullptr);

// The same drawn into an offscreen surface and read back: RGBA, top row first (empty with the
// reason when there is no offscreen GL).
std::vector<uint8_t> draw_world_offscreen(World& world, int width, int height,
                                          std::string* error = nullptr);

// What the player chose for drawing (the game sets it from its settings); read every frame.
struct RenderChoices {
    float scene_scale = 1;  // the 3D scene's share of the screen each way, 0.5..1
};

struct RenderServiceOptions {
    bool draw_every_frame = true;  // draw at each frame's end; off: only when draw() is called
};

class RenderService : public Service {
  public:
    RenderService(World& world, GraphicsContext& context, RenderServiceOptions options = {});
    ~RenderService() override;

    bool ready() const { return renderer_ != nullptr; }  // false when the shaders failed (logged)
    // Builds and draws the World's frame now; the caller swaps the context.
    void draw(World& world);
    // The last drawn frame as a PNG of the drawable's size; call before swapping.
    bool screenshot(const std::string& path, std::string* error = nullptr);

    // A full-screen colour over everything, for the runtime's own covers.
    void set_fade(Color c) { fade_ = c; }
    const RenderFrame& last_frame() const { return frame_; }
    Renderer* renderer() { return renderer_.get(); }

    void on_frame_end(World& world) override;
    void on_scene_unloaded(World& world) override;

  private:
    GraphicsContext& context_;
    std::unique_ptr<Renderer> renderer_;
    RenderServiceOptions options_;
    RenderFrame frame_;
    Color fade_{0, 0, 0, 0};
    int drawn_width_ = 0, drawn_height_ = 0;
};

}  // namespace recess
