#include "engine/render/gl_context.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <cstdlib>
#include <vector>

#include "engine/render/gl_api.h"

namespace recess {
namespace {

struct Attempt {
    bool es;
    int samples;
};

void set_attributes(const Attempt& a) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        a.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples > 0 ? a.samples : 0);
}

const char* gl_text(const GlApi& gl, GLenum name) {
    auto* s = reinterpret_cast<const char*>(gl.GetString(name));
    return s ? s : "?";
}

}  // namespace

std::unique_ptr<GraphicsContext> GraphicsContext::open(const GraphicsOptions& options,
                                                       std::string* reason) {
    auto fail = [&](std::string why) -> std::unique_ptr<GraphicsContext> {
        if (reason) *reason = std::move(why);
        return nullptr;
    };
    std::unique_ptr<GraphicsContext> ctx(new GraphicsContext());
    ctx->offscreen_ = options.offscreen;

    if (!SDL_WasInit(SDL_INIT_VIDEO) && options.offscreen)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");  // an explicit SDL_VIDEODRIVER still wins
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("no display available (") + SDL_GetError() +
                    "); run headless, under xvfb-run -a, or with SDL_VIDEODRIVER=offscreen");
    ctx->video_started_ = true;
    // Without a reachable display SDL may settle on a driver that shows nothing; a window asked
    // for on it would run unseen at full speed. Only an explicit request gets such a driver.
    if (!options.offscreen) {
        const char* chosen = SDL_GetCurrentVideoDriver();
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        std::string name = chosen ? chosen : "";
        if ((name == "offscreen" || name == "dummy") && !(asked && name == asked)) {
            const char* display = std::getenv("DISPLAY");
            return fail("the display '" + std::string(display ? display : "") +
                        "' cannot be opened (SDL fell back to its '" + name +
                        "' driver, which shows nothing)");
        }
    }
    // The GL driver stays loaded for the rest of the process: Mesa leaks on unload, which
    // would drown real leaks in sanitizer runs, and a later context opens faster.
    static bool driver_kept = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)driver_kept;

    int width = options.width > 0 ? options.width : 1280;
    int height = options.height > 0 ? options.height : 720;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    // Offscreen asks for a hidden window too, in case SDL already runs on a real display.
    flags |= options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;

    // GLES 3.0 first (the phone path); desktop GL 3.3 core when ES is refused. Multisampling
    // is dropped before giving up, since some drivers refuse it.
    int samples = options.offscreen ? 0 : options.samples;
    std::vector<Attempt> attempts;
    for (bool es : {true, false}) {
        attempts.push_back({es, samples});
        if (samples > 0) attempts.push_back({es, 0});
    }
    std::string last_error;
    for (const Attempt& a : attempts) {
        set_attributes(a);
        ctx->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!ctx->window_) {
            last_error = SDL_GetError();
            continue;
        }
        ctx->context_ = SDL_GL_CreateContext(ctx->window_);
        if (ctx->context_) break;
        last_error = SDL_GetError();
        SDL_DestroyWindow(ctx->window_);
        ctx->window_ = nullptr;
    }
    if (!ctx->context_)
        return fail("no OpenGL ES 3.0 or OpenGL 3.3 context could be created (" + last_error + ")");

    ctx->gl_ = std::make_unique<GlApi>();
    std::string missing =
        ctx->gl_->load([](const char* name) { return SDL_GL_GetProcAddress(name); });
    if (!missing.empty()) return fail("the GL driver lacks " + missing);
    std::string version = gl_text(*ctx->gl_, GL_VERSION);
    ctx->gl_->es = version.rfind("OpenGL ES", 0) == 0;
    ctx->description_ = version + " / " + gl_text(*ctx->gl_, GL_RENDERER);
    ctx->set_vsync(options.vsync && !options.offscreen);
    return ctx;
}

GraphicsContext::~GraphicsContext() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GraphicsContext::is_es() const {
    return gl_ && gl_->es;
}

namespace {

// In the page the canvas's backing store is what WebGL draws into; the page's driver sizes it
// (SDL's own figure follows the screen's full density, which the page may cap).
void drawable_size(SDL_Window* window, int* w, int* h) {
#ifdef __EMSCRIPTEN__
    (void)window;
    emscripten_get_canvas_element_size("#canvas", w, h);
#else
    SDL_GL_GetDrawableSize(window, w, h);
#endif
}

}  // namespace

int GraphicsContext::width() const {
    int w = 0, h = 0;
    drawable_size(window_, &w, &h);
    return w;
}

int GraphicsContext::height() const {
    int w = 0, h = 0;
    drawable_size(window_, &w, &h);
    return h;
}

void GraphicsContext::set_vsync(bool on) {
    // Adaptive sync where offered (a late frame tears instead of waiting a whole interval).
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void GraphicsContext::swap() {
    SDL_GL_SwapWindow(window_);
}

void GraphicsContext::make_current() {
    if (SDL_GL_GetCurrentContext() != context_)
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

}  // namespace recess
