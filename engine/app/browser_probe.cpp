// What a test driving the page (or a developer in the browser's console) may ask the running
// game: which scene runs, where a drawn object is, where a tagged object stands, a store value.
// Read-only, except one store write that lets a test see a value survive a reload.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/app/browser.h"
#include "engine/core/world.h"
#include "engine/render/render_service.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui_event_service.h"
#include "engine/ui/ui_rect.h"

namespace recess {
namespace {

std::string json_text(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// The drawn rectangle of the active object `name`, in CSS pixels of the page, y down.
std::string rect_of(World& world, const std::string& name, double pixel_ratio) {
    Entity* e = world.find(name);
    auto* events = world.service<UiEventService>();
    UiPlacement place;
    if (!e || !events || !ui_placement(*e, events->screen_size(), place)) return "null";
    Vec2 a = place.to_screen({place.local.min.x, place.local.max.y});
    Vec2 b = place.to_screen({place.local.max.x, place.local.min.y});
    return "{\"x\":" + number(a.x / pixel_ratio) + ",\"y\":" + number(a.y / pixel_ratio) +
           ",\"w\":" + number((b.x - a.x) / pixel_ratio) +
           ",\"h\":" + number((b.y - a.y) / pixel_ratio) +
           ",\"shown\":" + (e->active_in_hierarchy() ? "true" : "false") + "}";
}

// Where the tagged object stands on the last drawn picture, in CSS pixels of the page.
std::string screen_point_of(World& world, const std::string& tag) {
    Entity* e = world.find_with_tag(tag);
    auto* picture = world.service<RenderService>();
    auto* events = world.service<UiEventService>();
    if (!e || !picture || !events) return "null";
    const CameraView& c = picture->last_frame().camera;
    const Quat q = c.rotation.normalized();
    const Vec3 d = e->position() - c.position;
    const float depth = dot(d, q * Vec3::forward());
    if (depth <= 0) return "null";
    const Vec2 screen = events->screen_size();
    const float tan_y = std::tan(c.fov_degrees * 0.5f * kDegToRad);
    const float tan_x = tan_y * screen.x / std::max(screen.y, 1.0f);
    const float nx = dot(d, q * Vec3::right()) / (depth * tan_x);
    const float ny = dot(d, q * Vec3::up()) / (depth * tan_y);
    const double ratio = browser_pixel_ratio();
    return "[" + number((nx * 0.5 + 0.5) * screen.x / ratio) + "," +
           number((0.5 - ny * 0.5) * screen.y / ratio) + "]";
}

std::string answer(World& world, const std::string& q) {
    auto arg = [&](const char* prefix) -> const char* {
        size_t n = std::char_traits<char>::length(prefix);
        return q.compare(0, n, prefix) == 0 ? q.c_str() + n : nullptr;
    };
    if (q == "scene") return json_text(world.scene_name());
    if (q == "time") return number(world.time());
    if (q == "frames") return std::to_string(world.frame_count());
    if (const char* name = arg("rect:")) return rect_of(world, name, browser_pixel_ratio());
    if (const char* tag = arg("position:")) {
        Entity* e = world.find_with_tag(tag);
        if (!e) return "null";
        Vec3 p = e->position();
        return "[" + number(p.x) + "," + number(p.y) + "," + number(p.z) + "]";
    }
    if (const char* tag = arg("screen:")) return screen_point_of(world, tag);
    if (q == "camera-right") {
        auto* picture = world.service<RenderService>();
        if (!picture) return "null";
        const CameraView& c = picture->last_frame().camera;
        const Vec3 r = c.rotation.normalized() * Vec3::right();
        return "[" + number(r.x) + "," + number(r.y) + "," + number(r.z) + "]";
    }
    if (const char* key = arg("store:")) return std::to_string(world.store().get(key));
    return "null";
}

}  // namespace
}  // namespace recess

// JSON text for one question ("scene", "time", "frames", "rect:NAME", "position:TAG",
// "screen:TAG", "camera-right", "store:KEY"); "null" when there is no answer. Valid until the next
// call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* recess_probe(const char* question) {
    static std::string last;
    recess::World* world = recess::browser_world();
    last = world && question ? recess::answer(*world, question) : "null";
    return last.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE void recess_probe_store_set(const char* key, int value) {
    if (recess::World* world = recess::browser_world(); world && key)
        world->store().set(key, value);
}

#endif  // __EMSCRIPTEN__
