#include "engine/render/face_portrait.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <utility>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "engine/scene/resources.h"
#include "engine/ui/ui_graphics.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(FacePortrait)

void FacePortrait::describe(Schema<FacePortrait>& s) {
    s.field("figureObject", &FacePortrait::figureObject).field("size", &FacePortrait::size);
}

namespace {

Color shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// The figure on an object or the first one below it.
const FigureRenderer* figure_of(const Entity& e) {
    if (const auto* f = e.get<FigureRenderer>()) return f;
    for (EntityId id : e.child_ids())
        if (const Entity* c = e.world().get(id))
            if (const FigureRenderer* f = figure_of(*c)) return f;
    return nullptr;
}

// Where a shape can be, x and y from 0 to 1 across the picture.
struct Box {
    float x0, y0, x1, y1;
};

Box ellipse_box(float cx, float cy, float rx, float ry) {
    return {cx - rx, cy - ry, cx + rx, cy + ry};
}

Box unite(Box a, Box b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

struct Canvas {
    int n;
    std::vector<uint8_t>& px;
    // Paints `c` where `inside(x, y)` holds, x and y from 0 to 1 across the picture, with
    // 4 × 4 samples a pixel for smooth edges. `box` holds every point where `inside` can hold:
    // only the pixels over it are sampled (a pixel more on each side, for rounding).
    template <class F>
    void fill(Color c, Box box, F&& inside) {
        const auto first = [&](float v) { return std::clamp(int(std::floor(v * n)) - 1, 0, n); };
        const auto last = [&](float v) { return std::clamp(int(std::ceil(v * n)) + 1, 0, n); };
        const int x0 = first(box.x0), x1 = last(box.x1), y0 = first(box.y0), y1 = last(box.y1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside((x + (sx + 0.5f) / 4) / n, (y + (sy + 0.5f) / 4) / n);
                if (!hits) continue;
                const float a = c.a * hits / 16.0f;
                uint8_t* p = &px[(size_t(y) * n + x) * 4];
                const float rgb[3] = {c.r, c.g, c.b};
                for (int k = 0; k < 3; ++k)
                    p[k] = uint8_t(std::clamp(p[k] * (1 - a) + rgb[k] * 255 * a, 0.0f, 255.0f));
                p[3] = uint8_t(std::clamp(p[3] + (255 - p[3]) * a, 0.0f, 255.0f));
            }
    }
};

bool in_ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1;
}

}  // namespace

FaceLook face_look(const FigureRenderer& f) {
    FaceLook look;
    look.skin = f.skin;
    look.hair = f.hair.a > 0 ? f.hair : shade(f.accent, 0.8f);
    look.shirt = f.body;
    look.hair_style = static_cast<int>(f.hair_style);
    return look;
}

std::vector<uint8_t> draw_face(const FaceLook& look, int size) {
    const int n = std::max(8, size);
    std::vector<uint8_t> px(size_t(n) * n * 4, 0);
    Canvas c{n, px};
    const Color hair = look.hair, skin = look.skin, dark{0.1f, 0.08f, 0.08f, 1};
    constexpr float hx = 0.5f, hy = 0.46f, hr = 0.25f;  // the head
    const auto style = static_cast<FigureHair>(look.hair_style);
    // Behind the head: long hair falls to the shoulders, a bun sits on top.
    if (style == FigureHair::Long)
        c.fill(hair,
               unite(ellipse_box(hx, hy, hr * 1.18f, hr * 1.12f),
                     {hx - hr * 1.15f, hy, hx + hr * 1.15f, 0.86f}),
               [&](float x, float y) {
                   return (in_ellipse(x, y, hx, hy, hr * 1.18f, hr * 1.12f) ||
                           (std::fabs(x - hx) < hr * 1.15f && y > hy && y < 0.86f));
               });
    if (style == FigureHair::Bun)
        c.fill(hair, ellipse_box(hx, 0.15f, 0.1f, 0.08f),
               [&](float x, float y) { return in_ellipse(x, y, hx, 0.15f, 0.1f, 0.08f); });
    // Shoulders in the shirt, the neck, the head.
    c.fill(look.shirt, ellipse_box(0.5f, 1.08f, 0.42f, 0.3f), [&](float x, float y) {
        return y > 0.8f && in_ellipse(x, y, 0.5f, 1.08f, 0.42f, 0.3f);
    });
    c.fill(shade(skin, 0.88f), {hx - 0.08f, 0.62f, hx + 0.08f, 0.84f},
           [&](float x, float y) { return std::fabs(x - hx) < 0.08f && y > 0.62f && y < 0.84f; });
    c.fill(skin, ellipse_box(hx, hy, hr, hr * 1.08f),
           [&](float x, float y) { return in_ellipse(x, y, hx, hy, hr, hr * 1.08f); });
    // Hair on top, by style.
    switch (style) {
        case FigureHair::Cap:
            c.fill(
                hair,
                unite(ellipse_box(hx, hy, hr * 1.06f, hr * 1.14f),
                      {hx - 0.05f, hy - 0.1f, hx + hr * 1.5f, hy - 0.05f}),
                [&](float x, float y) {
                    return (y < hy - 0.06f && in_ellipse(x, y, hx, hy, hr * 1.06f, hr * 1.14f)) ||
                           (y > hy - 0.1f && y < hy - 0.05f && x > hx - 0.05f &&
                            x < hx + hr * 1.5f);
                });
            break;
        case FigureHair::Spiky:
            c.fill(hair,
                   unite(ellipse_box(hx, hy, hr * 1.04f, hr * 1.12f),
                         {hx - hr, hy - hr * 1.45f, hx + hr, hy - 0.12f}),
                   [&](float x, float y) {
                       if (y < hy - 0.1f && in_ellipse(x, y, hx, hy, hr * 1.04f, hr * 1.12f))
                           return true;
                       // Five spikes above the crown.
                       const float u = (x - (hx - hr)) / (2 * hr);
                       if (u < 0 || u > 1 || y > hy - 0.12f) return false;
                       const float t = std::fmod(u * 5, 1.0f);
                       const float tip = hy - hr * 1.45f + std::fabs(t - 0.5f) * 0.2f;
                       return y > tip;
                   });
            break;
        case FigureHair::Long:
            c.fill(hair, ellipse_box(hx, hy, hr * 1.08f, hr * 1.14f), [&](float x, float y) {
                return y < hy - 0.08f && in_ellipse(x, y, hx, hy, hr * 1.08f, hr * 1.14f);
            });
            break;
        case FigureHair::Bald:
            c.fill(Color{1, 1, 1, 0.25f}, ellipse_box(hx - 0.08f, hy - 0.14f, 0.05f, 0.03f),
                   [&](float x, float y) {
                       return in_ellipse(x, y, hx - 0.08f, hy - 0.14f, 0.05f, 0.03f);
                   });
            break;
        case FigureHair::Crest:
            c.fill(hair, ellipse_box(hx, hy, hr * 1.2f, hr * 1.4f), [&](float x, float y) {
                return std::fabs(x - hx) < 0.05f && y < hy - 0.05f &&
                       in_ellipse(x, y, hx, hy, hr * 1.2f, hr * 1.4f);
            });
            break;
        case FigureHair::Bun:
            c.fill(hair, ellipse_box(hx, hy, hr * 1.04f, hr * 1.12f), [&](float x, float y) {
                return y < hy - 0.1f && in_ellipse(x, y, hx, hy, hr * 1.04f, hr * 1.12f);
            });
            break;
    }
    // Eyes, brows and a mouth.
    c.fill(dark,
           unite(ellipse_box(hx - 0.09f, hy + 0.01f, 0.025f, 0.032f),
                 ellipse_box(hx + 0.09f, hy + 0.01f, 0.025f, 0.032f)),
           [&](float x, float y) {
               return in_ellipse(x, y, hx - 0.09f, hy + 0.01f, 0.025f, 0.032f) ||
                      in_ellipse(x, y, hx + 0.09f, hy + 0.01f, 0.025f, 0.032f);
           });
    c.fill(
        shade(hair, 0.8f), {hx - 0.135f, hy - 0.065f, hx + 0.135f, hy - 0.045f},
        [&](float x, float y) {
            return (std::fabs(x - (hx - 0.09f)) < 0.045f || std::fabs(x - (hx + 0.09f)) < 0.045f) &&
                   y > hy - 0.065f && y < hy - 0.045f;
        });
    c.fill(shade(skin, 0.55f), {hx - 0.06f, hy + 0.12f, hx + 0.06f, hy + 0.14f},
           [&](float x, float y) {
               return std::fabs(x - hx) < 0.06f && y > hy + 0.12f && y < hy + 0.14f;
           });
    return px;
}

namespace {

struct Drawn {
    FaceLook look;
    int size;
    std::string name;
    std::vector<uint8_t> rgba;  // empty until first asked for
};

std::mutex faces_lock;          // balance runs play Worlds on several threads
std::deque<Drawn> drawn_faces;  // a deque keeps earlier entries where they are

Drawn& entry(const FaceLook& look, int size) {
    for (Drawn& d : drawn_faces)
        if (d.size == size && d.look == look) return d;
    drawn_faces.push_back({look, size, "face/" + std::to_string(drawn_faces.size()), {}});
    return drawn_faces.back();
}

}  // namespace

const std::vector<uint8_t>& drawn_face(const FaceLook& look, int size) {
    std::lock_guard<std::mutex> hold(faces_lock);
    Drawn& d = entry(look, size);
    if (d.rgba.empty()) d.rgba = draw_face(look, size);
    return d.rgba;
}

const std::string& drawn_face_name(const FaceLook& look, int size) {
    std::lock_guard<std::mutex> hold(faces_lock);
    return entry(look, size).name;
}

void FacePortrait::late_update() {
    UiPicture* pic = entity().get<UiPicture>();
    if (!pic) return;
    const Entity* owner = nullptr;
    if (figureObject.empty()) {
        owner = world().find_with_tag("Player");
    } else {
        // Looked up by name once (the fighters wait inactive in the scene), then kept.
        owner = found_.get();
        if (!owner)
            world().each_entity([&](Entity& e) {
                if (!owner && e.name() == figureObject) {
                    owner = &e;
                    found_ = e.ref();
                }
            });
    }
    const FigureRenderer* figure = owner ? figure_of(*owner) : nullptr;
    if (!figure) return;
    const FaceLook look = face_look(*figure);
    if (!drawn_ || !(look == shown_)) {
        // The renderer keeps a copy of each picture by name, and so does the World: a name per
        // look and size holds each face once, however often the portraits change (a copy per
        // change grew by 64 KB with every enemy a fight showed). It is drawn when something
        // first shows it: a headless run never draws a face.
        name_ = drawn_face_name(look, size);
        if (!world().resources().has_picture(name_))
            world().resources().put_picture(name_, [look, size = size] {
                Picture p;
                p.width = p.height = std::max(8, size);
                p.rgba = drawn_face(look, size);
                return p;
            });
        shown_ = look;
        drawn_ = true;
    }
    const std::string& name = name_;
    if (pic->picture.name != name || pic->shape != UiShape::Rect) {
        pic->picture.name = name;
        pic->shape = UiShape::Rect;
        pic->color = {1, 1, 1, 1};
        // What the picture stood for until now (a plain figure of shapes) gives way to the face.
        for (EntityId id : entity().child_ids())
            if (Entity* c = world().get(id)) c->set_active(false);
    }
}

}  // namespace recess
