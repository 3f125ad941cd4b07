// Walking, running, jumping with air control, walls and turning.
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/physics/body.h"
#include "fixture.h"
#include "game/player/player_combat.h"
#include "game/player/player_movement.h"

namespace recess::test {
namespace {

// Moves the fighter with the stick and button presses and checks position, speed, state and facing
// after set times. The stick's signs are opposite to the world's: x = -1 walks toward +x, and y =
// -1 toward +z. Input works as events whose effect shows once frames run, so the tests press
// first, then run, then read. Expected distances follow from the speeds: one second at 3 m/s and
// one at 6 m/s give 9 m.
TEST_F(PlayerWorld, TheStickWalksAndRunsOppositeToItsXAndIntoTheScreenWithItsY) {
    const Vec3 start = fighter->position();
    stick({-1, 0});
    run(1.0);
    EXPECT_NEAR(fighter->position().x - start.x, 3.0f, 0.15f) << "walkSpeed toward +x";
    press("Run");
    run(1.0);
    EXPECT_NEAR(fighter->position().x - start.x, 9.0f, 0.3f) << "then runSpeed";
    EXPECT_EQ(unit->currentState, UNITSTATE::RUN);
    stick({0, 0});
    run(0.05);
    EXPECT_EQ(unit->currentState, UNITSTATE::IDLE) << "letting go ends the run";
    const Vec3 mid = fighter->position();
    stick({0, -1});
    run(1.0);
    EXPECT_NEAR(fighter->position().z - mid.z, 1.5f, 0.1f) << "ZSpeed toward +z";
}

TEST_F(PlayerWorld, AJumpDropsHorizontalSpeedAndAirControlStaysUnderAirMaxSpeed) {
    stick({-1, 0});
    press("Run");
    run(0.5);
    press("Jump");
    // Read only a few frames after the press, before air control has had time to build the speed
    // up again.
    frames(3);  // the take-off step
    ASSERT_EQ(unit->currentState, UNITSTATE::JUMPING);
    EXPECT_LT(std::fabs(velocity().x), 1.0f) << "from 6 to nearly nothing";
    float fastest = 0;
    // Samples up to 40 frames but stops at the landing, so that speed on the ground does not count
    // as air speed.
    for (int i = 0; i < 40 && unit->currentState == UNITSTATE::JUMPING; ++i) {
        frames(1);
        fastest = std::max(fastest, std::fabs(velocity().x));
    }
    EXPECT_GT(fastest, 1.0f) << "air control accelerates";
    EXPECT_LE(fastest, 3.0f + 1e-4f);
    run(1.5);
    EXPECT_EQ(unit->currentState, UNITSTATE::IDLE) << "landed and recovered";
}

TEST_F(PlayerWorld, AJumpPressedInTheAirDoesNothing) {
    press("Jump");
    run(0.15);
    ASSERT_EQ(unit->currentState, UNITSTATE::JUMPING);
    press("Jump");
    // Read with no frame run since the press, so a physics step cannot have used up a request
    // before the check.
    EXPECT_FALSE(movement->JumpNextPhysicsStep);
}

TEST_F(PlayerWorld, PushingIntoAWallStopsAndIdles) {
    box("Wall", fighter->position() + Vec3{0.8f, 1, 0}, {0.4f, 2, 4}, "Environment");
    stick({-1, 0});
    run(0.5);
    // The stick is still held here. Free walking would give 3 m/s and a walking state; the blocked
    // speed has to reach both the state and the animator.
    EXPECT_NEAR(velocity().x, 0, 1e-3f);
    EXPECT_EQ(unit->currentState, UNITSTATE::IDLE);
    EXPECT_EQ(fighter->get_in_children<Animator>()->get_float("MovementSpeed"), 0);
}

TEST_F(PlayerWorld, AWallTouchedInTheAirIsNoGroundToLandOnOrJumpOffAgain) {
    box("Wall", fighter->position() + Vec3{0.5f, 3, 0}, {0.4f, 6, 4}, "Environment");
    stick({-1, 0});  // pressed against the wall all along
    run(0.3);
    press("Jump");
    run(0.1);  // off the ground
    float highest = 0;
    for (int i = 0; i < 60; ++i) {  // a second before the landing, presses all the way
        // Presses on frames 5, 15, 25 and so on up to 55. If touching the wall counted as ground,
        // one of them would start a second jump.
        if (i % 10 == 5) press("Jump");
        frames(1);
        highest = std::max(highest, fighter->position().y);
        ASSERT_TRUE(movement->jumpInProgress) << "no landing against the wall, frame " << i;
    }
    run(1.0);
    EXPECT_LT(highest, 3.5f) << "one jump's height, no climbing";
    EXPECT_NEAR(fighter->position().y, 0, 0.05f);
    EXPECT_FALSE(movement->jumpInProgress);
}

TEST_F(PlayerWorld, TheFirstTouchOfTheStickDoesNotTurnUntilASecondEvent) {
    const Quat before = fighter->rotation();
    stick({1, 0});
    // Holding the stick is no second event, and 0.3 s is longer than a turn takes, so a turn that
    // had begun would be seen.
    run(0.3);
    EXPECT_EQ(movement->currentDirection, static_cast<DIRECTION>(0));
    EXPECT_EQ(fighter->rotation(), before);
    // The same value again still counts as an event, and this one turns the fighter.
    stick({1, 0});
    run(0.3);
    EXPECT_EQ(movement->currentDirection, DIRECTION::Right);
    // Facing Right looks along +z.
    EXPECT_NEAR(fighter->forward().z, 1.0f, 1e-3f);
}

TEST_F(PlayerWorld, TurningTakesAboutAFifthOfASecondOnTheGround) {
    face_left();
    run(0.5);
    ASSERT_NEAR(fighter->forward().z, -1.0f, 1e-3f);
    stick({1, 0});
    // Let go with no frame in between: the turn is already decided and runs to its end without the
    // stick.
    stick({0, 0});
    run(0.1);
    EXPECT_GT(fighter->forward().z, -0.99f) << "on its way";
    EXPECT_LT(fighter->forward().z, 0.99f);
    // 0.3 s after the flick in all, past the fifth of a second that the turn needs.
    run(0.2);
    EXPECT_NEAR(fighter->forward().z, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace recess::test
