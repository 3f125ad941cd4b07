/*
 * Turns a World's live components into a RenderFrame of plain values and gives it to a Renderer.
 * Both ways of drawing share build_render_frame: RenderService draws into a context it is given
 * and keeps the frame, while the offscreen functions open a context for one picture and drop it
 * afterwards. Building runs in a fixed order, because fading the shapes in the way needs the
 * chosen camera and the finished shape and figure lists. Pixels can be read back only after
 * render() has run.
 */
#include "engine/render/render_service.h"

#include <algorithm>
#include <cmath>

#include "engine/core/schema.h"
#include "engine/core/world.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/render/sky.h"
#include "engine/scene/resources.h"

#if __has_include("engine/ui/ui_render.h")
#include "engine/ui/ui_render.h"
// Lets the engine build without the UI module; build_render_frame then leaves the UI list empty.
#define RECESS_HAVE_UI 1
#endif

namespace recess {
namespace {

template <class T>
T* as(Behaviour* b) {
    // The type test is what makes the static_cast valid. b must not be null, as it is dereferenced
    // first.
    return b->type().is_a(T::static_type()) ? static_cast<T*>(b) : nullptr;
}

CameraView camera_view(const Entity& e, const Camera* c) {
    CameraView v;
    v.position = e.position();
    v.rotation = e.rotation();
    // Without a Camera the lens values stay at CameraView's defaults: 60 degrees, 0.3 to 1000 m.
    if (c) {
        v.fov_degrees = c->fov;
        v.near_clip = c->near;
        v.far_clip = c->far;
        v.clear_color = c->clear_color;
    }
    return v;
}

// Pictures are the World's resources by name (content/resources/<name>.png).
PictureProvider resource_pictures(World& world) {
    // The provider holds the World by reference and returns a pointer into the picture's own
    // pixels, so it must not be used after the World is gone. An unknown name gives an empty view.
    return [&world](const std::string& name) {
        const Picture* p = world.resources().picture(name);
        return p ? PictureView{p->width, p->height, p->rgba.data(), p->rgba.size(), 0}
                 : PictureView{};
    };
}

// Half the size of a primitive at scale 1 along its own axes (a plane is 10 m square).
Vec3 half_extent(Primitive kind) {
    switch (kind) {
        case Primitive::Box:
        case Primitive::Sphere:
            return {0.5f, 0.5f, 0.5f};
        case Primitive::Capsule:
        case Primitive::Cylinder:
            return {0.5f, 1.0f, 0.5f};
        case Primitive::Plane:
            // A plane gets a centimetre of half thickness so that its bounds are still a box.
            return {5.0f, 0.01f, 5.0f};
    }
    return {0.5f, 0.5f, 0.5f};
}

}  // namespace

bool segment_meets_shape(const ShapeItem& shape, Vec3 from, Vec3 to, float margin) {
    // In the shape's own frame its bounds are a box round the origin; the segment is clipped
    // against each pair of faces in turn.
    const Quat inv = shape.rotation.conjugate();
    // Moving and turning keep lengths, so the margin is still in metres in the shape's frame.
    const Vec3 a = inv * (from - shape.position), b = inv * (to - shape.position);
    const Vec3 h = half_extent(shape.kind);
    // The margin is added after scaling, so a large shape does not enlarge it. fabs keeps mirrored
    // (negative) scales from giving a negative half size.
    const float half[3] = {std::fabs(shape.scale.x) * h.x + margin,
                           std::fabs(shape.scale.y) * h.y + margin,
                           std::fabs(shape.scale.z) * h.z + margin};
    const float p[3] = {a.x, a.y, a.z}, d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        // The segment runs parallel to this pair of faces, so dividing would blow up. It either
        // lies outside them all along, which is a miss, or this axis sets no limit.
        if (std::fabs(d[i]) < 1e-9f) {
            if (std::fabs(p[i]) > half[i]) return false;
            continue;
        }
        // For a unit box at the origin with margin 0.25, half is 0.75; a segment from z = -10 to z
        // = 10 enters at 9.25 / 20 = 0.4625 and leaves at 10.75 / 20 = 0.5375. The swap handles
        // segments running the negative way.
        float u = (-half[i] - p[i]) / d[i], v = (half[i] - p[i]) / d[i];
        if (u > v) std::swap(u, v);
        // t0 is the latest entry and t1 the earliest exit so far. Starting from 0 and 1 limits the
        // test to the segment rather than its endless line, and an empty overlap is a miss.
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

namespace {

// Lowers the alpha of frame shapes that cross a sight line, unless they belong to a figure.
// shape_owners must run parallel to frame.shapes, since both are read with the same index.
void clear_the_view(RenderFrame& frame, const std::vector<const Entity*>& shape_owners,
                    const std::vector<const Entity*>& figure_owners, const ClearView& view) {
    // Sight lines from the camera to each figure's feet, chest and head, stopped short of it.
    static thread_local std::vector<std::pair<Vec3, Vec3>> lines;
    lines.clear();
    const Vec3 eye = frame.camera.position;
    for (const FigureItem& f : frame.figures) {
        if (!f.visible) continue;
        for (float up : {0.35f, 1.1f, 1.65f}) {
            const Vec3 at = f.position + Vec3{0, up * f.scale, 0};
            const Vec3 d = at - eye;
            const float length = d.length();
            // A figure this close leaves no line to keep clear, and skipping it also avoids a
            // division by zero below. At 10 m with nearFigure 0.7 the line is cut to 0.93 of its
            // length.
            if (length <= view.nearFigure) continue;
            lines.emplace_back(eye, eye + d * ((length - view.nearFigure) / length));
        }
    }
    if (lines.empty()) return;
    // Most scenery lies far from every sight line: one box round all of them, then a sphere
    // round each line, turn those away before the exact test.
    Vec3 lo = eye, hi = eye;
    for (const auto& l : lines) {
        lo = {std::min(lo.x, l.second.x), std::min(lo.y, l.second.y), std::min(lo.z, l.second.z)};
        hi = {std::max(hi.x, l.second.x), std::max(hi.y, l.second.y), std::max(hi.z, l.second.z)};
    }
    for (size_t i = 0; i < frame.shapes.size(); ++i) {
        ShapeItem& shape = frame.shapes[i];
        const Vec3 h = half_extent(shape.kind);
        // The radius is half the diagonal of the scaled box plus the margin, so rotation does not
        // matter: a unit box with margin 0.25 gets about 0.87 + 0.25 = 1.12.
        const float r =
            Vec3{shape.scale.x * h.x, shape.scale.y * h.y, shape.scale.z * h.z}.length() +
            view.margin;
        const Vec3 c = shape.position;
        if (c.x + r < lo.x || c.x - r > hi.x || c.y + r < lo.y || c.y - r > hi.y ||
            c.z + r < lo.z || c.z - r > hi.z)
            continue;
        bool meets = false;
        for (const auto& [from, to] : lines) {
            const Vec3 d = to - from;
            // Finds the point of the line nearest to the shape's centre; the clamp keeps it
            // between the two ends, and the small minimum guards against a line of no length.
            const float t = std::clamp(dot(c - from, d) / std::max(dot(d, d), 1e-9f), 0.0f, 1.0f);
            if ((from + d * t - c).length() > r) continue;
            // The assignment inside the condition is intended: one line that meets the shape is
            // enough.
            if ((meets = segment_meets_shape(shape, from, to, view.margin))) break;
        }
        if (!meets) continue;
        bool own = false;
        // Climbs from the shape's object through its parents, so something held by a figure,
        // several levels below it, counts as its own. Any figure will do, not just the one whose
        // line was met.
        for (const Entity* f : figure_owners)
            for (const Entity* e = shape_owners[i]; e && !own; e = e->parent()) own = e == f;
        // Multiplying keeps shapes that were already see-through in proportion: 0.5 becomes 0.09
        // at fadeAlpha 0.18. Only the frame's copy changes, so the fade does not build up from
        // frame to frame.
        if (!own) shape.material.color.a *= view.fadeAlpha;
    }
}

}  // namespace

void build_render_frame(World& world, int width, int height, RenderFrame& out) {
    // This empties only the lists, so camera and light are reset separately; otherwise a scene
    // without them would keep the last frame's values. The fade is left to the caller.
    out.clear_items();
    out.camera = {};
    out.light = {};
    out.sky = scene_sky(world);

    const Camera* first_camera = nullptr;
    const Camera* main_camera = nullptr;
    const ClearView* clear_view = nullptr;
    // Whose each shape and figure is, for the clear view (kept between frames).
    static thread_local std::vector<const Entity*> shape_owners, figure_owners;
    shape_owners.clear();
    figure_owners.clear();
    bool have_sun = false;
    // One pass over the live components, in creation order, so the frame is the same each run.
    for (Behaviour* b : world.find_all<Behaviour>()) {
        const Entity& e = b->entity();
        if (auto* s = as<ShapeRenderer>(b)) {
            if (!s->visible) continue;
            ShapeItem item;
            item.kind = s->shape;
            item.position = e.position();
            item.rotation = e.rotation();
            item.scale = e.world_scale();
            item.material.color = s->color;
            item.material.properties = s->properties;
            out.shapes.push_back(std::move(item));
            // Pushed together with its shape and after the visibility test, so the two lists stay
            // in step. The pointers are meant for this call only.
            shape_owners.push_back(&e);
        } else if (auto* f = as<FigureRenderer>(b)) {
            if (!f->visible) continue;
            FigureItem item;
            item.position = e.position();
            item.rotation = e.rotation();
            // A figure has a single scale, so the object's height scale sets its whole size.
            item.scale = e.world_scale().y;
            if (const FigurePose* p = f->pose()) item.pose = *p;
            item.body = f->body;
            item.accent = f->accent;
            item.skin = f->skin;
            item.hair = f->hair;
            item.hair_style = static_cast<int>(f->hair_style);
            item.build = std::clamp(f->build, 0.5f, 2.0f);
            out.figures.push_back(item);
            figure_owners.push_back(&e);
        } else if (auto* sh = as<ShadowRenderer>(b)) {
            Vec3 sc = e.world_scale();
            // The disc stays round under uneven scale by taking the wider ground axis: radius 0.5
            // at scale (2, 1, 3) gives 1.5.
            out.shadows.push_back({e.position(), e.rotation(),
                                   sh->radius * std::max(std::fabs(sc.x), std::fabs(sc.z)),
                                   sh->alpha});
        } else if (auto* p = as<ParticleBurst>(b)) {
            p->particles().append_to(out.particles);
        } else if (auto* cv = as<ClearView>(b)) {
            if (!clear_view) clear_view = cv;
        } else if (auto* c = as<Camera>(b)) {
            // Candidates are only noted here, since a tagged camera may come after an untagged
            // one.
            if (!first_camera) first_camera = c;
            if (!main_camera && e.has_tag("MainView")) main_camera = c;
        } else if (auto* l = as<SunLight>(b)) {
            if (have_sun) continue;  // the first sun counts
            have_sun = true;
            out.light.sun_direction = e.forward();
            out.light.sun_color = l->color;
            out.light.ambient = l->ambient;
            out.light.fog_start = l->fog_start;
            out.light.fog_amount = l->fog_amount;
        }
    }
    if (const Camera* c = main_camera ? main_camera : first_camera) {
        out.camera = camera_view(c->entity(), c);
    } else if (const Entity* tagged = world.find_with_tag("MainView")) {
        // A rig tagged as the main camera without a Camera component still gives the view.
        out.camera = camera_view(*tagged, nullptr);
    }
    // Has to wait until the camera is settled, because the sight lines start at its position.
    if (clear_view) clear_the_view(out, shape_owners, figure_owners, *clear_view);
    out.scene_scale = world.global<RenderChoices>().scene_scale;
#ifdef RECESS_HAVE_UI
    build_ui_draw_list(world, width, height, out.ui);
#else
    (void)width;
    (void)height;
#endif
}

namespace {

// Opens an offscreen context of width × height and draws the World's frame into it; `then`
// reads the picture while the context is current.
template <class Then>
bool draw_offscreen(World& world, int width, int height, std::string* error, Then&& then) {
    // The renderer is declared after the context and so is destroyed before it, while the context
    // still exists. `why` is filled by whichever of the two steps failed.
    GraphicsOptions o;
    o.width = width;
    o.height = height;
    o.offscreen = true;
    std::string why;
    auto context = GraphicsContext::open(o, &why);
    auto renderer = context ? Renderer::create(*context, &why) : nullptr;
    if (!renderer) {
        if (error) *error = "cannot draw offscreen: " + why;
        return false;
    }
    renderer->set_error_sink([&world](const std::string& line) { world.log().error(line); });
    renderer->set_picture_provider(resource_pictures(world));
    RenderFrame frame;
    // The size is read back from the context rather than taken from the arguments, and `then`
    // receives these same numbers.
    int w = context->width(), h = context->height();
    build_render_frame(world, w, h, frame);
    renderer->render(frame, w, h);
    return then(*renderer, w, h);
}

}  // namespace

bool write_world_screenshot(World& world, const std::string& path, int width, int height,
                            std::string* error) {
    return draw_offscreen(world, width, height, error, [&](Renderer& r, int w, int h) {
        return r.screenshot(path, w, h, error);
    });
}

std::vector<uint8_t> draw_world_offscreen(World& world, int width, int height, std::string* error) {
    std::vector<uint8_t> out;
    // The returned bool can be ignored: on failure the callback never runs and `out` stays empty.
    draw_offscreen(world, width, height, error, [&](Renderer& r, int w, int h) {
        out = r.read_pixels(w, h);
        return true;
    });
    return out;
}

// A renderer that cannot be created is logged, not thrown: renderer_ stays null, and draw() and
// screenshot() check for that. The context is held by reference and must outlive the service.
RenderService::RenderService(World& world, GraphicsContext& context, RenderServiceOptions options)
    : context_(context), options_(options) {
    std::string error;
    renderer_ = Renderer::create(context, &error);
    if (!renderer_) {
        world.log().error("render: " + error + "; nothing will be drawn");
        return;
    }
    renderer_->set_error_sink([&world](const std::string& line) { world.log().error(line); });
    renderer_->set_picture_provider(resource_pictures(world));
}

// Defined here because the header only forward-declares Renderer, and the unique_ptr needs the
// full type to delete it.
RenderService::~RenderService() = default;

void RenderService::draw(World& world) {
    if (!renderer_) return;
    int w = context_.width(), h = context_.height();
    build_render_frame(world, w, h, frame_);
    // Set after building, as build_render_frame does not touch the fade.
    frame_.fade = fade_;
    renderer_->render(frame_, w, h);
    drawn_width_ = w;
    drawn_height_ = h;
}

bool RenderService::screenshot(const std::string& path, std::string* error) {
    // The drawn width stays 0 until the first draw(). The stored size is used so that the picture
    // matches what was last rendered.
    if (!renderer_ || drawn_width_ <= 0) {
        if (error) *error = "nothing has been drawn yet";
        return false;
    }
    return renderer_->screenshot(path, drawn_width_, drawn_height_, error);
}

void RenderService::on_frame_end(World& world) {
    if (options_.draw_every_frame) draw(world);
}

void RenderService::on_scene_unloaded(World& world) {
    reset_scene_sky(world);
}

}  // namespace recess
