#pragma once
// SDL is opened on the first call into it (a window, a sound device, a pad, an offscreen
// picture), so a headless run never loads it or the libraries it depends on.

namespace recess {

// True once SDL's library is in the process, by this program's first call or any other way.
bool sdl_loaded();

}  // namespace recess
