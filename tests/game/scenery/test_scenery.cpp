/*
 * Runs scenery components in a bare World and checks where they leave their objects after a chosen
 * amount of time. A test builds a Rig, creates objects, fills in the component's fields, then
 * makes the objects live and steps frames by hand, so results depend on the step lengths given and
 * not on the clock. Fields are set before live() so that they are in place when the component
 * starts. Input goes into the Rig's queue before the step that should see it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_service.h"
#include "engine/render/sky.h"
#include "engine/ui/ui_slider.h"
#include "game/game.h"
#include "game/scenery/scroll.h"
#include "game/scenery/sky_box_manage.h"
#include "game/scenery/train_moving.h"
#include "tests/frame_step.h"

namespace recess::test {
namespace {

struct Rig {
    Rig() {
        register_engine_types();
        register_game_types();
        w = std::make_unique<World>(WorldOptions{.log_to_stderr = false});
        log = std::make_unique<LogCapture>(w->log());
        // The service owns the source. queue is a plain pointer to it, so it must not be used
        // after w is gone.
        queue = &w->add_service<InputService>().set_source(std::make_unique<QueueSource>());
    }
    Entity& object(const std::string& name, Vec3 at = {}, Entity* parent = nullptr) {
        Entity& e = w->create(name, parent);
        e.set_position(at);
        return e;
    }
    void live(Entity& e) { w->activate_new(e); }
    void step(float dt = kDt) { w->frame(dt); }
    // Members are destroyed in reverse order, so log goes before the World whose log it captures.
    // Keep w declared first.
    std::unique_ptr<World> w;
    std::unique_ptr<LogCapture> log;
    QueueSource* queue = nullptr;
};

TEST(Trainmoving, TravelsToItsTargetThenStartsOverAndNeverOvershoots) {
    Rig rig;
    Entity& goal = rig.object("Station", {10, 0, 0});
    rig.live(goal);
    Entity& train = rig.object("Train", {0, 1, 0});
    auto& t = train.add<Trainmoving>();
    t.speed = 4;
    t.target = goal.ref();
    rig.live(train);
    rig.step(0.5f);
    EXPECT_EQ(t.originalPos, (Vec3{0, 1, 0}));
    // 4 units a second for 0.5 s is 2 units along the line to the goal. That line is (10, -1, 0),
    // about 10.05 long, so x gains 2 * 10 / 10.05, about 1.99.
    EXPECT_NEAR(train.position().x, 2 * 10 / std::sqrt(101.0f), 1e-4f);
    // Five more steps bring the travel to 12 units, past the 10.05 to the goal. x is still below
    // 10 because the frame that arrives also sends the train back to its start.
    for (int i = 0; i < 5; ++i) rig.step(0.5f);
    EXPECT_LT(train.position().x, 10.0f);
    rig.step(10.0f);  // a step past the target lands on it, and there it starts over
    EXPECT_EQ(train.position(), t.originalPos);
}

TEST(Trainmoving, ATargetAtItsStartSendsItBackEveryFrame) {
    Rig rig;
    Entity& train = rig.object("Bus", {3, 0, 0});
    Entity& goal = rig.object("Stop", {3, 0, 0});
    rig.live(goal);
    auto& t = train.add<Trainmoving>();
    t.target = goal.ref();
    rig.live(train);
    // With the goal on the start the distance is zero and gives no direction. The exact comparison
    // would fail on a NaN from dividing by that length, and on any drift.
    for (int i = 0; i < 10; ++i) {
        rig.step();
        EXPECT_EQ(train.position(), (Vec3{3, 0, 0}));
    }
}

TEST(SkyBox, TheAngleFollowsGameTimeAndGrowsPast360) {
    Rig rig;
    Entity& e = rig.object("Sky Turner");
    e.add<SkyBox>().skyboxxspeedX = 6;
    rig.live(e);
    for (int i = 0; i < 10; ++i) rig.step(1.0f);
    EXPECT_NEAR(scene_sky(*rig.w).properties.get("_Rotation"), 60, 1e-3f);
    // 6 degrees a second makes 60 after 10 s and 420 after 70 s. The angle is not wrapped back to
    // 60.
    for (int i = 0; i < 60; ++i) rig.step(1.0f);
    EXPECT_NEAR(scene_sky(*rig.w).properties.get("_Rotation"), 420, 1e-2f);
}

TEST(SkyBoxManage, AChoiceSwapsTheSkyAndShowsTheScore) {
    Rig rig;
    Entity& panel = rig.object("Sky Panel");
    Entity& restart = rig.object("Restart");
    Entity& score = rig.object("Score");
    // Hidden before they go live, so that Material3() is what shows them.
    restart.set_active(false);
    score.set_active(false);
    for (Entity* e : {&panel, &restart, &score}) rig.live(*e);
    Entity& e = rig.object("Sky Chooser");
    auto& m = e.add<SkyBoxManage>();
    m.Mat1 = {"SkyDay"};
    m.Mat3 = {"SkyDusk"};
    m.SkyBox = panel.ref();
    m.RestartScor = restart.ref();
    m.Scor = score.ref();
    rig.live(e);
    rig.step();
    EXPECT_EQ(scene_sky_name(*rig.w), "SkyDay");
    // The choice takes effect within the call: no frame runs before the checks.
    m.Material3();
    EXPECT_EQ(scene_sky_name(*rig.w), "SkyDusk");
    EXPECT_FALSE(panel.active_self());
    EXPECT_TRUE(restart.active_self());
    EXPECT_TRUE(score.active_self());
    // front() is evaluated only when the check fails, so it is not called on an empty list.
    EXPECT_TRUE(rig.log->errors.empty()) << rig.log->errors.front();
}

TEST(Scroll, FiveItemsAreCentredEvenlyAndLettingGoSettlesOnTheNearest) {
    Rig rig;
    Entity& bar_object = rig.object("Bar");
    auto& bar = bar_object.add<UiScrollbar>();
    rig.live(bar_object);
    Entity& carousel = rig.object("Carousel");
    for (int i = 0; i < 5; ++i) rig.object("Item " + std::to_string(i), {}, &carousel);
    auto& s = carousel.add<scroll>();
    s.scrollbar = bar_object.ref();
    rig.live(carousel);
    // The finger drags the bar to 0.6 and lets go.
    rig.queue->push(InputEvent::mouse_move({10, 10}));
    rig.queue->push(InputEvent::key_change(Key::MouseLeft, true));
    // The test moves the bar itself. The button held down in the queue is what makes the carousel
    // take over the bar's value as scrollPos.
    bar.set_value(0.6f);
    rig.step();
    // Item i of n sits at i / (n - 1), so five items are 0.25 apart.
    EXPECT_EQ(s.pos, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_FLOAT_EQ(s.scrollPos, 0.6f);
    rig.queue->push(InputEvent::key_change(Key::MouseLeft, false));
    rig.step();
    // 0.5 is 0.1 away and 0.75 is 0.15 away, so the middle item wins. A frame closes a tenth of
    // the gap, which gives 0.59 here.
    EXPECT_NEAR(bar.value, 0.6f + (0.5f - 0.6f) * 0.1f, 1e-5f);
    for (int i = 0; i < 100; ++i) rig.step();
    EXPECT_NEAR(bar.value, 0.5f, 1e-3f);
    const std::vector<Entity*> items = carousel.children();
    EXPECT_NEAR(items[2]->local_scale().x, 1, 1e-3f);
    EXPECT_NEAR(items[0]->local_scale().y, 0.6f, 1e-3f);
    EXPECT_EQ(items[0]->local_scale().z, 0);
}

TEST(VideoDuration, CoversHideAtTheirTimeFromTheFirstCallAndOutliveScenes) {
    Rig rig;
    Entity& e = rig.object("Videos");
    auto& v = e.add<VideoDuration>();
    Entity* made[6];
    const char* names[6] = {"Video 1", "Cover 1", "Video 2", "Cover 2", "Video 3", "Cover 3"};
    for (int i = 0; i < 6; ++i) {
        // Each object gets its own x, so a button and its cover share a position only if the
        // component moves one to the other.
        made[i] = &rig.object(names[i], {float(i), 0, 0}, &e);
    }
    v.video1 = made[0]->ref();
    v.timer1 = made[1]->ref();
    v.video2 = made[2]->ref();
    v.timer2 = made[3]->ref();
    v.video3 = made[4]->ref();
    v.timer3 = made[5]->ref();
    rig.live(e);
    rig.step();
    EXPECT_FALSE(made[5]->active_self());
    EXPECT_EQ(made[4]->position(), made[5]->position()) << "each button under its cover";
    EXPECT_TRUE(e.kept_alive());
    v.videoTimer();
    rig.step(100);
    // This call at 100 s must not restart the count. If it did, only 81 s would have passed at the
    // next check and the cover would still be up.
    v.videoTimer();
    EXPECT_TRUE(made[5]->active_self());
    rig.step(81);  // 181 s after the first call
    EXPECT_FALSE(made[5]->active_self());
    v.videoTimer2();
    // Both covers are up 1239 s after the call and down at 1241 s, so their time runs out between
    // the two.
    rig.step(1239);
    EXPECT_TRUE(made[1]->active_self());
    EXPECT_TRUE(made[3]->active_self());
    rig.step(2);
    EXPECT_FALSE(made[1]->active_self());
    EXPECT_FALSE(made[3]->active_self());
}

}  // namespace
}  // namespace recess::test
