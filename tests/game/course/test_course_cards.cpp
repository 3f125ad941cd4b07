// The course's own cards as a player sees them: laid out clear of every button on each screen
// and shape of phone, and the lamp card, drawn offscreen and read back, telling stop from go
// in grey as well as in colour, shape and words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/render/render.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_event_service.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_push_button.h"
#include "engine/ui/ui_rect.h"
#include "game/course/course_hud.h"
#include "game/course/timer.h"
#include "game/game.h"
#include "game/input/touch_button.h"
#include "game/input/touch_joystick.h"
#include "game/screens/screen_names.h"
#include "game/screens/ui_manager.h"
#include "tests/frame_step.h"

namespace recess::test {
namespace {

constexpr int kW = 1280, kH = 720;

struct Box {
    float x, y, w, h;
    bool overlaps(const Box& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

// Grown by `margin` pixels on every side (a selected button's frame is drawn around it).
bool bounds(const Entity& e, Vec2 screen, Box& b, float margin = 0) {
    UiPlacement p;
    if (!e.active_in_hierarchy() || !ui_placement(e, screen, p)) return false;
    p.screen_bounds(b.x, b.y, b.w, b.h);
    b = {b.x - margin, b.y - margin, b.w + 2 * margin, b.h + 2 * margin};
    return true;
}

bool inside(const Entity& e, const Entity& ancestor) {
    for (const Entity* at = &e; at; at = at->parent())
        if (at == &ancestor) return true;
    return false;
}

// On the first screen, in the race and on the game over, at 16:9, 19.5:9 and 4:3: no card of
// the course covers a button, the stick or RESTART.
TEST(CourseCards, NoCardCoversAControlOnAnyScreen) {
    const Vec2 screens_px[] = {{1280, 720}, {1560, 720}, {960, 720}};
    const char* cards[] = {"Rules Card", "Sky Chooser", "Course Panel", "Cause Card"};
    for (Vec2 screen : screens_px) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        auto w = make_game_world(WorldOptions{.log_to_stderr = false});
        w->store().set("GDPR", 1);
        ui_events(*w)->set_screen_size(screen);
        ASSERT_TRUE(w->load_scene_now("COURSE 1"));
        auto run = [&](double s) {
            for (int i = 0; i < static_cast<int>(s * 60); ++i) w->frame(kDt);
        };
        int looked = 0;
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            std::vector<const Entity*> controls;
            for (auto* b : w->find_all<UiPushButton>()) controls.push_back(&b->entity());
            for (auto* b : w->find_all<UIButton>()) controls.push_back(&b->entity());
            for (auto* b : w->find_all<UIJoystick>()) controls.push_back(&b->entity());
            for (const char* name : cards) {
                const Entity* card = w->find(name);
                Box c;
                if (!card || !bounds(*card, screen, c)) continue;
                ++looked;
                for (const Entity* control : controls) {
                    Box b;
                    if (inside(*control, *card) || !bounds(*control, screen, b, 12)) continue;
                    EXPECT_FALSE(c.overlaps(b)) << name << " covers " << control->name();
                }
            }
        };
        run(1.0);
        check("first screen");
        w->find_first<UIManager>()->ShowMenu(screens::HUD);
        run(0.5);
        check("race");
        w->find_first<Timer>()->StartTime = 0.5f;  // standing still until the time runs out
        run(4.0);
        ASSERT_TRUE(w->find("Cause Card")) << "the game over says why";
        check("game over");
        EXPECT_GE(looked, 4);
    }
}

// A race earns nothing: its HUD leaves the coin box out (it would hide the doll near the
// finish); the street's HUD keeps it.
TEST(CourseCards, TheRaceHudLeavesTheCoinBoxOut) {
    for (const auto& [scene, shown] : {std::pair{"COURSE 1", false}, std::pair{"LEVEL 1", true}}) {
        SCOPED_TRACE(scene);
        auto w = make_game_world(WorldOptions{.log_to_stderr = false});
        w->store().set("GDPR", 1);
        ASSERT_TRUE(w->load_scene_now(scene));
        for (int i = 0; i < 60; ++i) w->frame(kDt);
        w->find_first<UIManager>()->ShowMenu(screens::HUD);
        for (int i = 0; i < 30; ++i) w->frame(kDt);
        const Entity* hud = nullptr;
        for (const UI_Screen& s : w->find_first<UIManager>()->UIMenus)
            if (s.UI_Name == screens::HUD) hud = s.UI_Gameobject.get();
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(hud->active_in_hierarchy());
        for (const char* part : {"Coins", "Earned Label"}) {
            const Entity* e = hud->find_child(part);
            ASSERT_NE(e, nullptr) << part;
            EXPECT_EQ(e->active_in_hierarchy(), shown) << part;
        }
    }
}

class LampPicture : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        GraphicsOptions o;
        o.width = kW;
        o.height = kH;
        o.offscreen = true;
        context_ = GraphicsContext::open(o, &why_).release();
    }
    static void TearDownTestSuite() {
        delete context_;
        context_ = nullptr;
    }
    void SetUp() override {
        if (!context_) GTEST_SKIP() << "no offscreen GL: " << why_;
    }

    // The grey (luma, 0..1) of the lamp's top, above its symbol, with the clock at `left`.
    static float lamp_grey(World& w, RenderService& draw, float left) {
        w.find_first<Timer>()->StartTime = left;
        for (int i = 0; i < 3; ++i) w.frame(kDt);
        const CourseHud* hud = w.find_first<CourseHud>();
        UiPlacement p;
        EXPECT_TRUE(hud && hud->lamp && ui_placement(hud->lamp->entity(), Vec2(kW, kH), p));
        float x, y, wd, ht;
        p.screen_bounds(x, y, wd, ht);
        draw.draw(w);
        const std::vector<uint8_t> px = draw.renderer()->read_pixels(kW, kH);
        const int cx = static_cast<int>(x + wd / 2), cy = static_cast<int>(y + ht * 0.12f);
        float sum = 0;
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const uint8_t* c = &px[(static_cast<size_t>(cy + dy) * kW + (cx + dx)) * 4];
                sum += (0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2]) / 255;
                ++n;
            }
        return sum / n;
    }

    static inline GraphicsContext* context_ = nullptr;
    static inline std::string why_;
};

TEST_F(LampPicture, StopAndGoDifferInGreyInEitherPalette) {
    for (int palette : {0, 1}) {
        SCOPED_TRACE(palette);
        auto w = make_game_world(WorldOptions{.log_to_stderr = false});
        w->store().set("GDPR", 1);
        w->store().set(CourseHud::kPaletteKey, palette);
        ui_events(*w)->set_screen_size(Vec2(kW, kH));
        ASSERT_TRUE(w->load_scene_now("COURSE 1"));
        for (int i = 0; i < 30; ++i) w->frame(kDt);
        w->find_first<UIManager>()->ShowMenu("HUD");
        for (int i = 0; i < 120; ++i) w->frame(kDt);  // the screen's fade is over
        auto& draw = w->add_service<RenderService>(*w, *context_,
                                                   RenderServiceOptions{.draw_every_frame = false});
        ASSERT_TRUE(draw.ready());
        const float go = lamp_grey(*w, draw, 117), stop = lamp_grey(*w, draw, 110);
        // A quarter of the whole grey scale apart: plainly two lamps, not one a shade off.
        EXPECT_GT(std::fabs(go - stop), 0.25f) << "go " << go << ", stop " << stop;
    }
}

}  // namespace
}  // namespace recess::test
