/*
 * Passes focus changes to listeners and web addresses to the opener, both kept in one AppEvents
 * per World.
 */
#include "engine/core/app_events.h"

#include "engine/core/world.h"

namespace recess {

AppEvents& app_events(World& world) {
    return world.global<AppEvents>();
}

void report_focus(World& world, bool has_focus) {
    app_events(world).focus.raise(has_focus);
}

bool is_web_address(const std::string& url) {
    const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!scheme || url.size() > 2048) return false;
    const size_t host = url.find("//") + 2;
    if (host >= url.size() || url[host] == '/') return false;
    // Unsigned, so bytes above 0x7f do not turn negative and count as control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\\' || c == '`') return false;
    return true;
}

bool open_web_page(World& world, const std::string& url) {
    if (!is_web_address(url)) {
        world.log().error("not a web address, not opened: '" + url.substr(0, 80) + "'");
        return false;
    }
    AppEvents& app = app_events(world);
    world.log().info("opening web page " + url);
    return app.opener ? app.opener(url) : false;
}

}  // namespace recess
