#pragma once
// Draws a RenderFrame: sky, lit shapes and figures, blob shadows, particles, then the screen
// items and the fade on top. One GLES 3.0 path; the GL objects live and die with it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_frame.h"

namespace recess {

class GraphicsContext;
class TextAtlas;

// An RGBA picture for the screen, first row at the top, owned by whoever provides it. The
// renderer keeps a GPU copy and sends it again when the pixels' address, size or revision
// change.
struct PictureView {
    int width = 0;
    int height = 0;
    const uint8_t* rgba = nullptr;
    size_t bytes = 0;       // must be width × height × 4
    uint64_t revision = 0;  // bump when the pixels change in place
};

// Looks a picture up by its resource name; rgba null when there is none.
using PictureProvider = std::function<PictureView(const std::string& name)>;

struct RenderStats {
    int draw_calls = 0;
    int instances = 0;  // shapes and figure parts sent after culling
    int culled = 0;     // shapes outside the view
    int ui_quads = 0;
    int scene_width = 0;  // the pixels the 3D scene was drawn at (the render scale's size)
    int scene_height = 0;
};

class Renderer {
  public:
    // nullptr (with the reason) when the shaders cannot be built on this GL. The renderer
    // must go before its context.
    static std::unique_ptr<Renderer> create(GraphicsContext& context, std::string* error = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void set_picture_provider(PictureProvider provider);
    // Where problems go (a missing picture, a bad picture size): one line each, once per name.
    void set_error_sink(std::function<void(const std::string&)> sink);

    // Draws into the current drawable of width × height pixels; the caller swaps.
    void render(const RenderFrame& frame, int width, int height);
    // Only the CPU half of render(): culls, sorts, lays out text and fills the vertex lists,
    // without drawing. render() does this itself; measuring it alone shows our own cost.
    void build(const RenderFrame& frame, int width, int height);

    // What was drawn, RGBA with the top row first; call before swapping.
    std::vector<uint8_t> read_pixels(int width, int height);
    bool screenshot(const std::string& path, int width, int height, std::string* error = nullptr);

    TextAtlas& text();  // also for measuring text
    const RenderStats& stats() const;

  private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace recess
