// End to end on the shipped content: the practice yard played through the touch entry points
// as a thumb would: take the pipe, strike the dummy with it, watch the weapon panel.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/ui/ui_graphics.h"
#include "game/body/health_system.h"
#include "game/body/unit_model.h"
#include "game/frame/health_bars.h"
#include "game/game.h"
#include "game/input/input_manager.h"
#include "game/props/weapon.h"
#include "game/props/weapon_hud.h"
#include "tests/frame_step.h"

namespace recess::test {
namespace {

struct Practice : ::testing::Test {
    void SetUp() override {
        world = make_game_world(WorldOptions{.log_to_stderr = false});
        log = std::make_unique<LogCapture>(world->log());
        ASSERT_TRUE(world->load_scene_now("PRACTICE"));
        run(1.0);
        fighter = world->find_with_tag(tags::Player);
        input = world->find_first<InputManager>();
        ASSERT_NE(fighter, nullptr);
        ASSERT_NE(input, nullptr);
    }
    void TearDown() override {
        // Errors logged since the capture was made, the scene load included, fail the test even
        // when its own checks pass.
        for (const std::string& e : log->errors) ADD_FAILURE() << e;
    }
    void run(double seconds) {
        // A billionth of a second comes off the goal so that a clock whose summed frames end a
        // hair short of it does not cost one more frame.
        const double until = world->time() + seconds - 1e-9;
        while (world->time() < until) world->frame(kDt);
    }
    // Press and release arrive with no frame between them, so a caller has to run frames
    // afterwards before it can see what the tap did.
    void tap(const char* action) {
        input->OnTouchScreenInputEvent(action, BUTTONSTATE::PRESS);
        input->OnTouchScreenInputEvent(action, BUTTONSTATE::RELEASE);
    }
    // Holds the stick toward `at` (a stick x of -1 walks toward +x, a y of -1 toward +z) until
    // the fighter stands within `dx` of it in x and 0.25 in depth.
    bool walk_to(Vec3 at, float dx) {
        // The walk gives up after 600 frames, ten seconds of game time, and the false it returns
        // stops the test at the caller's ASSERT_TRUE.
        for (int i = 0; i < 60 * 10; ++i) {
            const Vec3 me = fighter->position();
            const float ex = at.x - me.x, ez = at.z - me.z;
            if (std::fabs(ex) <= dx && std::fabs(ez) <= 0.25f) {
                input->OnTouchScreenJoystickEvent({0, 0});
                run(0.2);
                return true;
            }
            // The stick's sign is opposite to the world's: a goal 2 units toward +x gives ex = 2
            // and a stick x of -1. An axis already within its tolerance gets 0, so the fighter
            // does not jitter about the goal on it.
            input->OnTouchScreenJoystickEvent({std::fabs(ex) > dx ? -sign_of(ex) : 0.0f,
                                               std::fabs(ez) > 0.25f ? -sign_of(ez) : 0.0f});
            world->frame(kDt);
        }
        return false;
    }
    std::unique_ptr<World> world;
    // Declared after the world, so it is destroyed before the world whose log it listens to.
    std::unique_ptr<LogCapture> log;
    Entity* fighter = nullptr;
    InputManager* input = nullptr;
};

// The yard fields the picked fighter as the street does, and the HUD names it.
TEST_F(Practice, TheHudNamesTheFighterInPlay) {
    auto* health = fighter->get<HealthSystem>();
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->PlayerName, "ROOKIE");
    bool named = false;
    for (UIHUDHealthBar* bar : world->find_all<UIHUDHealthBar>())
        if (UiLabel* name = bar->nameField.get(); name && name->text == "ROOKIE") named = true;
    EXPECT_TRUE(named);
}

TEST_F(Practice, TheFighterTakesThePipeAndStrikesTheDummyWithIt) {
    Entity* pipe = nullptr;
    for (WeaponPickup* p : world->find_all<WeaponPickup>())
        if (p->weapon.weaponName == "Pipe") pipe = &p->entity();
    ASSERT_NE(pipe, nullptr);
    ASSERT_TRUE(walk_to(pipe->position(), 0.3f));
    tap("Punch");
    run(0.6);
    const Weapon* held = find_weapon_holder(*fighter)->GetCurrentWeapon();
    ASSERT_NE(held, nullptr) << "no pick-up";
    EXPECT_EQ(held->weaponName, "Pipe");
    EXPECT_TRUE(log->contains("'Player' picked up Pipe (5 uses)"));

    Entity* dummy = world->find("TrainingDummy");
    ASSERT_NE(dummy, nullptr);
    const float home = dummy->position().x;
    ASSERT_TRUE(walk_to(dummy->position() + Vec3{1.0f, 0, 0}, 0.15f));
    input->OnTouchScreenJoystickEvent({1, 0});  // face the dummy (toward -x)
    input->OnTouchScreenJoystickEvent({0, 0});
    float pushed = 0;
    for (int swing = 0; swing < 2; ++swing) {
        tap("Punch");
        for (int i = 0; i < 40; ++i) {
            world->frame(kDt);
            pushed = std::max(pushed, std::fabs(dummy->position().x - home));
        }
    }
    EXPECT_GT(pushed, 0.05f) << "the dummy was not pushed";
    held = find_weapon_holder(*fighter)->GetCurrentWeapon();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->timesToUse, 3) << "two landing blows spend two of the pipe's hits";

    auto* hud = world->find_first<WeaponHUD>();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->panel.get() && hud->panel->active_in_hierarchy()) << "the panel shows";
    EXPECT_EQ(hud->nameLabel->text, "PIPE");
    EXPECT_EQ(hud->usesLabel->text, "3 hits left");
    run(2.0);
    EXPECT_NEAR(dummy->position().x, home, 0.1f) << "the post pulls the dummy back";

    // The fighter gone, the weapon it held goes with it: the panel hides.
    world->remove(*fighter);
    run(0.2);
    EXPECT_FALSE(hud->panel->active_self());
}

}  // namespace
}  // namespace recess::test
