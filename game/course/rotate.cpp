/*
 * Spins its object and paints a mesh by the light state that Timer keeps in the store. start()
 * settles which renderers to paint and begins with green; update() then turns the object and
 * follows the redgreen2 key.
 */
#include "game/course/rotate.h"

#include "engine/core/schema_codecs.h"
#include "engine/render/render_components.h"
#include "engine/store/progress_store.h"
#include "game/course/doll_rotate.h"
#include "game/frame/progress_keys.h"

namespace recess {

namespace {
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
}  // namespace

RECESS_DEFINE_BEHAVIOUR(Rotate)

void Rotate::describe(Schema<Rotate>& s) {
    s.field("humanRenderMesh", &Rotate::humanRenderMesh)
        .field("ren", &Rotate::ren)
        .field("figure", &Rotate::figure);
}

void Rotate::start() {
    if (Entity* mesh = humanRenderMesh.get()) {
        // A reference that is already set wins; the mesh is searched only for an empty one.
        if (!ren) ren = ComponentRef<ShapeRenderer>(mesh->get<ShapeRenderer>());
        if (!figure) figure = ComponentRef<FigureRenderer>(mesh->get<FigureRenderer>());
    }
    if (!ren && !figure)
        log().error("'" + entity().name() +
                    "' Rotate: 'humanRenderMesh' has no shape or figure renderer to colour");
    colour(false);
}

void Rotate::update() {
    // Scaled by the frame time, so the speed does not hang on the frame rate: a frame of 0.02 s
    // turns 2 degrees.
    const Quat spin = yaw_rotation(kDegreesPerSecond * world().delta_time());
    entity().set_local_rotation(entity().local_rotation() * spin);
    // Timer writes 4 for red and 1 for green; any other value leaves the colour as it is.
    const int light = world().store().get(keys::redgreen2);
    if (light == 4) colour(true);
    if (light == 1) colour(false);
}

void Rotate::colour(bool red) {
    const Color c = red ? kRed : kGreen;
    if (ShapeRenderer* r = ren.get()) r->color = c;
    if (FigureRenderer* f = figure.get()) f->body = c;
}

}  // namespace recess
