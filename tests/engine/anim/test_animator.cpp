#include <gtest/gtest.h>

#include "anim_fixture.h"

namespace recess::test {
namespace {

using Marks = std::vector<std::string>;

float angle_from_rest(const FigurePose& p, Bone b) {
    return angle_between(p.rotation[static_cast<size_t>(b)], Quat::identity());
}

// ---------------------------------------------------------------- clip events

TEST_F(AnimTest, EventsFireOnceOnTheFrameThatReachesThemAlsoWhenAFrameJumpsPast) {
    // "Hit" is 0.5 s long with events at 0, 0.3 and 0.5 (its end), then returns to "Idle".
    struct Case {
        float dt;
        int frames;
        Marks expected;
    };
    const Case cases[] = {
        {0.04f, 20, {"1:start", "8:hit", "13:end"}},  // 0.3 is crossed between 0.28 and 0.32
        {0.5f, 3, {"1:start", "1:hit", "1:end"}},     // lands exactly on the end: included
        {2.0f, 2, {"1:start", "1:hit", "1:end"}},     // in time order, each once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dt " + std::to_string(c.dt));
        SetUp();
        make("basic");
        anim->set_trigger("Go");
        run(c.frames, c.dt);
        EXPECT_EQ(probe->marks, c.expected);
        EXPECT_EQ(anim->current_state(), "Idle");
    }
}

TEST_F(AnimTest, ALongFrameCarriesItsRestIntoTheNextState) {
    make("basic");
    anim->set_trigger("Go");
    run(1, 0.8f);
    EXPECT_EQ(anim->current_state(), "Idle");
    EXPECT_NEAR(anim->state_seconds(), 0.3, 1e-5);  // 0.5 s of "Hit", the rest in "Idle"
    EXPECT_EQ(probe->left_frames, (std::vector<uint64_t>{1}));
}

TEST_F(AnimTest, LoopingClipFiresOnEveryPass) {
    // "Loop" is 0.25 s long with an int event at 0.1.
    struct Case {
        float dt;
        int frames;
        int expected;
    };
    for (const Case& c : {Case{0.04f, 25, 4}, Case{1.0f, 1, 4}, Case{3.0f, 1, 12}}) {
        SCOPED_TRACE("dt " + std::to_string(c.dt));
        SetUp();
        make("basic");
        anim->set_bool("Flag", true);
        run(c.frames, c.dt);
        EXPECT_EQ(anim->current_state(), "Loop");
        EXPECT_EQ(probe->count("7"), c.expected);
        EXPECT_NEAR(anim->state_time(), c.dt * c.frames / 0.25f, 1e-3);  // counts the loops
    }
}

TEST_F(AnimTest, StateEventsAreAddedToTheClipsAndKeepTheirArgumentKind) {
    make("basic");
    anim->play("Walk");
    run(10, 0.1f);  // two passes of the 0.5 s clip, event at 0.25 with a float argument
    EXPECT_EQ(probe->count("1.500000"), 2);
}

TEST_F(AnimTest, TimeScaleZeroFreezesAndSpeedScales) {
    make("basic");
    world->set_time_scale(0);
    anim->set_trigger("Go");
    run(50, 0.04f);
    EXPECT_EQ(anim->current_state(), "Hit");  // the transition needs no time
    EXPECT_EQ(probe->marks, Marks{"1:start"});
    EXPECT_EQ(anim->state_seconds(), 0.0);

    world->set_time_scale(1);
    anim->speed = 2;
    run(4, 0.04f);  // 0.32 s of clip
    EXPECT_EQ(probe->count("hit"), 1);
    EXPECT_NEAR(anim->state_seconds(), 0.32, 1e-5);
}

// ---------------------------------------------------------------- parameters

TEST_F(AnimTest, ATriggerStaysSetUntilATransitionUsesIt) {
    make("basic");
    anim->set_trigger("Later");  // only "Loop" -> "Raise" uses it
    run(10, 0.04f);
    EXPECT_EQ(anim->current_state(), "Idle");
    EXPECT_TRUE(anim->get_bool("Later"));

    anim->set_bool("Flag", true);  // Idle -> Loop, and at once Loop -> Raise
    run(1, 0.04f);
    EXPECT_EQ(anim->current_state(), "Raise");
    EXPECT_FALSE(anim->get_bool("Later"));
    EXPECT_TRUE(anim->get_bool("Flag"));  // bools are not used up
}

TEST_F(AnimTest, ResetTriggerCancelsIt) {
    make("basic");
    anim->set_trigger("Go");
    anim->reset_trigger("Go");
    run(5, 0.04f);
    EXPECT_EQ(anim->current_state(), "Idle");
    EXPECT_TRUE(probe->marks.empty());
}

TEST_F(AnimTest, AnyStateTriggerRestartsItsOwnStateWhenAllowed) {
    make("basic");
    anim->set_trigger("Go");
    run(5, 0.04f);
    anim->set_trigger("Go");
    run(1, 0.04f);
    EXPECT_EQ(anim->current_state(), "Hit");
    EXPECT_NEAR(anim->state_seconds(), 0.04, 1e-5);
    EXPECT_EQ(probe->count("start"), 2);
    EXPECT_EQ(probe->left_frames, (std::vector<uint64_t>{6}));
}

TEST_F(AnimTest, NumberConditionsAndDefaults) {
    make("basic");
    EXPECT_FLOAT_EQ(anim->get_float("Speed"), 0.5f);
    anim->set_int("Count", 3);  // "Counted" also needs Speed > 1
    run(2, 0.04f);
    EXPECT_EQ(anim->current_state(), "Idle");
    anim->set_float("Speed", 2);
    run(1, 0.04f);
    EXPECT_EQ(anim->current_state(), "Counted");
    EXPECT_EQ(anim->get_int("Count"), 3);
}

TEST_F(AnimTest, UnknownParameterNamesAreIgnoredWithOneLineEach) {
    LogCapture cap(world->log());
    make("basic");
    Animator& first = *anim;
    make("basic");  // a second unit on the same controller
    for (int i = 0; i < 100; ++i) {
        for (Animator* a : {&first, anim}) {
            a->set_float("Nope", 1);
            a->set_trigger("Nope");
            EXPECT_FALSE(a->get_bool("Nope"));
            a->set_bool("Other", true);
        }
        world->frame(0.02f);
    }
    EXPECT_EQ(cap.count("'Nope'"), 1);
    EXPECT_EQ(cap.count("'Other'"), 1);
    EXPECT_EQ(cap.errors.size(), 2u);
    EXPECT_EQ(first.current_state(), "Idle");
}

// A handle named once sets its parameter as the setter by name does, on every animator it is
// used with; it is looked up again after a controller change, and an unknown name is said once.
TEST_F(AnimTest, AParameterHandleGoesByIndexAndFollowsTheLoad) {
    LogCapture cap(world->log());
    AnimParamRef speed{"Speed"}, count{"Count"}, nope{"Nope"};
    make("basic");
    Animator& first = *anim;
    make("basic");
    for (Animator* a : {&first, anim}) {
        a->set_value(count, 3.4f);  // an int parameter rounds
        a->set_value(speed, 1);     // "Counted" needs Speed > 1 and Count 3: not yet
        a->set_value(nope, 1);
    }
    run(2, 0.04f);
    EXPECT_EQ(first.current_state(), "Idle");
    EXPECT_EQ(first.get_int("Count"), 3);
    for (Animator* a : {&first, anim}) a->set_value(speed, 2);
    run(1, 0.04f);
    EXPECT_EQ(first.current_state(), "Counted");
    EXPECT_EQ(anim->current_state(), "Counted");
    EXPECT_EQ(cap.count("'Nope'"), 1);

    // Another controller: the handle looks its name up there and finds nothing to set.
    anim->controller.name = "empty";
    anim->set_value(speed, 5);
    EXPECT_EQ(anim->get_float("Speed"), 0.0f);
    EXPECT_FLOAT_EQ(first.get_float("Speed"), 2.0f);
}

// ---------------------------------------------------------------- leaving a state

TEST_F(AnimTest, LeavingAStateTellsItsBehaviours) {
    make("basic");
    anim->set_trigger("Go");
    run(20, 0.04f);
    EXPECT_EQ(probe->left_frames, (std::vector<uint64_t>{13}));  // on the frame "Hit" ends

    anim->set_trigger("Go");
    run(2, 0.04f);
    anim->play("Loop");  // a jump leaves the state too
    EXPECT_EQ(probe->left_frames, (std::vector<uint64_t>{13, 22}));
    EXPECT_EQ(anim->current_state(), "Loop");

    anim->set_enabled(false);  // switching off is not leaving
    EXPECT_EQ(probe->left_frames.size(), 2u);
}

TEST_F(AnimTest, ANoticeCanChainTheNextMoveInTheSameFrame) {
    make("basic");
    int chained = 0;
    // Like a combo: the end-of-move notice starts the next move at once.
    probe->on_left = [&] {
        if (chained++ == 0) anim->set_trigger("Go");
    };
    anim->set_trigger("Go");
    run(13, 0.04f);
    EXPECT_EQ(anim->current_state(), "Hit");
    EXPECT_EQ(probe->marks, (Marks{"1:start", "8:hit", "13:end", "13:start"}));
    EXPECT_NEAR(anim->state_seconds(), 13 * 0.04 - 0.5, 1e-5);
}

TEST_F(AnimTest, EventHandlersMaySwitchOffRemoveOrSpawn) {
    make("basic");
    Entity* spawned = nullptr;
    probe->on_mark = [&](const Arg& a) {
        if (arg_string(a) != "hit") return;
        Entity& e = world->create("late");
        e.add<Animator>().controller.name = "basic";
        world->activate_new(e);
        spawned = &e;
        anim->entity().set_active(false);
    };
    anim->set_trigger("Go");
    run(20, 0.04f);
    EXPECT_EQ(probe->marks, (Marks{"1:start", "8:hit"}));  // stopped with its object
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->get<Animator>()->current_state(), "Idle");

    anim->entity().set_active(true);
    probe->on_mark = [&](const Arg&) { world->remove(anim->entity()); };
    run(10, 0.04f);
    EXPECT_EQ(world->find("unit"), nullptr);
    run(3, 0.04f);
}

// ---------------------------------------------------------------- root motion

TEST_F(AnimTest, RootMotionMovesTheModelInItsParentsFrame) {
    struct Case {
        std::string state;
        bool apply;
        float dt;
        int frames;
        float expected_x;
    };
    const Case cases[] = {
        {"Lunge", true, 0.04f, 6, 0.48f},  // part way: 0.24 of 0.5 s
        {"Lunge", true, 0.04f, 40, 1.0f},  // held at the end
        {"Lunge", true, 3.0f, 1, 1.0f},    // one long frame: no overshoot
        {"Lunge", false, 0.04f, 40, 0.0f},
        {"Walk", true, 0.05f, 20, 1.6f},  // looping: 0.8 per pass, two passes
        {"Walk", true, 1.0f, 1, 1.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state + " dt " + std::to_string(c.dt));
        SetUp();
        Entity& root = world->create("root");
        world->activate_new(root);
        make("basic", c.apply, &root);
        // The figure faces +z; turned a quarter about y it walks along the parent's +x.
        anim->entity().set_local_rotation(Quat::euler({0, 90, 0}));
        anim->play(c.state);
        run(c.frames, c.dt);
        Vec3 p = anim->entity().local_position();
        EXPECT_NEAR(p.x, c.expected_x, 1e-4);
        EXPECT_NEAR(p.z, 0, 1e-4);
        EXPECT_EQ(root.position(), Vec3{});
    }
}

TEST_F(AnimTest, RootMotionCanBeTakenEachFrameByTheGame) {
    Entity& root = world->create("root");
    world->activate_new(root);
    make("basic", true, &root);
    anim->play("Lunge");
    for (int i = 0; i < 30; ++i) {
        world->frame(0.02f);
        // What a unit controller does after the animation: move the root, zero the model.
        Entity& model = anim->entity();
        root.translate(model.local_position());
        model.set_local_position({});
    }
    EXPECT_NEAR(root.position().z, 1.0f, 1e-4);
}

// ---------------------------------------------------------------- poses

TEST_F(AnimTest, PosesInterpolateAndCrossFade) {
    make("basic");
    anim->play("Raise");  // UpperArmR 0 -> -90 degrees and hips down 0.2 over 1 s, linear
    run(5, 0.1f);
    const FigurePose* p = anim->pose();
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(angle_from_rest(*p, Bone::UpperArmR), 45, 0.5);
    EXPECT_NEAR(p->hips_offset.y, -0.1f, 1e-4);
    EXPECT_NEAR(angle_from_rest(*p, Bone::UpperArmL), 0, 1e-3);  // not keyed: at rest

    // Loop -> Raise fades over 0.2 s from Loop's rest pose.
    anim->set_bool("Flag", true);
    anim->play("Loop");
    anim->set_trigger("Later");
    run(1, 0.05f);
    run(1, 0.05f);
    EXPECT_TRUE(anim->is_in_transition());
    float fading = angle_from_rest(*anim->pose(), Bone::UpperArmR);
    EXPECT_GT(fading, 0.5f);
    EXPECT_LT(fading, 9.0f);  // less than Raise's own pose at 0.1 s
    run(4, 0.05f);
    EXPECT_FALSE(anim->is_in_transition());
    EXPECT_NEAR(angle_from_rest(*anim->pose(), Bone::UpperArmR), 27,
                1.0);  // blends stay within a degree
}

// A few bones of the pose, worked out alone, are the whole pose's to the bit: in a clip and in
// the middle of a cross-fade, asked before the whole pose (worked out anew) and after it.
TEST_F(AnimTest, SomeBonesOfThePoseAreTheWholePosesFigures) {
    make("basic");
    const size_t bones[] = {static_cast<size_t>(Bone::Hips), static_cast<size_t>(Bone::UpperArmR)};
    auto same_as_whole = [&](const char* when) {
        FigurePose some;
        ASSERT_TRUE(anim->pose_of(bones, 2, some)) << when;
        const FigurePose* whole = anim->pose();
        ASSERT_NE(whole, nullptr) << when;
        FigurePose again;
        ASSERT_TRUE(anim->pose_of(bones, 2, again)) << when;
        for (size_t b : bones)
            for (const FigurePose* p : {&some, &again}) {
                EXPECT_EQ(p->rotation[b].x, whole->rotation[b].x) << when << " bone " << b;
                EXPECT_EQ(p->rotation[b].y, whole->rotation[b].y) << when << " bone " << b;
                EXPECT_EQ(p->rotation[b].z, whole->rotation[b].z) << when << " bone " << b;
                EXPECT_EQ(p->rotation[b].w, whole->rotation[b].w) << when << " bone " << b;
                EXPECT_EQ(p->hips_offset, whole->hips_offset) << when;
            }
    };
    anim->play("Raise");
    run(3, 0.1f);
    same_as_whole("in a clip");
    anim->set_bool("Flag", true);
    anim->play("Loop");
    anim->set_trigger("Later");
    run(2, 0.05f);
    ASSERT_TRUE(anim->is_in_transition());
    same_as_whole("in a cross-fade");
}

TEST_F(AnimTest, LoopingPoseRunsFromItsLastKeyBackToItsFirst) {
    make("basic");
    anim->play("Walk");  // UpperLegL -30 at 0, +30 at 0.25, clip 0.5 s
    struct Case {
        float at;
        float expected;
    };
    float t = 0;
    for (const Case& c : {Case{0.125f, 0}, Case{0.25f, 30}, Case{0.375f, 0}, Case{0.5f, 30}}) {
        run(1, c.at - t);
        t = c.at;
        EXPECT_NEAR(angle_from_rest(*anim->pose(), Bone::UpperLegL), c.expected, 0.5) << c.at;
    }
}

// ---------------------------------------------------------------- bad files

TEST_F(AnimTest, BadControllerGivesOneLinePerFaultAndKeepsTheRest) {
    LogCapture cap(world->log());
    make("faulty");
    make("faulty");  // read once: no second set of lines
    const char* expected[] = {
        "faulty.json: parameter 'Odd': field 'type'",
        "faulty.json: parameter 'Go': field 'name': declared twice",
        "faulty.json: state 'Punch': field 'clip': no clip named 'Nope'",
        "faulty.json: clip 'Kick': field 'loop': expected true or false",
        "faulty.json: clip 'Kick': event 'Late': field 'time': 2.000000 is outside the clip",
        "faulty.json: clip 'Kick': event 1: field 'function': missing",
        "faulty.json: clip 'Kick': pose key 0: field 'bones': unknown bone 'Tail'",
        "faulty.json: clip 'Kick': pose key 0: field 'bones.Head': expected [x, y, z]",
        "faulty.json: state 'Idle': field 'name': declared twice",
        "faulty.json: state 'Block': field 'length': expected a number",
        "faulty.json: state 'Block': field 'speed': must not be negative",
        "faulty.json: state 'Block': behaviour 0: field 'type': unknown state behaviour "
        "'NoSuchBehaviour'",
        "faulty.json: state 'Block': component 'Notify': field 'message': expected a string",
        "faulty.json: transition 0 ('Idle' -> 'Nowhere'): field 'to': no state named 'Nowhere'",
        "faulty.json: transition 1 ('Idle' -> 'Punch'): condition 0: field 'param': no parameter "
        "named 'Missing'",
        "faulty.json: transition 2 ('Idle' -> 'Kick'): condition 0: field 'mode': If does not "
        "suit 'Speed'",
        "faulty.json: transition 3 ('Any' -> 'Block'): field 'conditions': a transition from Any "
        "needs a condition",
        "faulty.json: field 'default': no state named 'Sleeping'",
    };
    for (const char* line : expected) EXPECT_EQ(cap.count(line), 1) << line;
    EXPECT_EQ(cap.errors.size(), std::size(expected));

    // What was sound still plays: the first state, and the one good transition.
    EXPECT_EQ(anim->current_state(), "Idle");
    anim->set_trigger("Go");
    run(2, 0.04f);
    EXPECT_EQ(anim->current_state(), "Block");
}

TEST_F(AnimTest, UnusableControllersLeaveTheObjectStill) {
    struct Case {
        std::string controller;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"nosuch",
         {"controllers/nosuch.json", "'unit' Animator: controller 'nosuch' cannot be used"}},
        {"broken",
         {"controllers/broken.json", "'unit' Animator: controller 'broken' cannot be used"}},
        {"empty",
         {"empty.json: field 'states': expected a list",
          "empty.json: field 'states': the controller has no usable state"}},
        {"../../secret", {"'../../secret' is not usable"}},
        {"", {"'unit' Animator: no controller is set"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        SetUp();
        LogCapture cap(world->log());
        make(c.controller);
        anim->set_trigger("Go");
        anim->set_float("Speed", 3);
        anim->play("Idle");
        run(3, 0.04f);
        EXPECT_EQ(anim->pose(), nullptr);
        EXPECT_EQ(anim->current_state(), "");
        EXPECT_FALSE(anim->get_bool("Go"));
        for (const std::string& l : c.lines) EXPECT_TRUE(cap.contains(l)) << l;
    }
}

}  // namespace
}  // namespace recess::test
