/*
 * Turns the command line into an AppOptions, or into one line saying why it cannot be used.
 * parse_options reads the arguments once from left to right, writing values into the options as it
 * goes, and then tests the combinations, so those tests do not depend on the order of the flags.
 * The first fault ends the reading and leaves the options half filled, so they are fit for use
 * only after a true result. An option given twice keeps its last value. Numbers pass through
 * to_double and to_ll, which accept a whole string or refuse it.
 */
#include "engine/app/options.h"

#include <charconv>
#include <cmath>

namespace recess {

namespace {

// Longer runs than this are a typing slip, not a test: eleven and a half days of frames.
constexpr double kMostSeconds = 1e6;

// stod stops at the first character it cannot use, so "5s" would read as 5; comparing the used
// length with the size refuses it. Text with no number, or one too large for a double, makes stod
// throw, which also ends as false. It does read "inf" and "nan", hence the isfinite test.
bool to_double(const std::string& s, double& v) {
    try {
        size_t used = 0;
        v = std::stod(s, &used);
        return used == s.size() && std::isfinite(v);
    } catch (...) {
        return false;
    }
}

// from_chars throws nothing and skips no spaces: "12x" stops early, an empty string is an error
// and so is a value past the range of long long. On failure v may be left unset, so callers must
// test the result before they read it.
bool to_ll(const std::string& s, long long& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// Nothing ties this text to the code: parse_options does not read it and the defaults live in
// AppOptions, so a new option or a changed default or limit has to be edited here too.
std::string usage_text() {
    return R"(usage: recess [options]
  (no options)              the game in a window
  --headless                run without window or sound
  --scene NAME              start in scene NAME instead of the boot scene
  --seconds T | --frames N  stop after T seconds of frames or N frames (headless default: 10 s)
  --dt S                    seconds per frame (default 1/60)
  --seed N                  gameplay random seed (default 1)
  --store PATH|:memory:     progress store file (default: the user's data folder)
  --dump-store              print every stored key and value at exit, sorted
  --log FILE                also write the log to FILE
  --input FILE              drive the input from a script file
  --record FILE             record the run's input (seed, frame times, events)
  --replay FILE             replay a recorded run exactly, from the progress it began with
                            (on a store in memory unless --store is given)
  --autoplay                a bot plays the fighter through the touch controls
  --watch                   reload the scene when a file under the content folder changes;
                            content that fails the check shows its lines and the last good
                            scene keeps running
  --real-time               headless frames at the pace of the clock, until Ctrl-C unless
                            --seconds or --frames ends them
  --or-bot                  with no window to be had, say so and let the bot play headless in
                            real time, one line per level won or lost and per purchase
  --balance N [--json]      the bot plays levels 1..N with five seeds: a table (or JSON lines)
  --skill S                 the balance bot plays as a novice, casual or expert player (default
                            expert), or all three one after the other
  --screenshot FILE --at T  write a PNG of the frame at game time T
  --size WxH                window or offscreen size (default 1280x720)
  --content DIR             content folder (default: the game's own)
  --check DIR               validate the content folder DIR and exit
  --help, --version
)";
}

// Options not named in args are left untouched, so o must arrive holding its defaults. --help and
// --version do not end the reading: "--help --bogus" still fails.
bool parse_options(const std::vector<std::string>& args, AppOptions& o, std::string& error) {
    // Takes the argument after the flag and moves the caller's i onto it, so the loop does not
    // read the value as an option. A next argument starting with "--" counts as a forgotten value:
    // "--store --headless" fails with "--store needs a value". A single dash passes, so "--seconds
    // -5" reaches the number test and gets its clearer message.
    auto need = [&](size_t& i, const std::string& flag, std::string& value) {
        if (i + 1 >= args.size() || (args[i + 1].rfind("--", 0) == 0 && args[i + 1] != "--")) {
            error = flag + " needs a value";
            return false;
        }
        value = args[++i];
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        // Bound to the flag's own element, so it still names the flag in later messages after need
        // has moved i.
        const std::string& a = args[i];
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--dump-store")
            o.dump_store = true;
        else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--watch")
            o.watch = true;
        else if (a == "--real-time")
            o.real_time = true;
        else if (a == "--or-bot")
            o.bot_fallback = true;
        else if (a == "--json")
            o.json = true;
        else if (a == "--scene") {
            if (!need(i, a, o.scene)) return false;
        } else if (a == "--skill") {
            if (!need(i, a, o.skill)) return false;
            if (o.skill != "novice" && o.skill != "casual" && o.skill != "expert" &&
                o.skill != "all") {
                error = "--skill needs novice, casual, expert or all, got '" + o.skill + "'";
                return false;
            }
        } else if (a == "--store") {
            if (!need(i, a, o.store)) return false;
        } else if (a == "--log") {
            if (!need(i, a, o.log_file)) return false;
        } else if (a == "--check") {
            if (!need(i, a, o.check_dir)) return false;
        } else if (a == "--input") {
            if (!need(i, a, o.input_script)) return false;
        } else if (a == "--record") {
            if (!need(i, a, o.record_file)) return false;
        } else if (a == "--replay") {
            if (!need(i, a, o.replay_file)) return false;
        } else if (a == "--screenshot") {
            if (!need(i, a, o.screenshot)) return false;
        } else if (a == "--content") {
            if (!need(i, a, o.content_dir)) return false;
        } else if (a == "--seconds" || a == "--at" || a == "--dt") {
            if (!need(i, a, v)) return false;
            double d;
            // The order matters: d is unset when to_double fails, and the short circuit keeps it
            // from being compared. Zero passes here, as a valid --seconds or --at.
            if (!to_double(v, d) || d < 0) {
                error = a + " needs a number of seconds, got '" + v + "'";
                return false;
            }
            if (d > kMostSeconds) {
                error = a + " must be at most 1000000 seconds, got '" + v + "'";
                return false;
            }
            if (a == "--seconds")
                o.seconds = d;
            else if (a == "--at")
                o.screenshot_at = d;
            else {
                // The test above let 0 through, but a frame time cannot be 0: run_headless divides
                // by it to turn seconds into a frame count, for example 10 s at 0.02 into 500
                // frames.
                if (d <= 0 || d > 1) {
                    error = "--dt must be more than 0 and at most 1 second";
                    return false;
                }
                o.dt = static_cast<float>(d);
            }
        } else if (a == "--balance") {
            if (!need(i, a, v)) return false;
            long long n;
            // The upper bound also makes the cast to int below lossless.
            if (!to_ll(v, n) || n < 1 || n > 1000) {
                error = "--balance needs a number of levels from 1 to 1000, got '" + v + "'";
                return false;
            }
            o.balance = static_cast<int>(n);
        } else if (a == "--frames" || a == "--seed") {
            if (!need(i, a, v)) return false;
            long long n;
            // Both options are read as signed, so the largest seed is that of a long long, not of
            // the uint64_t it is stored in. "--frames 0" is valid and differs from leaving it out,
            // since frames is an optional.
            if (!to_ll(v, n) || n < 0) {
                error = a + " needs a whole number, got '" + v + "'";
                return false;
            }
            if (a == "--frames")
                o.frames = n;
            else
                o.seed = static_cast<uint64_t>(n);
        } else if (a == "--size") {
            if (!need(i, a, v)) return false;
            int w = 0, h = 0;
            auto x = v.find('x');
            long long lw, lh;
            // Splits at the first x: "1280x720" gives "1280" and "720", while in "640x480x2" the
            // second part is "480x2", which to_ll refuses. The range tests come last because lw
            // and lh are set only once both parts have parsed; they also make the casts below fit.
            if (x == std::string::npos || !to_ll(v.substr(0, x), lw) ||
                !to_ll(v.substr(x + 1), lh) || lw < 16 || lh < 16 || lw > 8192 || lh > 8192) {
                error = "--size needs WIDTHxHEIGHT, got '" + v + "'";
                return false;
            }
            w = static_cast<int>(lw);
            h = static_cast<int>(lh);
            o.width = w;
            o.height = h;
            // Lets load_replay tell a size asked for from the default one, even if the numbers are
            // equal; without it the recording's screen would win.
            o.size_given = true;
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return false;
        }
    }
    // From here on the options are tested against each other, which has to wait until the last
    // argument is read.
    if (o.seconds && o.frames) {
        error = "give --seconds or --frames, not both";
        return false;
    }
    // A screenshot with no time is taken at the first chance. run_headless dereferences
    // screenshot_at whenever a screenshot file is named, so this default must stay ahead of any
    // run.
    if (!o.screenshot.empty() && !o.screenshot_at) o.screenshot_at = 0;
    if (o.screenshot_at && o.screenshot.empty()) {
        error = "--at needs --screenshot FILE";
        return false;
    }
    if (!o.record_file.empty() && !o.replay_file.empty()) {
        error = "give --record or --replay, not both";
        return false;
    }
    if (o.real_time && !o.headless) {
        error =
            "--real-time paces headless runs; give --headless with it (a window keeps to "
            "the clock already)";
        return false;
    }
    if (o.bot_fallback && o.headless) {
        error = "--or-bot is for window runs; --headless already runs without one";
        return false;
    }
    if (o.watch && (!o.check_dir.empty() || o.balance > 0)) {
        error = "--watch reloads a running game; it does nothing with --check or --balance";
        return false;
    }
    // balance is 0 only when --balance was not given, since the option itself refuses 0.
    if (o.json && o.balance == 0) {
        error = "--json only changes --balance's report; give --balance N with it";
        return false;
    }
    // The report's five seeds are this one and the four after it.
    if (o.balance > 0 && o.seed > 2147483643u) {
        // With the largest seed allowed the fifth one is 2147483647, the top of a signed 32-bit
        // integer.
        error = "--seed with --balance must be at most 2147483643";
        return false;
    }
    return true;
}

}  // namespace recess
