// The shipped camera on the shipped level: the fighter and the nearest enemy stand in the
// band of the screen between the joystick and the buttons, the camera does not bob with a
// jump, and the first frame is already centred.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui.h"
#include "game/game.h"
#include "game/input/input_manager.h"
#include "game/screens/ui_manager.h"
#include "tests/frame_step.h"

namespace recess::test {
namespace {

struct Framing : ::testing::Test {
    void SetUp() override {
        w = make_game_world(WorldOptions{.log_to_stderr = false});
        ASSERT_TRUE(w->load_scene_now("LEVEL 1"));
        run(0.1);
        w->find_first<UIManager>()->ShowMenu("HUD");
        run(0.5);
        player = w->find_with_tag("Player");
        cam = w->find_first<Camera>();
        ASSERT_TRUE(player && cam);
    }
    void run(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) w->frame(kDt);
    }
    Vec2 screen() const { return ui_events(*w)->screen_size(); }
    // The screen x of a world point, in pixels from the left.
    float screen_x(Vec3 p) const {
        const Entity& c = cam->entity();
        const Vec3 d = p - c.position();
        const float depth = dot(d, c.forward());
        const float f = screen().y * 0.5f / std::tan(cam->fov * 0.5f * kDegToRad);
        // The camera looks along -z: world +x is screen left.
        return screen().x * 0.5f - d.x / depth * f;
    }
    // The free band: right of the joystick's ring, left of the leftmost button.
    void band(float& left, float& right) const {
        Entity* controls = w->find("TouchScreenControls");
        ASSERT_NE(controls, nullptr);
        left = 0;
        right = screen().x;
        for (const char* name : {"Joystick", "Punch", "Kick", "Jump", "Defend"}) {
            Entity* e = controls->find_child(name);
            ASSERT_NE(e, nullptr) << name;
            UiPlacement p;
            ASSERT_TRUE(ui_placement(*e, screen(), p));
            float x, y, wd, h;
            p.screen_bounds(x, y, wd, h);
            if (std::string(name) == "Joystick")
                left = std::max(left, x + wd);
            else
                right = std::min(right, x);
        }
    }
    std::unique_ptr<World> w;
    Entity* player = nullptr;
    Camera* cam = nullptr;
};

TEST_F(Framing, TheFighterAndTheNearestEnemyStayBetweenTheJoystickAndTheButtons) {
    float left, right;
    band(left, right);
    ASSERT_LT(left + 200, right) << "the layout leaves a band to fight in";
    // At the start: the fighter alone, centred in the band.
    EXPECT_GT(screen_x(player->position()), left);
    EXPECT_LT(screen_x(player->position()), right);

    // An engaged pair at fighting distances, on either side of the fighter.
    Entity* enemy = nullptr;
    for (Entity* e : w->find_all_with_tag("Enemy"))
        if (e->active_in_hierarchy()) enemy = e;
    ASSERT_NE(enemy, nullptr);
    for (float gap : {1.2f, -1.2f, 3.0f, -3.0f}) {
        SCOPED_TRACE(gap);
        const Vec3 at{36, 0, 0};
        player->set_position(at);
        enemy->set_position(at + Vec3{gap, 0, 0.5f});
        run(2.0);
        for (Entity* e : {player, enemy}) {
            const float x = screen_x(e->position());
            EXPECT_GT(x, left + 20) << e->name();
            EXPECT_LT(x, right - 20) << e->name();
        }
    }
}

TEST_F(Framing, AJumpDoesNotBobTheCamera) {
    run(1.0);
    // The rig: a shake moves the camera below it, and nothing else does.
    Entity& rig = *cam->entity().parent();
    const float y = rig.position().y;
    player->set_position(player->position() + Vec3{0, 1.5f, 0});
    float most = 0;
    for (int i = 0; i < 60; ++i) {
        run(1.0 / 60);
        most = std::max(most, std::fabs(rig.position().y - y));
    }
    EXPECT_LT(most, 0.02f);
}

// The shipped fighter's jump is snappy: up and down again well inside a second.
TEST_F(Framing, TheShippedJumpLastsWellUnderASecond) {
    for (Entity* e : w->find_all_with_tag("Enemy")) w->remove(*e);  // nobody to strike it
    run(1.0);
    auto* input = w->find_first<InputManager>();
    ASSERT_NE(input, nullptr);
    const float ground = player->position().y;
    input->OnTouchScreenInputEvent("Jump", BUTTONSTATE::PRESS);
    input->OnTouchScreenInputEvent("Jump", BUTTONSTATE::RELEASE);
    double t = 0, landed = -1;
    float top = ground;
    bool left_ground = false;
    for (; t < 2.0; t += 1.0 / 60) {
        run(1.0 / 60);
        top = std::max(top, player->position().y);
        if (player->position().y > ground + 0.05f) left_ground = true;
        if (left_ground && player->position().y <= ground + 0.01f) {
            landed = t;
            break;
        }
    }
    ASSERT_TRUE(left_ground);
    EXPECT_GT(landed, 0.4);
    EXPECT_LT(landed, 0.9) << "top " << top - ground;
    EXPECT_GT(top - ground, 0.8f);  // still high enough to kick over a low blow
}

}  // namespace
}  // namespace recess::test
