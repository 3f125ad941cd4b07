#include <gtest/gtest.h>

#include "engine/core/schema_codecs.h"
#include "fixtures.h"

namespace recess::test {
namespace {

// The waits here are whole hundredths of a second: at a step of one hundredth each ends on a
// frame of its own, so the frame a routine wakes on can be counted by hand.
constexpr float kHundredth = 0.01f;

// Marks a flag when destroyed, to see that a stopped routine's locals are cleaned up.
struct Guard {
    // Written from the destructor, so the flag has to outlive the routine's locals.
    bool* flag;
    ~Guard() { *flag = true; }
};

class Sequencer : public Recorder {
    RECESS_BEHAVIOUR(Sequencer, Recorder)
  public:
    std::vector<std::string> steps;
    bool guard_gone = false;

    Routine timed(double game, double real) {
        Guard g{&guard_gone};
        steps.push_back("begin");
        co_await seconds(game);
        steps.push_back("game");
        co_await real_seconds(real);
        steps.push_back("real");
        co_await next_frame();
        steps.push_back("frame");
        co_await next_physics_step();
        steps.push_back("physics");
    }
    Routine child(int n) {
        co_await seconds(0.05);
        steps.push_back("child" + std::to_string(n));
    }
    Routine parent() {
        co_await child(1);
        steps.push_back("after1");
        co_await child(2);
        steps.push_back("after2");
    }
    Routine waiter(RoutineHandle on) {
        co_await wait_for(on);
        steps.push_back("waited");
    }
    Routine forever() {
        Guard g{&guard_gone};
        for (;;) co_await next_frame();
    }
    Routine self_stop() {
        steps.push_back("before");
        stop_routine("self");
        co_await next_frame();
        steps.push_back("never");
    }
};
RECESS_DEFINE_BEHAVIOUR(Sequencer)

struct RoutineWorld : ::testing::Test {
    void SetUp() override {
        register_fixture_types();
        world = std::make_unique<World>(
            WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
        entity = &world->create("seq");
        world->activate_new(*entity);
        seq = &entity->add<Sequencer>();
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kHundredth + 0.5); ++i)
            world->frame(kHundredth);
    }
    std::unique_ptr<World> world;
    Entity* entity;
    Sequencer* seq;
};

TEST_F(RoutineWorld, WaitsRunInOrderAndStartRunsToTheFirstWait) {
    seq->start_routine("t", seq->timed(0.1, 0.1));
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"begin"}));
    run(0.09);
    EXPECT_EQ(seq->steps.size(), 1u);
    // 30 more frames cover the rest of the game wait, 0.1 s of real time, one frame and one
    // physics step.
    run(0.3);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"begin", "game", "real", "frame", "physics"}));
    EXPECT_TRUE(seq->guard_gone);
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(RoutineWorld, TimeScaleZeroFreezesGameWaitsButNotRealOnes) {
    seq->start_routine("t", seq->timed(0.0, 0.05));
    world->frame(kHundredth);  // game wait of 0 ends next frame
    ASSERT_EQ(seq->steps.back(), "game");
    world->set_time_scale(0);
    run(0.1);
    EXPECT_EQ(seq->steps.back(), "frame");  // real-time and frame waits go on; physics is frozen
    world->set_time_scale(1);
    run(0.05);
    EXPECT_EQ(seq->steps.back(), "physics");

    seq->steps.clear();
    seq->start_routine("g", seq->timed(0.1, 0));
    world->set_time_scale(0);
    run(1.0);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"begin"}));
}

TEST_F(RoutineWorld, AwaitingAnotherRoutineWaitsForItsEnd) {
    seq->start_routine("p", seq->parent());
    run(0.04);
    EXPECT_TRUE(seq->steps.empty());
    run(0.02);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"child1", "after1"}));
    // The second child starts when the first has ended, so its wait of 0.05 s ends at about 0.10
    // s, within the 0.12 s run by now.
    run(0.06);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"child1", "after1", "child2", "after2"}));
}

TEST_F(RoutineWorld, WaitingForAStartedRoutineEndsWithIt) {
    const RoutineHandle child = seq->start_routine("c", seq->child(1));
    seq->start_routine("w", seq->waiter(child));
    run(0.04);
    EXPECT_TRUE(seq->steps.empty());
    run(0.02);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"child1", "waited"}));
    EXPECT_EQ(world->routines().count(), 0u);
}

// A wait for a routine that has ended (or has been stopped) is over: at once when it had ended
// before the wait began, on the next frame when it is stopped while waited for; one still
// running is waited for.
TEST_F(RoutineWorld, WaitingForAnEndedRoutineGoesOnAtOnce) {
    const RoutineHandle ended = seq->start_routine("c", seq->child(1));
    run(0.06);
    ASSERT_EQ(seq->steps, (std::vector<std::string>{"child1"}));
    seq->start_routine("w", seq->waiter(ended));
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"child1", "waited"}));

    seq->steps.clear();
    const RoutineHandle stopped = seq->start_routine("f", seq->forever());
    seq->start_routine("w2", seq->waiter(stopped));
    run(0.05);
    EXPECT_TRUE(seq->steps.empty());  // still running: still waited for
    seq->stop_routine(stopped);
    world->frame(kHundredth);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"waited"}));
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(RoutineWorld, StopByNameEndsOnlyThatNameAndRunsDestructors) {
    seq->start_routine("a", seq->forever());
    seq->start_routine("b", seq->timed(10, 0));
    run(0.05);
    // Both routines hold a Guard on the same flag. b is still waiting at this point, so the flag
    // can have been set by a alone.
    seq->stop_routine("a");
    EXPECT_TRUE(seq->guard_gone);
    EXPECT_FALSE(seq->routine_running("a"));
    EXPECT_TRUE(seq->routine_running("b"));
    seq->stop_all_routines();
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(RoutineWorld, ARoutineCanStopItself) {
    seq->start_routine("self", seq->self_stop());
    run(0.05);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"before"}));
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(RoutineWorld, RemovingTheOwnerDuringAWaitEndsItsRoutines) {
    seq->start_routine("a", seq->forever());
    seq->start_routine("b", seq->parent());
    run(0.02);
    // Both routines are in the middle of a wait here: a for the next frame, b inside its first
    // child.
    world->remove(*entity);
    run(0.2);  // under the sanitizers a resume into the removed object would be caught
    EXPECT_TRUE(world->get(EntityId{}) == nullptr);
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(RoutineWorld, DumpNamesOwnerRoutineAndWait) {
    seq->start_routine("fade", seq->timed(2.0, 0));
    // No frame has run since the start, so the dump shows the first wait at its full length.
    auto lines = world->routines().dump();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("'seq' Sequencer 'fade' waits for 2.000 s of game time"),
              std::string::npos)
        << lines[0];
}

}  // namespace
}  // namespace recess::test
