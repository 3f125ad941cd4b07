/*
 * Poses a figure at evenly spaced moments of each chosen state and renders them all in one
 * offscreen frame, saved as an image. Rows go down in y and moments go right in x, and the
 * camera's field of view is worked out from the number of rows so that they fit the picture.
 * Failures return false after a line on stderr.
 */
#include "tools/animcheck/sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/anim/anim.h"
#include "engine/core/world.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"

namespace recess {

bool draw_sheet(World& world, const SheetOptions& o) {
    auto c = load_controller(world, o.controller);
    if (!c) {
        std::fprintf(stderr, "animcheck: controller '%s' cannot be used\n", o.controller.c_str());
        return false;
    }
    // These point into c->states, so c must outlive them. Rows keep the controller's order, not
    // the order in which the names were asked for.
    std::vector<const AnimState*> rows;
    for (const AnimState& s : c->states)
        if (o.states.empty() ||
            std::find(o.states.begin(), o.states.end(), s.name) != o.states.end())
            rows.push_back(&s);
    if (rows.empty()) {
        std::fprintf(stderr, "animcheck: none of those states is in '%s'\n", o.controller.c_str());
        return false;
    }
    constexpr float kColumn = 2.2f, kRow = 2.2f, kCameraDistance = 30;
    const int cols = o.frames;
    const int width = 240 * cols, height = 220 * static_cast<int>(rows.size());
    GraphicsOptions go;
    go.width = width;
    go.height = height;
    go.offscreen = true;
    std::string why;
    auto context = GraphicsContext::open(go, &why);
    // Either step can fail and fill why, so one test of renderer covers both.
    auto renderer = context ? Renderer::create(*context, &why) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "animcheck: cannot draw: %s\n", why.c_str());
        return false;
    }

    RenderFrame f;
    // Frame from the top of the first figure's raised arms to the last row's floor.
    float centre_x = (cols - 1) * kColumn / 2;
    float top = 2.05f, bottom = -(static_cast<float>(rows.size()) - 1) * kRow - 0.15f;
    f.camera.position = {centre_x, (top + bottom) / 2, -kCameraDistance};
    // The height in view is 2.2 units a row. Two rows give 4.4 units and about 8.4 degrees at
    // distance 30, and with 220 pixels a row that makes 100 pixels to a unit.
    f.camera.fov_degrees = 2 * std::atan((top - bottom) / 2 / kCameraDistance) * kRadToDeg;
    for (size_t r = 0; r < rows.size(); ++r) {
        const AnimState& s = *rows[r];
        float ground = -static_cast<float>(r) * kRow;
        for (int k = 0; k < cols; ++k) {
            FigureItem fig;
            // The first column is time 0 and the last the clip's full length: six frames of a 1 s
            // clip fall 0.2 s apart.
            s.clip->sample_pose(s.length() * k / (cols - 1), fig.pose);
            fig.position = {k * kColumn, ground, 0};
            fig.rotation = Quat::euler({0, o.facing_left ? -90.0f : 90.0f, 0});
            f.figures.push_back(fig);
        }
        ShapeItem floor;
        // Half the slab's 0.1 thickness down, so its top lies at the figures' feet.
        floor.position = {centre_x, ground - 0.05f, 0};
        floor.scale = {cols * kColumn, 0.1f, 1.5f};
        floor.material.color = {0.45f, 0.45f, 0.45f, 1};
        f.shapes.push_back(floor);
        std::printf("row %zu: %s, %.2f s\n", r + 1, s.name.c_str(), s.length());
    }
    renderer->render(f, width, height);
    if (!renderer->screenshot(o.out, width, height, &why)) {
        std::fprintf(stderr, "animcheck: %s\n", why.c_str());
        return false;
    }
    return true;
}

}  // namespace recess
