/*
 * Turns the command line into one run and its exit code. Help and version are answered before any
 * type is registered; after that the engine's types go in, then the game's, and the first mode
 * that applies wins: content check, balance report, then a browser, window or headless run. The
 * drivers share one RunSetup, which carries the options, the game's hooks and the World settings
 * derived from them.
 */
#include "engine/app/app.h"

#include <cstdio>
#include <cstdlib>

#include "engine/app/browser.h"
#include "engine/app/drivers.h"
#include "engine/core/world.h"
#include "engine/scene/content_cache.h"
#include "engine/store/progress_store.h"

namespace recess {

namespace {

WorldOptions world_options(const AppOptions& o) {
    WorldOptions w;
    // An empty option leaves the default that WorldOptions already holds.
    if (!o.content_dir.empty()) w.content_dir = o.content_dir;
    w.seed = o.seed;
    w.store_path = o.store.empty() ? ProgressStore::default_path() : o.store;
#ifndef __EMSCRIPTEN__
    // The browser's content is packed into the page's memory; there is no cache folder to keep.
    w.content_cache = ContentCache::default_folder();
#endif
    return w;
}

}  // namespace

int run_app(int argc, char** argv, const GameHooks& game) {
    // Skips the program's own name, so argc must be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    AppOptions opts;
    std::string error;
    if (!parse_options(args, opts, error)) {
        std::fprintf(stderr, "recess: %s\n", error.c_str());
        return 2;
    }
    if (opts.help) {
        std::fputs(usage_text().c_str(), stdout);
        return 0;
    }
    if (opts.version) {
        std::printf("recess %s\n", RECESS_VERSION);
        return 0;
    }
    register_engine_types();
    // An empty std::function throws when called, so a game without this hook is passed over.
    if (game.register_types) game.register_types();
    if (!opts.check_dir.empty()) {
        int problems = check_content(opts.check_dir, game);
        if (problems == 0)
            std::printf("recess: %s: no problems found\n", opts.check_dir.c_str());
        else
            std::printf("recess: %s: %d problem%s\n", opts.check_dir.c_str(), problems,
                        problems == 1 ? "" : "s");
        // The count itself is not returned: exit statuses commonly keep only eight bits, so 256
        // problems would read as 0, a success.
        return problems == 0 ? 0 : 1;
    }

    if (opts.balance > 0) {
        if (!game.balance) {
            std::fprintf(stderr, "recess: this program has no balance report\n");
            return 1;
        }
        return game.balance(opts, game);
    }

    RunSetup setup{opts, game, world_options(opts)};
#ifdef __EMSCRIPTEN__
    if (!opts.headless) return run_browser(setup);
#endif
    if (!opts.headless) {
        std::string why;
        if (display_available(why)) {
            const int code = run_window(setup);
            // kNoWindow alone falls through, to the bot or to exit code 1; any other code ends the
            // program.
            if (code != kNoWindow) return code;
        } else if (!opts.bot_fallback) {
            std::fprintf(stderr,
                         "recess: no display (%s); run headless instead: recess --headless "
                         "[--autoplay] [--seconds T] (see --help)\n",
                         why.c_str());
            return 1;
        } else {
            std::fprintf(stderr, "recess: no display (%s)\n", why.c_str());
        }
        if (!opts.bot_fallback) return 1;
        return run_bot_instead(setup);
    }
    return run_headless(setup);
}

}  // namespace recess

// The program's own sanitizer runs keep the tests' rule: SDL holds a small block for the GL
// driver until exit, which the leak checker would report once video has quit.
extern "C" const char* __lsan_default_suppressions() {
    // Matches by substring any leak whose allocation stack passes through that library.
    return "leak:libSDL2\n";
}
