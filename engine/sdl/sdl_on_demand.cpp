// SDL's library, opened the first time the game calls into it. It pulls in about fifty more
// (X11, Wayland, the sound servers and their codecs) that a headless run never uses and that
// the dynamic loader would otherwise map and relocate before main, a quarter of a headless
// start. Each function the engine calls is defined here with SDL's own signature (the compiler
// checks it against SDL's header) and forwards to the real one, looked up once.
#include "engine/sdl/sdl_on_demand.h"

#include <SDL.h>
#include <dlfcn.h>

#include <string>

namespace recess {

namespace {

struct Library {
    void* handle = nullptr;
    std::string error;
};

Library& library() {
    static Library lib = [] {
        Library l;
        l.handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) {
            const char* why = dlerror();
            l.error = std::string("SDL cannot be loaded: ") + (why ? why : "unknown reason");
        }
        return l;
    }();
    return lib;
}

void* symbol(const char* name) {
    Library& lib = library();
    return lib.handle ? dlsym(lib.handle, name) : nullptr;
}

}  // namespace

bool sdl_loaded() {
    void* handle = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);  // the look took a reference of its own
    return handle != nullptr;
}

}  // namespace recess

// Without the library every call fails as SDL itself fails: a start-up returns -1, a lookup
// nothing, and SDL_GetError says why.
#define RECESS_SDL_FORWARD(ret, name, params, args, otherwise)            \
    extern "C" ret SDLCALL name params {                                  \
        using Fn = ret(SDLCALL*) params;                                  \
        static const Fn fn = reinterpret_cast<Fn>(recess::symbol(#name)); \
        if (!fn) return otherwise;                                        \
        return fn args;                                                   \
    }

RECESS_SDL_FORWARD(const char*, SDL_GetError, (void), (), recess::library().error.c_str())
RECESS_SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
RECESS_SDL_FORWARD(void, SDL_QuitSubSystem, (Uint32 flags), (flags), void())
RECESS_SDL_FORWARD(Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)
RECESS_SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value),
                   SDL_FALSE)
RECESS_SDL_FORWARD(Uint64, SDL_GetPerformanceCounter, (void), (), 0)
RECESS_SDL_FORWARD(Uint64, SDL_GetPerformanceFrequency, (void), (), 1)
RECESS_SDL_FORWARD(void, SDL_Delay, (Uint32 ms), (ms), void())
RECESS_SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
RECESS_SDL_FORWARD(int, SDL_OpenURL, (const char* url), (url), -1)
RECESS_SDL_FORWARD(SDL_Locale*, SDL_GetPreferredLocales, (void), (), nullptr)
RECESS_SDL_FORWARD(void, SDL_free, (void* mem), (mem), void())
RECESS_SDL_FORWARD(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
RECESS_SDL_FORWARD(const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr)

RECESS_SDL_FORWARD(SDL_Window*, SDL_CreateWindow,
                   (const char* title, int x, int y, int w, int h, Uint32 flags),
                   (title, x, y, w, h, flags), nullptr)
RECESS_SDL_FORWARD(void, SDL_DestroyWindow, (SDL_Window * window), (window), void())
RECESS_SDL_FORWARD(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h),
                   void())
RECESS_SDL_FORWARD(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h),
                   void())

RECESS_SDL_FORWARD(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)
RECESS_SDL_FORWARD(void, SDL_GL_ResetAttributes, (void), (), void())
RECESS_SDL_FORWARD(int, SDL_GL_LoadLibrary, (const char* path), (path), -1)
RECESS_SDL_FORWARD(void*, SDL_GL_GetProcAddress, (const char* proc), (proc), nullptr)
RECESS_SDL_FORWARD(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window), nullptr)
RECESS_SDL_FORWARD(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context), void())
RECESS_SDL_FORWARD(SDL_GLContext, SDL_GL_GetCurrentContext, (void), (), nullptr)
RECESS_SDL_FORWARD(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context),
                   (window, context), -1)
RECESS_SDL_FORWARD(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h),
                   (window, w, h), void())
RECESS_SDL_FORWARD(int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)
RECESS_SDL_FORWARD(void, SDL_GL_SwapWindow, (SDL_Window * window), (window), void())

RECESS_SDL_FORWARD(SDL_AudioDeviceID, SDL_OpenAudioDevice,
                   (const char* device, int iscapture, const SDL_AudioSpec* desired,
                    SDL_AudioSpec* obtained, int allowed_changes),
                   (device, iscapture, desired, obtained, allowed_changes), 0)
RECESS_SDL_FORWARD(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on),
                   (dev, pause_on), void())
RECESS_SDL_FORWARD(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev), void())

RECESS_SDL_FORWARD(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index),
                   (joystick_index), nullptr)
RECESS_SDL_FORWARD(void, SDL_GameControllerClose, (SDL_GameController * controller), (controller),
                   void())
RECESS_SDL_FORWARD(SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * controller),
                   (controller), nullptr)
RECESS_SDL_FORWARD(SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick),
                   -1)
RECESS_SDL_FORWARD(int, SDL_GameControllerRumble,
                   (SDL_GameController * controller, Uint16 low_frequency_rumble,
                    Uint16 high_frequency_rumble, Uint32 duration_ms),
                   (controller, low_frequency_rumble, high_frequency_rumble, duration_ms), -1)
