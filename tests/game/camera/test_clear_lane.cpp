// The shipped street and practice yard as the bot plays them: from every camera position the
// lane stays in view. A line from the camera to each figure's feet, chest and head meets no
// scenery drawn solid; without the clear view the same lines do meet some (the test sees).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_service.h"
#include "game/game.h"

namespace recess::test {
namespace {

constexpr float kSolid = 0.3f;  // a shape at least this opaque hides what is behind it

// The box a shape fills, as the test sees it (its own corners, not the renderer's).
bool line_meets_box(const ShapeItem& s, Vec3 from, Vec3 to) {
    if (s.kind != Primitive::Box) return false;
    const Vec3 a = s.rotation.conjugate() * (from - s.position);
    const Vec3 b = s.rotation.conjugate() * (to - s.position);
    // Stepping along the line a centimetre at a time is slow but plainly right.
    const Vec3 h = {std::fabs(s.scale.x) / 2, std::fabs(s.scale.y) / 2, std::fabs(s.scale.z) / 2};
    const int steps = std::max(1, static_cast<int>((b - a).length() * 100));
    for (int i = 0; i <= steps; ++i) {
        const Vec3 p = a + (b - a) * (float(i) / steps);
        if (std::fabs(p.x) < h.x && std::fabs(p.y) < h.y && std::fabs(p.z) < h.z) return true;
    }
    return false;
}

struct Lane {
    const char* scene;
    bool clear_view;  // the shipped camera's, or taken away
};

class ClearLane : public ::testing::TestWithParam<Lane> {};

TEST_P(ClearLane, NoSceneryBetweenTheCameraAndAFighter) {
    auto w = make_game_world(WorldOptions{.log_to_stderr = false});
    ASSERT_TRUE(w->load_scene_now(GetParam().scene));
    game_hooks().start_autoplay(*w);
    RenderFrame frame;
    int looked = 0, blocked = 0;
    std::string first;
    for (int i = 0; i < 90 * 30; ++i) {
        w->frame(1.0f / 30);
        if (i % 10) continue;
        if (!GetParam().clear_view)
            for (ClearView* v : w->find_all<ClearView>()) v->set_enabled(false);
        build_render_frame(*w, 1280, 720, frame);
        const Vec3 eye = frame.camera.position;
        for (const FigureItem& f : frame.figures) {
            if (!f.visible) continue;
            for (float up : {0.35f, 1.1f, 1.65f}) {
                const Vec3 at = f.position + Vec3{0, up * f.scale, 0};
                // Up to an arm's length short of the figure: what it holds is not scenery.
                const Vec3 d = at - eye;
                const Vec3 to = eye + d * ((d.length() - 0.8f) / d.length());
                ++looked;
                for (const ShapeItem& s : frame.shapes)
                    if (s.material.color.a >= kSolid && line_meets_box(s, eye, to)) {
                        if (!blocked++)
                            first = "at t=" + std::to_string(w->time()) + " a shape at (" +
                                    std::to_string(s.position.x) + ", " +
                                    std::to_string(s.position.z) + ") hides a figure at x " +
                                    std::to_string(f.position.x);
                        break;
                    }
            }
        }
    }
    ASSERT_GT(looked, 100);
    if (GetParam().clear_view)
        EXPECT_EQ(blocked, 0) << first;
    else
        EXPECT_GT(blocked, 0) << "without the clear view something stands in the way";
}

INSTANTIATE_TEST_SUITE_P(Shipped, ClearLane,
                         ::testing::Values(Lane{"LEVEL 1", true}, Lane{"PRACTICE", true},
                                           Lane{"LEVEL 1", false}),
                         [](const auto& info) {
                             std::string s = info.param.scene;
                             for (char& c : s)
                                 if (c == ' ') c = '_';
                             return s + (info.param.clear_view ? "" : "_WithoutTheClearView");
                         });

}  // namespace
}  // namespace recess::test
