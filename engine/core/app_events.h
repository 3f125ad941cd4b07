#pragma once
// What the program tells a World about the app around it, and what a World may ask of it:
// focus comes and goes (another window on top, minimised, sent to the background, a phone
// call), and web pages open in the device's browser.
#include <functional>
#include <string>

#include "engine/core/event.h"

namespace recess {

class World;

struct AppEvents {
    // false when the app lost focus or went to the background, true when it is back.
    Event<bool> focus;
    // Set by the driver that has a browser to hand; without one a page is only logged.
    std::function<bool(const std::string& url)> opener;
    // Set by a driver on a device that can buzz (a phone's browser); unset, nothing buzzes.
    std::function<void(int milliseconds)> vibrate;
    // Set by a driver with game controllers that may rumble: strength 0..1 for that long.
    std::function<void(float strength, int milliseconds)> rumble;
    // Hands the run's recording to the player (the page downloads it); unset where the run has
    // none to hand. False when it could not be handed over.
    std::function<bool()> save_replay;
    // Shows the last seconds before the run's defeat again (WATCH), then comes back; unset
    // where the run has no screen to show them on. False when there is nothing to show.
    std::function<bool()> watch_replay;
};

AppEvents& app_events(World& world);
// Tells the game that focus changed; the window and browser drivers call it.
void report_focus(World& world, bool has_focus);
// Opens an http or https address in the browser. Anything else (another scheme, spaces,
// control characters) is refused with a line, so a setting cannot run a program.
bool open_web_page(World& world, const std::string& url);
// True for an http(s) address with no white space or control characters.
bool is_web_address(const std::string& url);

}  // namespace recess
