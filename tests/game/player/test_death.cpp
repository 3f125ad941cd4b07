// The end of a life: the three deaths, the coin penalty, the hand-over to "GameOver" and "Win".
#include "engine/store/progress_store.h"
#include "fixture.h"
#include "game/body/health_system.h"
#include "game/frame/progress_keys.h"
#include "game/input/input_manager.h"
#include "game/player/player_combat.h"
#include "game/player/player_movement.h"
#include "game/screens/ui_manager.h"

namespace recess::test {
namespace {

// Adds the two end screens to the fighter's world and gives both balance keys 100 coins, so that
// one penalty of 20 reads as 80.
class Deaths : public PlayerWorld {
  protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        Entity& ui = world->create("UI");
        for (const char* name : {"GameOver", "Win"}) {
            Entity& screen = world->create(name, &ui);
            // The order matters: shown(0) asks for "GameOver" and shown(1) for "Win".
            screens.push_back(&screen);
        }
        auto& manager = ui.add<UIManager>();
        // The menus are filled in before the UI is activated, so the manager has them when it
        // starts.
        manager.UIMenus = {{"GameOver", screens[0]}, {"Win", screens[1]}};
        world->activate_new(ui);
        store().set(keys::Best, 100);
        store().set(keys::Best2, 100);
    }
    ProgressStore& store() { return world->store(); }
    bool shown(int screen) const {
        return screens[static_cast<size_t>(screen)]->active_in_hierarchy();
    }
    // Calls Hit directly, so the death happens within this call and needs no enemy, collider or
    // frame. The blow names an inflictor 1.2 to the fighter's +x side.
    void deadly_blow() {
        Entity& from = attacker(fighter->position() + Vec3{1.2f, 0, 0});
        DamageObject blow = attack("EnemyPunch", 50);
        blow.inflictor = &from;
        combat->Hit(blow);
    }
    // The entity has no collider; tests hand its contact to the fighter themselves through
    // deliver_contact.
    Entity& tagged(const char* tag) {
        Entity& e = world->create(tag);
        e.set_tag(tag);
        world->activate_new(e);
        return e;
    }
    std::vector<Entity*> screens;  // GameOver, Win
};

TEST_F(Deaths, ZeroHitPointsCostTwentyOnEachKeyOnceAndShowGameOverAfterTwoPointThree) {
    run(1.0);
    deadly_blow();
    EXPECT_TRUE(combat->isDead);
    EXPECT_TRUE(movement->isDead);
    EXPECT_EQ(unit->currentState, UNITSTATE::IDLE) << "no hit reaction and no knockdown";
    EXPECT_EQ(store().get(keys::Best), 80);
    EXPECT_EQ(store().get(keys::Best2), 80);

    // A second death message and a deadly contact change nothing.
    world->send(*fighter, "Death");
    world->deliver_contact(*fighter, tagged("Death"));
    EXPECT_EQ(store().get(keys::Best), 80);
    EXPECT_EQ(store().get(keys::Best2), 80);
    // The log line is counted as well, since the balances alone would not show a penalty that was
    // announced twice.
    EXPECT_EQ(log->count("died: -20 coins"), 1);

    // The two runs bracket the 2.3 s delay: nothing is shown at 2.2 s, and the screen is up at 2.4
    // s.
    run(2.2);
    EXPECT_FALSE(shown(0));
    run(0.2);
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
}

TEST_F(Deaths, DeadlyContactWhileAliveIsADeathWithItsPenalty) {
    store().set(keys::Best, 10);
    run(1.0);
    world->deliver_contact(*fighter, tagged("Death"));
    EXPECT_TRUE(combat->isDead);
    EXPECT_FALSE(movement->isDead) << "movement stops only on the Death message";
    // 10 minus 20 gives -10; the other key still had its 100 and drops to 80.
    EXPECT_EQ(store().get(keys::Best), -10) << "no lower bound";
    EXPECT_EQ(store().get(keys::Best2), 80);
    run(2.4);
    EXPECT_TRUE(shown(0));
}

TEST_F(Deaths, NoActionIsTakenAfterDeath) {
    face_left();
    run(1.0);
    deadly_blow();
    press("Punch");
    EXPECT_EQ(combat->lastAttack, nullptr);
    const Vec3 at = fighter->position();
    // The stick is held, not tapped, so a living fighter would walk well beyond the 0.01 tolerance
    // in half a second.
    stick({-1, 0});
    run(0.5);
    EXPECT_NEAR(fighter->position().x, at.x, 0.01f);
}

TEST_F(Deaths, TheCourseClockKillsWithoutPenaltyAndBlocksALaterFinish) {
    run(1.0);
    // This death takes both the running clock and the two keys at 3; one frame is then enough.
    world->global<CourseClock>().running = true;
    store().set(keys::Death, 3);
    store().set(keys::Player, 3);
    frames(1);
    EXPECT_TRUE(combat->isDead);
    EXPECT_TRUE(combat->notdeath);
    EXPECT_TRUE(PlayerCombat::flags(*world).playAudio);
    // The balance stays at 100, in contrast to the deaths by blow or contact.
    EXPECT_EQ(store().get(keys::Best), 100);
    // The finish is touched after the death, so fin must stay false and "Win" must not replace
    // "GameOver".
    world->deliver_contact(*fighter, tagged("Fin"));
    EXPECT_FALSE(PlayerCombat::flags(*world).fin);
    run(2.4);
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
}

TEST_F(Deaths, TheLastRacesFinalRedKillsNobodyWithoutACourseClock) {
    run(1.0);
    // The same key values as in the clock's death, but with the clock left alone, so a full second
    // passes without harm.
    store().set(keys::Death, 3);
    store().set(keys::Player, 3);
    run(1.0);
    EXPECT_FALSE(combat->isDead);
    EXPECT_FALSE(PlayerCombat::flags(*world).playAudio);
}

TEST_F(Deaths, TheFinishWinsAndTheClockAfterwardsKillsNobody) {
    run(1.0);
    world->deliver_contact(*fighter, tagged("Fin"));
    EXPECT_TRUE(PlayerCombat::flags(*world).fin);
    EXPECT_TRUE(PlayerCombat::flags(*world).finStop);
    // The deadly clock condition is set up only after the finish; the order of the two events
    // decides which screen appears.
    world->global<CourseClock>().running = true;
    store().set(keys::Death, 3);
    store().set(keys::Player, 3);
    run(2.4);
    EXPECT_FALSE(combat->isDead);
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(0));
}

// Uses the plain PlayerWorld, which creates no UI. The run of 3.0 s passes the moment a screen
// would be shown, and TearDown also requires that no error was logged on the way.
TEST_F(PlayerWorld, DeathWithoutAUIManagerShowsNothingAndGoesOn) {
    run(1.0);
    world->send(*fighter, "Death");
    run(3.0);
    EXPECT_TRUE(combat->isDead);
    // The key was not set in this test, so the penalty counts down from 0.
    EXPECT_EQ(world->store().get(keys::Best), -20);
}

}  // namespace
}  // namespace recess::test
