// The units' controllers in content/: they load cleanly, declare what the game sets, and each
// move fires its hit frame and its end where the game expects them.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/anim.h"
#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"

namespace recess::test {
namespace {

// Answers the clip events the units' clips send, writing down each one.
class EventLog : public Behaviour {
    // EventLog sits on the same entity as the Animator under test, so the tests can read from seen
    // what the clips sent and in what order.
    RECESS_BEHAVIOUR(EventLog, Behaviour)
  public:
    std::vector<std::string> seen;
    // Optional hook run from inside note, so whatever it does to the Animator happens while the
    // clip event is still being delivered. Left empty, it is skipped.
    std::function<void(const std::string&)> on_event;
    static void describe(Schema<EventLog>& s) {
        s.op("Check4Hit", &EventLog::Check4Hit)
            .op("Ready", &EventLog::Ready)
            .op("PlaySFX", &EventLog::PlaySFX)
            .op("AddForce", &EventLog::AddForce)
            .op("CamShake", &EventLog::CamShake)
            .op("SpawnProjectile", &EventLog::SpawnProjectile);
    }
    // The event is stored before the hook runs, so a hook that looks at seen finds the current
    // event already at its end.
    void note(const std::string& e) {
        seen.push_back(e);
        if (on_event) on_event(e);
    }
    void Check4Hit() { note("Check4Hit"); }
    void Ready() { note("Ready"); }
    // The argument becomes part of the entry after a space, so count("PlaySFX") finds none of
    // these; a caller must pass the whole text, sound name included.
    void PlaySFX(const std::string& name) { note("PlaySFX " + name); }
    void AddForce(float) { note("AddForce"); }
    void CamShake(float) { note("CamShake"); }
    void SpawnProjectile(const std::string& name) { note("SpawnProjectile " + name); }
    // Compares whole entries, not beginnings. The cast turns the iterator difference type into the
    // int that the expectations compare with.
    int count(const std::string& e) const {
        return static_cast<int>(std::count(seen.begin(), seen.end(), e));
    }
};
RECESS_DEFINE_BEHAVIOUR(EventLog)

struct UnitControllers : ::testing::Test {
    // Runs once before the first test of the suite, as the types must be known before unit() adds
    // an EventLog or an Animator to an entity.
    static void SetUpTestSuite() {
        register_anim_types();
        register_type<EventLog>();
    }
    // Besides the framework, several tests call this by hand to start over in a fresh World. That
    // destroys the old World and its entities, so anim and events must not be used again until
    // unit() has set them anew.
    void SetUp() override {
        cap.reset();  // it listens to the old World's log
        world = std::make_unique<World>(WorldOptions{.log_to_stderr = false});
        world->add_service<AnimationService>();
        cap = std::make_unique<LogCapture>(world->log());
    }
    // Makes an entity that carries the named controller and points anim and events at it; a second
    // call moves both pointers to the newer unit. The controller name is filled in before
    // activate_new, so it is in place when the components come to life.
    Animator& unit(const std::string& controller) {
        Entity& e = world->create(controller);
        events = &e.add<EventLog>();
        anim = &e.add<Animator>();
        anim->controller.name = controller;
        world->activate_new(e);
        return *anim;
    }
    // Steps the World in frames of 0.02 s. Adding 0.5 rounds to the nearest whole frame: 0.1 s
    // gives 5 frames, even if the float division lands a little under 5, where plain truncation
    // would give 4.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) world->frame(0.02f);
    }
    // Turns each captured error line into a test failure. The list is cleared because tests that
    // call this by hand get a second call from the framework, which would report the same lines
    // again.
    void TearDown() override {
        for (auto& line : cap->errors) ADD_FAILURE() << line;
        cap->errors.clear();
    }

    std::unique_ptr<World> world;
    // Declared after world so that it is destroyed first, while the log it listens to still
    // exists.
    std::unique_ptr<LogCapture> cap;
    // Neither this pointer nor events owns anything; the entity made in unit() belongs to the
    // World.
    Animator* anim = nullptr;
    EventLog* events = nullptr;
};

TEST_F(UnitControllers, EveryControllerInTheContentLoadsWithoutAProblem) {
    EXPECT_EQ(check_controllers(*world), 0);
    // Loading the four by name shows that each of them is there, which a count of zero problems
    // does not say by itself.
    for (const char* name : {"Player", "Enemy", "Runner", "Dummy"})
        EXPECT_NE(load_controller(*world, name), nullptr) << name;
}

// Looks up each name in the loaded controller and compares its kind, since the same name may
// differ between units: Death and Defend are bools for the Player but triggers for the Enemy. Case
// counts too: the Player has fin, the Runner has Fin.
TEST_F(UnitControllers, DeclareEveryParameterTheGameSets) {
    struct Case {
        std::string controller;
        std::vector<std::pair<std::string, ParamKind>> params;
    };
    using K = ParamKind;
    const Case cases[] = {
        {"Player",
         {{"MovementSpeed", K::Float},
          {"Run", K::Bool},
          {"isGrounded", K::Bool},
          {"Falling", K::Bool},
          {"JumpInProgress", K::Bool},
          {"JumpKickActive", K::Bool},
          {"Defend", K::Bool},
          {"Death", K::Bool},
          {"fin", K::Bool},
          {"IsWalking", K::Bool},
          {"JumpUp", K::Trigger},
          {"Pickup", K::Trigger},
          {"Punch1", K::Trigger},
          {"Punch2", K::Trigger},
          {"Punch3", K::Trigger},
          {"Kick1", K::Trigger},
          {"Kick2", K::Trigger},
          {"Kick3", K::Trigger},
          {"RunningPunch", K::Trigger},
          {"RunningKick", K::Trigger},
          {"JumpKick", K::Trigger},
          {"GroundPunch", K::Trigger},
          {"GroundKick", K::Trigger},
          {"UseWeapon", K::Trigger},
          {"Hit1", K::Trigger},
          {"Hit2", K::Trigger},
          {"KnockDown_Up", K::Trigger},
          {"KnockDown_Down", K::Trigger},
          {"KnockDown_End", K::Trigger},
          {"StandUp", K::Trigger}}},
        {"Enemy",
         {{"MovementSpeed", K::Float},
          {"Idle", K::Trigger},
          {"Hit1", K::Trigger},
          {"Hit2", K::Trigger},
          {"Defend", K::Trigger},
          {"Death", K::Trigger},
          {"isDead", K::Bool},
          {"GroundHit", K::Trigger},
          {"KnockDown_Up", K::Trigger},
          {"KnockDown_Down", K::Trigger},
          {"KnockDown_End", K::Trigger},
          {"StandUp", K::Trigger},
          {"EnemyPunch1", K::Trigger},
          {"EnemyPunch2", K::Trigger},
          {"EnemyKick1", K::Trigger}}},
        {"Runner", {{"IsWalking", K::Bool}, {"Death", K::Bool}, {"Fin", K::Bool}}},
        {"Dummy", {{"Hit", K::Trigger}}},
    };
    for (const Case& c : cases) {
        auto ctrl = load_controller(*world, c.controller);
        ASSERT_NE(ctrl, nullptr) << c.controller;
        for (auto& [name, kind] : c.params) {
            int i = ctrl->find_param(name);
            // A negative index means the parameter is missing. This must stop the test, because
            // the next line uses the index on params.
            ASSERT_GE(i, 0) << c.controller << " lacks " << name;
            EXPECT_EQ(ctrl->params[i].kind, kind) << c.controller << " " << name;
        }
    }
}

// Plays each move alone in a fresh World: settle, fire the trigger, look one frame later, then
// wait for the end. It relies on each trigger here having the same name as the state it leads to.
TEST_F(UnitControllers, EachMoveHitsOnceAndEndsInReady) {
    struct Case {
        std::string controller, trigger;
        // Zero for moves that strike nobody through this event, such as Throw, the hit reactions
        // and the Enemy's Defend.
        int hits;  // Check4Hit calls expected
    };
    const Case cases[] = {
        {"Player", "Punch1", 1},       {"Player", "Punch2", 1},      {"Player", "Punch3", 1},
        {"Player", "Kick1", 1},        {"Player", "Kick2", 1},       {"Player", "Kick3", 1},
        {"Player", "RunningPunch", 1}, {"Player", "RunningKick", 1}, {"Player", "GroundPunch", 1},
        {"Player", "GroundKick", 1},   {"Player", "UseWeapon", 1},   {"Player", "Throw", 0},
        {"Player", "Hit1", 0},         {"Player", "Hit2", 0},        {"Enemy", "EnemyPunch1", 1},
        {"Enemy", "EnemyPunch2", 1},   {"Enemy", "EnemyKick1", 1},   {"Enemy", "Hit1", 0},
        {"Enemy", "Hit2", 0},          {"Enemy", "Defend", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller + " " + c.trigger);
        // Replaces the World of the previous case, so the event counts start from zero and no
        // trigger or state carries over.
        SetUp();
        unit(c.controller);
        run(0.5f);
        anim->set_trigger(c.trigger);
        // One frame must be enough for the trigger to take effect; a slower transition would fail
        // the check below.
        run(0.02f);
        EXPECT_EQ(anim->current_state(), c.trigger);
        run(1.5f);
        EXPECT_EQ(events->count("Check4Hit"), c.hits);
        EXPECT_EQ(events->count("Ready"), 1);
        // With no hit expected, find returns end(), which lies after the Ready entry, and the
        // order check would fail for a correct move.
        if (c.hits) {
            auto hit = std::find(events->seen.begin(), events->seen.end(), "Check4Hit");
            auto ready = std::find(events->seen.begin(), events->seen.end(), "Ready");
            EXPECT_LT(hit, ready);
        }
        EXPECT_EQ(anim->current_state(), "Idle");
        // Reading the trigger as a bool shows whether it is still pending. It must have been used
        // up, or the move could start a second time.
        EXPECT_FALSE(anim->get_bool(c.trigger));
        // Called inside the loop so that errors logged by this case are reported under its own
        // trace, before the next SetUp drops the capture.
        TearDown();
    }
}

TEST_F(UnitControllers, PlayerComboChainsFromTheReadyOfEachPunch) {
    unit("Player");
    // What the fighter's combat does with a queued press: Ready starts the next step at once.
    std::vector<std::string> chain = {"Punch2", "Punch3"};
    std::vector<std::string> states;
    // Runs within world->frame whenever a clip event arrives. The Ready of Punch1 sets Punch2,
    // that of Punch2 sets Punch3, and the third finds the chain empty and lets the unit fall back
    // to Idle.
    events->on_event = [&](const std::string& e) {
        if (e != "Ready" || chain.empty()) return;
        anim->set_trigger(chain.front());
        chain.erase(chain.begin());
    };
    anim->set_trigger("Punch1");
    for (int i = 0; i < 100; ++i) {
        world->frame(0.02f);
        // Keeps only changes of state, so 100 frames shrink to a short list. An Idle showing for
        // even one frame between two punches would appear in it and fail the comparison.
        if (states.empty() || states.back() != anim->current_state())
            states.push_back(anim->current_state());
    }
    EXPECT_EQ(states, (std::vector<std::string>{"Punch1", "Punch2", "Punch3", "Idle"}));
    EXPECT_EQ(events->count("Check4Hit"), 3);
}

// One unit goes through all the steps, each starting from the state and parameters the step before
// left behind. The last one reaches Walk through IsWalking alone, as MovementSpeed has been 0
// since the third step.
TEST_F(UnitControllers, PlayerMovesJumpsAndLands) {
    unit("Player");
    struct Step {
        std::function<void()> set;
        float seconds;
        std::string state;
    };
    const Step steps[] = {
        {[&] { anim->set_float("MovementSpeed", 3); }, 0.1f, "Walk"},
        {[&] {
             anim->set_bool("Run", true);
             anim->set_float("MovementSpeed", 6);
         },
         0.1f, "Run"},
        {[&] {
             anim->set_bool("Run", false);
             anim->set_float("MovementSpeed", 0);
         },
         0.1f, "Idle"},
        {[&] { anim->set_bool("Defend", true); }, 0.1f, "Defend"},
        {[&] { anim->set_bool("Defend", false); }, 0.1f, "Idle"},
        {[&] {
             anim->set_bool("JumpInProgress", true);
             anim->set_trigger("JumpUp");
         },
         0.1f, "JumpUp"},
        {[] {}, 0.4f, "JumpAir"},
        {[&] { anim->set_bool("Falling", true); }, 0.1f, "Fall"},
        {[&] {
             anim->set_bool("Falling", false);
             anim->set_bool("JumpInProgress", false);
         },
         0.1f, "Land"},
        {[] {}, 0.4f, "Idle"},
        {[&] {
             // A second jump, so that the kick can be started in the air, out of JumpUp.
             anim->set_bool("JumpInProgress", true);
             anim->set_trigger("JumpUp");
         },
         0.1f, "JumpUp"},
        {[&] {
             anim->set_trigger("JumpKick");
             anim->set_bool("JumpKickActive", true);
         },
         0.5f, "JumpKick"},
        {[&] {
             // The kick was still showing after 0.5 s with its flag set; clearing both flags
             // brings the landing.
             anim->set_bool("JumpKickActive", false);
             anim->set_bool("JumpInProgress", false);
         },
         0.1f, "Land"},
        {[&] { anim->set_bool("IsWalking", true); }, 0.5f, "Walk"},
    };
    for (const Step& s : steps) {
        s.set();
        run(s.seconds);
        // Stops at the first wrong state, since the later steps would then start from the wrong
        // place.
        ASSERT_EQ(anim->current_state(), s.state);
    }
    EXPECT_EQ(events->count("Check4Hit"), 0);  // the jump kick tests its hits itself
}

TEST_F(UnitControllers, KnockdownRunsThroughToStandingUp) {
    for (const char* controller : {"Player", "Enemy"}) {
        SCOPED_TRACE(controller);
        SetUp();
        unit(controller);
        // Trigger first, state second. The trigger names have an underscore where the state names
        // have none.
        const std::pair<const char*, const char*> steps[] = {{"KnockDown_Up", "KnockDownUp"},
                                                             {"KnockDown_Down", "KnockDownDown"},
                                                             {"KnockDown_End", "KnockDownEnd"},
                                                             {"StandUp", "StandUp"}};
        for (auto [trigger, state] : steps) {
            anim->set_trigger(trigger);
            run(0.6f);  // each part holds its last pose until the next trigger
            EXPECT_EQ(anim->current_state(), state);
        }
        // No further trigger is set: standing up has to end in Idle by its own.
        run(1.2f);
        EXPECT_EQ(anim->current_state(), "Idle");
        TearDown();
    }
}

TEST_F(UnitControllers, TheDeadStayDown) {
    // A dead enemy's decisions fire "Idle" every frame; the death pose must hold.
    unit("Enemy");
    // The flag is set before the trigger, so the Enemy already counts as dead when the death move
    // begins.
    anim->set_bool("isDead", true);
    anim->set_trigger("Death");
    for (int i = 0; i < 100; ++i) {
        anim->set_trigger("Idle");
        // Even frames ask for StandUp and odd ones for Hit1, so over 2 s the pose is tested
        // against both, together with Idle and a walking speed.
        anim->set_trigger(i % 2 ? "Hit1" : "StandUp");
        anim->set_float("MovementSpeed", 3);
        world->frame(0.02f);
    }
    EXPECT_EQ(anim->current_state(), "Death");

    // Dying on the ground plays the ground hit, then stays lying.
    SetUp();
    unit("Enemy");
    // Goes straight to the lying part, without the fall before it.
    anim->set_trigger("KnockDown_End");
    run(0.5f);
    anim->set_bool("isDead", true);
    anim->set_trigger("GroundHit");
    run(1.0f);
    // This way of dying ends in the state Dead, while the standing death above stays in Death.
    EXPECT_EQ(anim->current_state(), "Dead");

    SetUp();
    unit("Player");
    anim->set_bool("Death", true);
    run(0.2f);
    // All four are set before the next frame, so none may pull the Player out of Death, nor may
    // fin, which is set along with them.
    for (const char* t : {"Hit1", "KnockDown_Up", "Punch1", "JumpUp"}) anim->set_trigger(t);
    anim->set_bool("fin", true);
    run(1.0f);
    EXPECT_EQ(anim->current_state(), "Death");
}

}  // namespace
}  // namespace recess::test
