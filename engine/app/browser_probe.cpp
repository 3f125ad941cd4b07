// What a test driving the page (or a developer in the browser's console) may ask the running
// game: which scene runs, where a drawn object is, where a tagged object stands, a store value.
// Read-only: the store setter a test needs is in the test page's program only
// (browser_test_hooks.cpp).
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/app/browser.h"
#include "engine/app/replay_watch.h"
#include "engine/core/world.h"
#include "engine/render/render_service.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_event_service.h"
#include "engine/ui/ui_push_button.h"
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

// As json_text, keeping line breaks.
std::string json_text_lines(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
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

// The drawn rectangle of the object `e` (none: null), in CSS pixels of the page, y down.
std::string rect_of(World& world, Entity* e, double pixel_ratio) {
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

// A point of the world on the last drawn picture: x, y in drawn pixels (y down) and how many
// drawn pixels one metre at its depth covers; false behind the camera.
bool project(const RenderFrame& frame, Vec2 screen, Vec3 p, double& x, double& y,
             double& per_metre) {
    const CameraView& c = frame.camera;
    const Quat q = c.rotation.normalized();
    const Vec3 d = p - c.position;
    const float depth = dot(d, q * Vec3::forward());
    if (depth <= 0) return false;
    const float tan_y = std::tan(c.fov_degrees * 0.5f * kDegToRad);
    const float tan_x = tan_y * screen.x / std::max(screen.y, 1.0f);
    const float nx = dot(d, q * Vec3::right()) / (depth * tan_x);
    const float ny = dot(d, q * Vec3::up()) / (depth * tan_y);
    x = (nx * 0.5 + 0.5) * screen.x;
    y = (0.5 - ny * 0.5) * screen.y;
    per_metre = screen.y * 0.5 / (depth * tan_y);
    return true;
}

// Where the tagged object stands on the last drawn picture, in CSS pixels of the page.
std::string screen_point_of(World& world, const std::string& tag) {
    Entity* e = world.find_with_tag(tag);
    auto* picture = world.service<RenderService>();
    auto* events = world.service<UiEventService>();
    double x = 0, y = 0, per_metre = 0;
    if (!e || !picture || !events ||
        !project(picture->last_frame(), events->screen_size(), e->position(), x, y, per_metre))
        return "null";
    const double ratio = browser_pixel_ratio();
    return "[" + number(x / ratio) + "," + number(y / ratio) + "]";
}

// The particles of the last drawn picture: [x, y, pixels across, r, g, b, a] each, in drawn
// pixels (y down), so a test can look for them in the picture itself.
std::string particles_of(World& world) {
    auto* picture = world.service<RenderService>();
    auto* events = world.service<UiEventService>();
    if (!picture || !events) return "null";
    std::string out = "[";
    for (const ParticleItem& p : picture->last_frame().particles) {
        double x = 0, y = 0, per_metre = 0;
        if (!project(picture->last_frame(), events->screen_size(), p.position, x, y, per_metre))
            continue;
        if (out.size() > 1) out += ",";
        out += "[" + number(x) + "," + number(y) + "," + number(p.size * per_metre) + "," +
               number(p.color.r) + "," + number(p.color.g) + "," + number(p.color.b) + "," +
               number(p.color.a) + "]";
    }
    return out + "]";
}

std::string answer(World& world, const std::string& q) {
    auto arg = [&](const char* prefix) -> const char* {
        size_t n = std::char_traits<char>::length(prefix);
        return q.compare(0, n, prefix) == 0 ? q.c_str() + n : nullptr;
    };
    if (q == "scene") return json_text(world.scene_name());
    if (q == "time") return number(world.time());
    if (q == "frames") return std::to_string(world.frame_count());
    if (const char* name = arg("rect:"))
        return rect_of(world, world.find(name), browser_pixel_ratio());
    if (const char* tag = arg("position:")) {
        Entity* e = world.find_with_tag(tag);
        if (!e) return "null";
        Vec3 p = e->position();
        return "[" + number(p.x) + "," + number(p.y) + "," + number(p.z) + "]";
    }
    if (const char* tag = arg("screen:")) return screen_point_of(world, tag);
    if (q == "particles") return particles_of(world);
    if (q == "watch") {
        ReplayWatch* w = browser_watch();
        if (!w) return "null";
        Entity* line = w->world().find("Replay Skip Hint");
        const auto* label = line ? line->get<UiLabel>() : nullptr;
        const std::string hint = label ? json_text(label->text) : "null";
        return "{\"next\":" + std::to_string(w->next_frame()) +
               ",\"first\":" + std::to_string(w->first_frame()) +
               ",\"slow\":" + std::to_string(w->slow_frame()) +
               ",\"last\":" + std::to_string(w->last_frame()) + ",\"speed\":" + number(w->speed()) +
               ",\"scene\":" + json_text(w->world().scene_name()) + ",\"hint\":" + hint + "}";
    }
    if (const char* name = arg("text:")) {
        Entity* e = world.find(name);
        UiLabel* label = e ? e->get<UiLabel>() : nullptr;
        return label ? json_text(label->text) : "null";
    }
    if (q == "buttons") {
        // Every shown button's rectangle, for a test of the sizes a finger needs.
        std::string out = "[";
        auto* events = world.service<UiEventService>();
        for (UiPushButton* b : world.find_all<UiPushButton>()) {
            if (!events || !b->entity().active_in_hierarchy()) continue;
            std::string r = rect_of(world, &b->entity(), browser_pixel_ratio());
            if (r == "null") continue;
            if (out.size() > 1) out += ",";
            out += "{\"name\":" + json_text(b->entity().name()) + ",\"rect\":" + r + "}";
        }
        return out + "]";
    }
    if (q == "layout") {
        // The size the UI is laid out and hit-tested in, in drawn pixels.
        auto* events = world.service<UiEventService>();
        if (!events) return "null";
        return "[" + number(events->screen_size().x) + "," + number(events->screen_size().y) + "]";
    }
    if (q == "camera-right") {
        auto* picture = world.service<RenderService>();
        if (!picture) return "null";
        const CameraView& c = picture->last_frame().camera;
        const Vec3 r = c.rotation.normalized() * Vec3::right();
        return "[" + number(r.x) + "," + number(r.y) + "," + number(r.z) + "]";
    }
    if (const char* key = arg("store:")) return std::to_string(world.store().get(key));
    if (q == "store-dump") {
        // What --dump-store prints, one "key = value" line each.
        std::string text;
        for (const auto& [k, v] : world.store().entries())
            text += k + " = " + std::to_string(v) + "\n";
        return json_text_lines(text);
    }
    return "null";
}

}  // namespace
}  // namespace recess

// JSON text for one question ("scene", "time", "frames", "rect:NAME", "position:TAG",
// "screen:TAG", "camera-right", "store:KEY", "particles", "layout", "text:NAME",
// "buttons"); "null" when there
// is no answer. Valid until the next
// call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* recess_probe(const char* question) {
    static std::string last;
    recess::World* world = recess::browser_world();
    last = world && question ? recess::answer(*world, question) : "null";
    return last.c_str();
}

#endif  // __EMSCRIPTEN__
