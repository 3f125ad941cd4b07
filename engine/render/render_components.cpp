/*
 * Binds each component's public members to string keys, and holds the little behaviour that some
 * of them have. The components mostly carry plain values that build_render_frame reads later;
 * FigureRenderer also finds its pose through an Animator, and ParticleBurst hands its fields to a
 * BurstParticles that does the simulation. A new component needs its define macro, a describe()
 * and a line in register_render_types().
 */
#include "engine/render/render_components.h"

#include "engine/anim/animator.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/render/face_portrait.h"
#include "engine/render/render.h"
#include "engine/render/render_codecs.h"

namespace recess {

// Walks from the component's own type up through its bases, so a type with another ending still
// counts if it derives from a "...Renderer".
bool is_renderer(const Behaviour& b) {
    constexpr std::string_view suffix = "Renderer";
    for (const TypeInfo* t = &b.type(); t; t = t->base)
        if (t->name.size() >= suffix.size() &&
            t->name.compare(t->name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    return false;
}

RECESS_DEFINE_BEHAVIOUR(Camera)
RECESS_DEFINE_BEHAVIOUR(ShapeRenderer)
RECESS_DEFINE_BEHAVIOUR(FigureRenderer)
RECESS_DEFINE_BEHAVIOUR(ShadowRenderer)
RECESS_DEFINE_BEHAVIOUR(ClearView)
RECESS_DEFINE_BEHAVIOUR(SunLight)
RECESS_DEFINE_BEHAVIOUR(ParticleBurst)

void Camera::describe(Schema<Camera>& s) {
    // The keys are strings of their own: renaming a member leaves its key unchanged, and changing
    // a key breaks data that uses the old one.
    s.field("fov", &Camera::fov)
        .field("near", &Camera::near)
        .field("far", &Camera::far)
        .field("clear_color", &Camera::clear_color);
}

void ShapeRenderer::describe(Schema<ShapeRenderer>& s) {
    s.field("shape", &ShapeRenderer::shape)
        .field("color", &ShapeRenderer::color)
        .field("properties", &ShapeRenderer::properties)
        .field("visible", &ShapeRenderer::visible);
}

void FigureRenderer::describe(Schema<FigureRenderer>& s) {
    s.field("body", &FigureRenderer::body)
        .field("accent", &FigureRenderer::accent)
        .field("skin", &FigureRenderer::skin)
        .field("hair", &FigureRenderer::hair)
        .field("hair_style", &FigureRenderer::hair_style)
        .field("build", &FigureRenderer::build)
        .field("visible", &FigureRenderer::visible);
}

const Animator* FigureRenderer::animator() const {
    // The animator sits on the same object or on one above it. Looked up each time: objects
    // can be moved under another parent, and a held pointer would outlive it.
    const Animator* a = entity().get_in_parent<Animator>();
    // A disabled animator counts as none; the search does not go on to another one further up.
    return a && a->enabled() ? a : nullptr;
}

const FigurePose* FigureRenderer::pose() const {
    // The pointer is borrowed from the animator, so build_render_frame copies the pose at once. On
    // null it leaves the figure item's default pose.
    const Animator* a = animator();
    return a ? a->pose() : nullptr;
}

void ClearView::describe(Schema<ClearView>& s) {
    s.field("fadeAlpha", &ClearView::fadeAlpha)
        .field("margin", &ClearView::margin)
        .field("nearFigure", &ClearView::nearFigure);
}

void ShadowRenderer::describe(Schema<ShadowRenderer>& s) {
    s.field("radius", &ShadowRenderer::radius).field("alpha", &ShadowRenderer::alpha);
}

void SunLight::describe(Schema<SunLight>& s) {
    s.field("color", &SunLight::color)
        .field("ambient", &SunLight::ambient)
        .field("fog_start", &SunLight::fog_start)
        .field("fog_amount", &SunLight::fog_amount);
}

void ParticleBurst::describe(Schema<ParticleBurst>& s) {
    s.field("count", &ParticleBurst::count)
        .field("life", &ParticleBurst::life)
        .field("speed", &ParticleBurst::speed)
        .field("size", &ParticleBurst::size)
        .field("end_size", &ParticleBurst::end_size)
        .field("color", &ParticleBurst::color)
        .field("end_color", &ParticleBurst::end_color)
        .field("gravity", &ParticleBurst::gravity)
        .field("drag", &ParticleBurst::drag)
        .field("direction", &ParticleBurst::direction)
        .field("spread", &ParticleBurst::spread)
        .field("play_on_awake", &ParticleBurst::play_on_awake);
    s.op("Play", &ParticleBurst::Play);
}

void ParticleBurst::play() {
    // Settings are gathered afresh on each call, so edits to the fields show in the next burst. A
    // new burst setting has to be copied here as well as described above.
    BurstSettings b;
    b.count = count;
    b.life = life;
    b.speed = speed;
    b.size = size;
    b.end_size = end_size;
    b.color = color;
    b.end_color = end_color;
    b.gravity = gravity;
    b.drag = drag;
    // Turns the spray with the object: on one that is upside down, (0, 1, 0) becomes (0, -1, 0).
    b.direction = entity().rotation() * direction;
    b.spread = spread;
    particles_.emit(entity().position(), b, world().cosmetic_random());
}

void ParticleBurst::on_enable() {
    if (play_on_awake) play();
}

void ParticleBurst::update() {
    // The burst advances here and not while drawing, so building a frame twice in one step shows
    // the same particles.
    particles_.update(world().delta_time());
}

}  // namespace recess

namespace recess {

void register_render_types() {
    register_type<Camera>();
    register_type<ShapeRenderer>();
    register_type<FigureRenderer>();
    register_type<ShadowRenderer>();
    register_type<ClearView>();
    register_type<FacePortrait>();
    register_type<SunLight>();
    register_type<ParticleBurst>();
    register_type<Sky>();
}

}  // namespace recess
