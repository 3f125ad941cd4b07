/*
 * Checks the strip that shows an icon for each input, and the fade component its icons carry.
 * Events are raised straight on the input manager, so no key or binding takes part, and the tests
 * step the World by hand before they look at the result. The strip's children run from newest to
 * oldest, which the expected names and indexes depend on.
 */
#include <gtest/gtest.h>

#include "game/input/touch_input_list.h"
#include "game/input/touch_sprite_fade.h"
#include "touch_rig.h"

namespace recess::test {
namespace {

// Icons for "Punch" and "Kick" only.
struct Strip : TouchRig {
    // The box's height of 48 is what the icon sizes and offsets in the first test come from.
    Strip() : TouchRig(TEST_CONTENT_DIR) {
        Entity& e = box("Input Icons", {640, 650}, {1200, 48});
        list = &e.add<UIInputList>();
        step();
    }
    void press(const std::string& action, BUTTONSTATE s = BUTTONSTATE::PRESS) {
        InputManager::onInputEvent(*w).raise(action, s);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        // An icon already marked for removal may still be among the children, so it is left out
        // here.
        for (Entity* c : list->entity().children())
            if (!c->removal_pending()) out.push_back(c->name());
        return out;
    }
    UIInputList* list = nullptr;
};

TEST(UIInputList, APressWithAPictureAddsAFadingIconInFront) {
    Strip s;
    s.press("Punch");
    s.press("Kick");
    s.press("Punch", BUTTONSTATE::RELEASE);
    s.press("Jump");         // no picture
    s.press("../../Punch");  // never looked for outside the content
    s.step();
    ASSERT_EQ(s.names(), (std::vector<std::string>{"Kick", "Punch"}));
    Entity* kick = s.list->entity().child(0);
    EXPECT_EQ(kick->get<UiPicture>()->picture.name, "Icons/IconKick");
    EXPECT_FALSE(kick->get<UiPicture>()->pointer_target);
    ASSERT_NE(kick->get<UISpriteFade>(), nullptr);
    EXPECT_EQ(kick->local_scale(), (Vec3{1, 1, 1}));
    // A row from the strip's left edge, squares as tall as the strip.
    EXPECT_EQ(kick->get<UiRect>()->anchored_position, (Vec2{0, 0}));
    // The older icon sits one icon width further along, at 48.
    EXPECT_EQ(s.list->entity().child(1)->get<UiRect>()->anchored_position, (Vec2{48, 0}));
    EXPECT_EQ(kick->get<UiRect>()->size_delta, (Vec2{48, 48}));
    EXPECT_TRUE(s.cap->errors.empty());
}

TEST(UIInputList, NeverHoldsMoreThanMaxIconCountAndDropsTheOldest) {
    Strip s;
    // Even presses are Punch and odd ones Kick. With the extra Kick in round 23 that makes 26
    // presses, so the six oldest must go.
    for (int i = 0; i < 25; ++i) {
        s.press(i % 2 ? "Kick" : "Punch");
        if (i == 23) s.press("Kick");  // two in one frame
        // 25 steps of 0.01 s are 0.25 s in all, too short for an icon to start fading, so only the
        // limit can remove one.
        s.step(0.01f);
        EXPECT_LE(s.list->entity().child_count(), 20u) << "after press " << i;
    }
    std::vector<std::string> names = s.names();
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names.front(), "Punch");  // press 24
    EXPECT_EQ(names[1], "Kick");        // the second press of frame 23
}

TEST(UIInputList, EachIconFadesAfterItsDelayAndGoesAtTheEnd) {
    Strip s;
    s.press("Punch");
    s.step(0.05f);
    Entity* icon = s.list->entity().child(0);
    ASSERT_NE(icon, nullptr);
    // The reference turns false once the icon is gone; icon and pic are plain pointers and must
    // not be read after that.
    EntityRef ref = icon;
    const UiPicture* pic = icon->get<UiPicture>();
    double added = s.w->time();
    auto run_until = [&](double t) {
        while (s.w->time() < added + t - 1e-6) s.step(0.05f);
    };
    run_until(0.45);
    EXPECT_EQ(pic->color.a, 1.0f) << "untouched during the delay";
    run_until(1.5);
    // The times checked fit a delay of 0.5 s and a fade of 2 s: at 1.5 s half the fade is over, so
    // alpha is about 0.5. One step of 0.05 s moves it by 0.025, which the tolerance covers.
    EXPECT_NEAR(pic->color.a, 0.5f, 0.03f);
    EXPECT_EQ(pic->color.r, 1.0f);
    run_until(2.4);
    EXPECT_TRUE(ref);
    run_until(2.6);
    EXPECT_FALSE(ref);
}

TEST(UISpriteFade, KeepsTheObjectWhenToldAndSurvivesANonPositiveFadeTime) {
    Strip s;
    Entity& e = s.box("Badge", {100, 100}, {40, 40});
    auto& pic = e.add<UiPicture>();
    auto& fade = e.add<UISpriteFade>();
    fade.Delay = 0;
    // With no time to fade over, the picture must end at exactly 0 rather than at the result of a
    // division by zero.
    fade.fadeTime = 0;
    fade.destroyAtFadeEnd = false;
    for (int i = 0; i < 5; ++i) s.step(0.05f);
    EXPECT_EQ(pic.color.a, 0.0f);
    EXPECT_TRUE(e.ref());
    EXPECT_FALSE(e.removal_pending());
}

TEST(UIInputList, StopsListeningWhenDisabled) {
    Strip s;
    s.list->set_enabled(false);
    s.press("Punch");
    s.step();
    EXPECT_TRUE(s.names().empty());
}

}  // namespace
}  // namespace recess::test
