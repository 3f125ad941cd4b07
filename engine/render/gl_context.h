#pragma once
// The window (or offscreen surface) and its GL context. The app opens one, hands it to the
// Renderer, pumps SDL events itself and calls swap() once per frame.
#include <memory>
#include <string>

struct SDL_Window;

namespace recess {

struct GlApi;

struct GraphicsOptions {
    int width = 1280;  // phone-shaped landscape by default
    int height = 720;
    bool offscreen = false;  // no display needed: an EGL surface of width × height
    bool vsync = true;
    int samples = 4;  // multisampling of the window; 0 for none (offscreen always has none)
    std::string title = "Recess";
};

class GraphicsContext {
  public:
    // nullptr when no window or GL can be had; `reason` then says why and what to try.
    static std::unique_ptr<GraphicsContext> open(const GraphicsOptions& options,
                                                 std::string* reason = nullptr);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    const GlApi& gl() const { return *gl_; }
    SDL_Window* window() const { return window_; }
    bool offscreen() const { return offscreen_; }
    bool is_es() const;  // GLES 3 context (false: the desktop 3.3 core fallback)
    const std::string& description() const { return description_; }  // version and renderer

    // Size of the drawable in pixels (may differ from the window size on high-density screens).
    int width() const;
    int height() const;

    void set_vsync(bool on);
    void swap();
    // Makes this the calling thread's GL context (the renderer does so before it draws, so
    // several contexts can live in one process).
    void make_current();

  private:
    GraphicsContext() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<GlApi> gl_;
    bool offscreen_ = false;
    bool video_started_ = false;
    std::string description_;
};

}  // namespace recess
