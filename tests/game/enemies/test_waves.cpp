/*
 * Drives an EnemyWaveSystem through kills, walls and endings in a small hand-built world, checking
 * what the waves, camera, hand pointer and screens do at each step. A death in the current wave
 * empties its list, moves currentWave on and turns that wave's wall into a trigger; the next
 * wave's enemies appear once the player enters it. After the last wave a delay runs before the win
 * screen. Worlds are filled first and activated after, then stepped in frames or seconds so that
 * both sides of each delay can be checked.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_graphics.h"
#include "fixtures.h"
#include "game/camera/cam_slow_motion_delay.h"
#include "game/camera/camera_follow.h"
#include "game/enemies/enemy_wave_system.h"
#include "game/enemies/hand_pointer.h"
#include "game/screens/ui_manager.h"

namespace recess::test {
namespace {

// Adds a level builder, a win screen and a one-blow kill to the shared enemy world.
struct Waves : EnemyWorld {
    // A street with a wall at the end of each area; enemies wait beyond the walls.
    EnemyWaveSystem& level(const std::vector<std::vector<EnemyAI*>>& enemies_per_wave) {
        Entity& e = world->create("EnemyWaveSystem");
        auto& w = e.add<EnemyWaveSystem>();
        for (size_t i = 0; i < enemies_per_wave.size(); ++i) {
            EnemyWave wave;
            wave.WaveName = "Wave " + std::to_string(i);
            // Walls stand at x = -10, -20, -30 and so on, one per wave: for i = 1 the centre is
            // -10 * (1 + 1) = -20. They start inactive, so a wall seen active later was switched
            // on by its wave.
            Entity& area =
                box("Area" + std::to_string(i), {-10.0f * (i + 1), 1.5f, 0}, {0.5f, 3, 40});
            area.set_active(false);
            wave.AreaCollider = area.get<BoxCollider>();
            for (EnemyAI* a : enemies_per_wave[i]) wave.EnemyList.emplace_back(&a->entity());
            w.EnemyWaves.push_back(wave);
        }
        // Activation comes after the list is filled, because the system goes through its waves as
        // it wakes, dropping dead entries there.
        world->activate_new(e);
        return w;
    }
    Entity& win_screen() {
        Entity& screen = world->create("WinScreen");
        world->activate_new(screen);
        Entity& ui = world->create("UI");
        auto& m = ui.add<UIManager>();
        m.UIMenus.push_back(UI_Screen{"Win", &screen, false});
        world->activate_new(ui);
        return screen;
    }
    // Goes through the health system rather than calling Death directly, so the whole path from
    // lost hit points to the wave's count is exercised.
    void kill(EnemyAI& a) { a.entity().get<HealthSystem>()->SubstractHealth(1000); }
};

TEST_F(Waves, OnlyTheFirstWaveShowsAndTheNextWaitsForTheTrigger) {
    floor();
    Entity& p = player({0, 0, 0});
    EnemyAI& a = enemy("A", {-4, 0, 0});
    EnemyAI& b = enemy("B", {-14, 0, 0});
    auto& w = level({{&a}, {&b}});
    frames(1);
    EXPECT_TRUE(a.entity().active_in_hierarchy());
    EXPECT_FALSE(b.entity().active_in_hierarchy());
    Entity& area0 = w.EnemyWaves[0].AreaCollider->entity();
    EXPECT_TRUE(area0.active_in_hierarchy());
    EXPECT_FALSE(w.EnemyWaves[0].AreaCollider->is_trigger);

    kill(a);
    // The index moves on within the kill itself, with no frame between, but wave 1 stays hidden
    // until its trigger is entered.
    EXPECT_EQ(w.currentWave, 1);
    EXPECT_TRUE(w.EnemyWaves[0].AreaCollider->is_trigger);
    EXPECT_NE(area0.get<AreaColliderTrigger>(), nullptr);
    // Time alone must not start the next wave.
    run(1.0);
    EXPECT_FALSE(b.entity().active_in_hierarchy());

    // Someone else walking in does not count.
    Entity& stranger = world->create("Stranger");
    world->activate_new(stranger);
    world->deliver_trigger(area0, stranger);
    EXPECT_FALSE(b.entity().active_in_hierarchy());

    // The wall is removed once used, so the plain reference area0 can't be asked afterwards; the
    // EntityRef turns empty instead.
    EntityRef area_ref = &area0;
    p.set_position({-10, 0, 0});  // into the old wall, now a trigger
    run(0.2);
    EXPECT_TRUE(b.entity().active_in_hierarchy());
    EXPECT_FALSE(area_ref);
}

TEST_F(Waves, TheDeathOfAnEnemyOutsideTheCurrentWaveDoesNotAdvance) {
    floor();
    player({0, 0, 0});
    EnemyAI& a = enemy("A", {-4, 0, 0});
    EnemyAI& b = enemy("B", {-14, 0, 0});
    auto& w = level({{&a}, {&b}});
    frames(1);
    // B belongs to wave 1 while wave 0 is current, so neither the index nor A's entry may change.
    b.Death();
    EXPECT_EQ(w.currentWave, 0);
    EXPECT_EQ(w.EnemyWaves[0].EnemyList.size(), 1u);
}

TEST_F(Waves, WinShowsAboutThreeSecondsAfterTheLastEnemy) {
    floor();
    player({0, 0, 0});
    Entity& screen = win_screen();
    EnemyAI& a = enemy("A", {-4, 0, 0});
    EnemyAI& b = enemy("B", {-5, 0, 0});
    auto& w = level({{&a, &b}});
    frames(1);
    EXPECT_FALSE(screen.active_self());
    kill(a);
    // The gap between the kills shows which one starts the clock: at the next check 1.0 + 2.9 =
    // 3.9 seconds have passed since A died, but only 2.9 since B, and the screen is still hidden.
    run(1.0);
    kill(b);
    EXPECT_TRUE(w.allWavesCompleted());
    run(2.9);
    EXPECT_FALSE(screen.active_self());
    run(0.2);
    EXPECT_TRUE(screen.active_self());
}

TEST_F(Waves, WithSlowMotionTheWinWaitsTheEffectToo) {
    floor();
    player({0, 0, 0});
    Entity& screen = win_screen();
    Entity& cam = world->create("Main Camera");
    cam.set_tag("MainView");
    cam.add<CamSlowMotionDelay>();
    world->activate_new(cam);
    EnemyAI& a = enemy("A", {-4, 0, 0});
    auto& w = level({{&a}});
    // Set after the system woke but before the kill, which is when the slow motion starts.
    w.activateSlowMotionOnLastHit = true;
    w.effectDuration = 1.5f;
    frames(1);
    kill(a);
    const double killed = world->time();
    EXPECT_FLOAT_EQ(world->time_scale(), 0.2f);
    while (!screen.active_self() && world->time() - killed < 10) frames(1);
    EXPECT_NEAR(world->time() - killed, 1.5 + 3.0, 0.05);
    // The slow motion ended after 1.5 real seconds, back to the settings' scale.
    EXPECT_FLOAT_EQ(world->time_scale(), 1.0f);
}

TEST_F(Waves, MissingEntriesAreDroppedAndDoNotBlockCompletion) {
    floor();
    player({0, 0, 0});
    Entity& screen = win_screen();
    EnemyAI& gone = enemy("Gone", {-4, 0, 0});
    EnemyAI& a = enemy("A", {-5, 0, 0});
    // Kept so the wave can hold an entry whose entity is gone. The frame after the removal lets
    // the reference turn empty before the wave is built.
    EntityRef gone_ref = &gone.entity();
    world->remove(gone.entity());
    frames(1);
    ASSERT_FALSE(gone_ref);
    Entity& e = world->create("EnemyWaveSystem");
    auto& w = e.add<EnemyWaveSystem>();
    EnemyWave wave;
    wave.EnemyList = {gone_ref, &a.entity()};
    w.EnemyWaves.push_back(wave);
    world->activate_new(e);
    // Checked before any frame runs: the empty entry is dropped during activation. Left in, it
    // could never die and the wave would never finish.
    EXPECT_EQ(w.EnemyWaves[0].EnemyList.size(), 1u);
    frames(1);
    kill(a);
    run(3.2);
    EXPECT_TRUE(screen.active_self());
}

TEST_F(Waves, AnEmptyWaveIsNeverCompletedByItself) {
    floor();
    player({0, 0, 0});
    Entity& screen = win_screen();
    EnemyAI& a = enemy("A", {-4, 0, 0});
    EnemyAI& c = enemy("C", {-24, 0, 0});
    // The middle wave has no enemies. Waves advance on a death, so once it starts nothing moves
    // currentWave past 1, and C stays hidden.
    auto& w = level({{&a}, {}, {&c}});
    frames(1);
    kill(a);
    EXPECT_EQ(w.currentWave, 1);
    EXPECT_FALSE(w.allWavesCompleted());
    EntityRef trigger = &w.EnemyWaves[0].AreaCollider->entity();
    the_player->set_position({-10, 0, 0});
    run(5);
    EXPECT_FALSE(trigger);  // the empty wave has started
    EXPECT_EQ(w.currentWave, 1);
    EXPECT_FALSE(c.entity().active_in_hierarchy());
    EXPECT_FALSE(screen.active_self());
}

TEST_F(Waves, TheCameraAndTheHandFollowTheWaves) {
    floor();
    player({0, 0, 0});
    Entity& rig = world->create("GameCamera");
    auto& follow = rig.add<CameraFollow>();
    world->activate_new(rig);
    Entity& hud = world->create("Hand");
    auto& hand = hud.add<HandPointer>();
    world->activate_new(hud);
    EnemyAI& a = enemy("A", {-4, 0, 0});
    EnemyAI& b = enemy("B", {-14, 0, 0});
    auto& w = level({{&a}, {&b}});
    frames(1);
    EXPECT_EQ(follow.CurrentAreaCollider.get(), w.EnemyWaves[0].AreaCollider.get());
    EXPECT_FALSE(hand.HandActive);  // the wave's start switched it off again
    kill(a);
    // The camera takes the next wave's area at the kill, before that wave starts, so the player
    // can walk on; the hand shows for the same stretch.
    EXPECT_EQ(follow.CurrentAreaCollider.get(), w.EnemyWaves[1].AreaCollider.get());
    EXPECT_TRUE(hand.HandActive);
    w.StartNewWave();
    EXPECT_FALSE(hand.HandActive);
}

TEST_F(Waves, NextLevelLoadsOnlyWhenAskedAndNamed) {
    struct Case {
        bool load;
        const char* name;
        const char* pending;
    };
    // A load needs both the flag and a name; only the last row has both.
    const Case cases[] = {{false, "LEVEL 2", ""}, {true, "", ""}, {true, "LEVEL 2", "LEVEL 2"}};
    for (const Case& c : cases) {
        // A fresh world per case keeps one case's pending scene out of the next.
        make_world();
        Entity& e = world->create("EnemyWaveSystem");
        auto& w = e.add<EnemyWaveSystem>();
        w.loadNewLevel = c.load;
        w.levelName = c.name;
        world->activate_new(e);
        w.nextlevel();
        EXPECT_EQ(world->pending_scene(), c.pending) << c.load << " '" << c.name << "'";
    }
}

TEST_F(Waves, TheAlternativeEndingRemovesThePlayerThenLoadsOrShowsLevelComplete) {
    for (bool load : {false, true}) {
        make_world();
        EntityRef p = &player({0, 0, 0});
        Entity& screen = world->create("LevelCompleteScreen");
        world->activate_new(screen);
        Entity& ui = world->create("UI");
        ui.add<UIManager>().UIMenus.push_back(UI_Screen{"LevelComplete", &screen, false});
        world->activate_new(ui);
        Entity& e = world->create("EnemyWaveSystem");
        auto& w = e.add<EnemyWaveSystem>();
        w.loadNewLevel = load;
        w.levelName = "LEVEL 2";
        world->activate_new(e);
        frames(1);
        w.Complete();
        // Just short of the three-second delay, so the player must still be there.
        run(2.9);
        EXPECT_TRUE(p);
        // One frame past the 3 s: the load request is still pending at the frame's end.
        while (p && world->time() < 3.5) world->frame(kDt);
        EXPECT_FALSE(p);
        if (load) {
            EXPECT_EQ(world->scene_name(), "LEVEL 2");
        } else {
            EXPECT_TRUE(screen.active_self());
        }
    }
}

TEST_F(Waves, TheHandShowsAfterItsDelayCyclesAndFinishesTheCycleWhenSwitchedOff) {
    Entity& hud = world->create("Hand");
    auto& img = hud.add<UiPicture>();
    auto& hand = hud.add<HandPointer>();
    hand.sprite = &img;
    hand.speed = 1.0f;  // one cycle a second
    // Alpha peaks at mid-cycle. With the one-second delay, 0.9 + 0.6 = 1.5 seconds is half a cycle
    // in, where alpha is 1.
    hand.alphaCurve.keys = {{0, 0}, {0.5f, 1}, {1, 0}};
    world->activate_new(hud);
    EXPECT_FALSE(img.enabled());

    hand.ActivateHandPointer();
    run(0.9);
    EXPECT_FALSE(img.enabled());  // still within delayBeforeStart
    run(0.6);                     // half a cycle in
    EXPECT_TRUE(img.enabled());
    EXPECT_NEAR(img.color.a, 1.0f, 0.1f);
    run(1.0);
    EXPECT_TRUE(img.enabled());  // the next cycle
    hand.DeActivateHandPointer();
    // Switched off half-way through the second cycle: 0.3 more reaches 0.8 of it, still shown, and
    // another 0.5 passes its end.
    run(0.3);
    EXPECT_TRUE(img.enabled());  // the running cycle ends first
    run(0.5);
    EXPECT_FALSE(img.enabled());
}

}  // namespace
}  // namespace recess::test
