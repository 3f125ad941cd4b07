// Linked into the test page's program only (recess-test.js): what a test needs to drive the game
// beyond looking at it. The page players get has none of it.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include "engine/app/browser.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"

// Sets a store value as the game would; the next frame keeps it.
extern "C" EMSCRIPTEN_KEEPALIVE void recess_probe_store_set(const char* key, int value) {
    if (recess::World* world = recess::browser_world(); world && key)
        world->store().set(key, value);
}

// Shows the named screen of the UI over whatever is up (GAME OVER without losing a fight first),
// for a test that looks at its layout.
extern "C" EMSCRIPTEN_KEEPALIVE void recess_probe_show(const char* name) {
    recess::World* world = recess::browser_world();
    if (!world || !name) return;
    recess::Entity* shown = nullptr;
    world->each_entity([&](recess::Entity& e) {
        if (!shown && e.name() == name) shown = &e;
    });
    if (shown) shown->set_active(true);
}

#endif  // __EMSCRIPTEN__
