/*
 * Pins down when a World calls the hooks of its components and when it creates, finds, schedules
 * for and removes its objects. Most tests build a Scene, attach recorders that write "label.hook"
 * into its shared journal, drive the world with frame(), and compare the journal or a counter.
 * Much of it depends on removal being deferred: remove() only asks, and the object goes at the end
 * of a frame, which is when its slot becomes free for reuse.
 */
#include <gtest/gtest.h>

#include "engine/core/schema_codecs.h"
#include "fixtures.h"
#include "tests/frame_step.h"

namespace recess::test {
namespace {

// A world and the journal its recorders write to. The journal is declared before the world so that
// it is destroyed after it: recorders still write their disable and destroy lines while the world
// goes down.
struct Scene {
    Scene() {
        register_fixture_types();
        world = std::make_unique<World>(
            WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
    }
    // Label and journal are set before the component is handed over, because adding to a live
    // entity runs awake and enable at once and both already write to the journal.
    Recorder& add(Entity& e, const std::string& label) {
        auto r = std::make_unique<Recorder>();
        r->label = label;
        r->journal = &journal;
        return static_cast<Recorder&>(e.add(std::move(r)));
    }
    // Creation alone does not make an entity live; activate_new does. Tests that need to change an
    // entity in between call the two steps themselves.
    Entity& live(const std::string& name, Entity* parent = nullptr) {
        Entity& e = world->create(name, parent);
        world->activate_new(e);
        return e;
    }
    // Hands over the lines so far and leaves the journal empty, so a test can drop its setup and
    // compare only what follows.
    std::vector<std::string> take() { return std::exchange(journal, {}); }
    std::vector<std::string> journal;
    std::unique_ptr<World> world;
};

using Steps = std::vector<std::string>;

// `act` does the whole scenario and may push "-" into the journal to mark a moment between hooks;
// `expected` is the full journal afterwards.
struct LifecycleCase {
    const char* name;
    std::function<void(Scene&)> act;
    Steps expected;
};

class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, HooksRunInOrder) {
    Scene s;
    GetParam().act(s);
    EXPECT_EQ(s.journal, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Core, Lifecycle,
    ::testing::Values(LifecycleCase{"AwakeAtCreationStartBeforeFirstUpdate",
                                    [](Scene& s) {
                                        s.add(s.live("a"), "a");
                                        s.journal.push_back("-");
                                        // 0.02 s is long enough for one physics step, hence
                                        // "a.fixed". The cases that call frame(0) have no such
                                        // line, because no game time passes.
                                        s.world->frame(0.02f);
                                    },
                                    {"a.awake", "a.enable", "-", "a.start", "a.fixed", "a.update",
                                     "a.late"}},
                      LifecycleCase{"InactiveObjectWakesWhenActivated",
                                    [](Scene& s) {
                                        Entity& e = s.world->create("a");
                                        // Switched off before activate_new, so the recorder added
                                        // later gets no hook, not even awake, and the frame passes
                                        // it by.
                                        e.set_active(false);
                                        s.world->activate_new(e);
                                        s.add(e, "a");
                                        s.world->frame(kDt);
                                        s.journal.push_back("-");
                                        // No frame follows, so the expected lines end with enable;
                                        // start would come with the next frame.
                                        e.set_active(true);
                                    },
                                    {"-", "a.awake", "a.enable"}},
                      LifecycleCase{"StartOnlyOnceAcrossDisable",
                                    [](Scene& s) {
                                        auto& r = s.add(s.live("a"), "a");
                                        s.world->frame(0);
                                        r.set_enabled(false);
                                        s.world->frame(0);
                                        // Enabling again runs the enable hook a second time but
                                        // not start, which belongs to the first frame only.
                                        r.set_enabled(true);
                                        s.world->frame(0);
                                    },
                                    {"a.awake", "a.enable", "a.start", "a.update", "a.late",
                                     "a.disable", "a.enable", "a.update", "a.late"}},
                      LifecycleCase{"ParentDeactivationReachesChildren",
                                    [](Scene& s) {
                                        Entity& p = s.live("p");
                                        Entity& c = s.world->create("c", &p);
                                        s.world->activate_new(c);
                                        s.add(p, "p");
                                        s.add(c, "c");
                                        // Throws away the awake and enable lines of both
                                        // recorders, leaving only what the deactivation causes.
                                        s.take();
                                        p.set_active(false);
                                        s.world->frame(0);
                                        EXPECT_FALSE(c.active_in_hierarchy());
                                        // The child's own switch is untouched; it is inactive only
                                        // through its parent, and so would not need switching on
                                        // separately.
                                        EXPECT_TRUE(c.active_self());
                                    },
                                    {"p.disable", "c.disable"}},
                      LifecycleCase{"RemovalAtTheEndOfTheFrame",
                                    [](Scene& s) {
                                        Entity& e = s.live("a");
                                        s.add(e, "a");
                                        s.world->frame(0);
                                        s.take();
                                        // Nothing is written at this point. The object still gets
                                        // its update and late hooks in the next frame and is
                                        // disabled and destroyed at its end.
                                        s.world->remove(e);
                                        s.journal.push_back("-");
                                        s.world->frame(0);
                                        // A second frame shows that the removed object gets no
                                        // further hooks.
                                        s.world->frame(0);
                                    },
                                    {"-", "a.update", "a.late", "a.disable", "a.destroy"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Hooks filled in by a base class; a class with none; one that fills one in but names no type of
// its own (it looks like its base, which has none).
class InheritsHooks : public Recorder {
    RECESS_BEHAVIOUR(InheritsHooks, Recorder)
};
RECESS_DEFINE_BEHAVIOUR(InheritsHooks)
class Quiet : public Behaviour {
    RECESS_BEHAVIOUR(Quiet, Behaviour)
  public:
    std::vector<std::string>* journal = nullptr;
};
RECESS_DEFINE_BEHAVIOUR(Quiet)
class Unnamed : public Quiet {
  public:
    void update() override { journal->push_back("unnamed.update"); }
};

TEST(Core, PerFrameHooksRunForEveryClassThatFillsThemInInCreationOrder) {
    // hooks() tells which hooks a class fills in. Quiet fills in none, and InheritsHooks must
    // report those it has from Recorder. Unnamed has no declaration of its own, so its type
    // information says "none" like Quiet's, yet its update must still run.
    EXPECT_EQ(Quiet::hooks(), 0u);
    EXPECT_EQ(InheritsHooks::hooks(), unsigned(kAllHooks));
    Scene s;
    Entity& e = s.live("e");
    auto recorder = [&](std::unique_ptr<Recorder> r, const std::string& label) {
        r->label = label;
        r->journal = &s.journal;
        e.add(std::move(r));
    };
    recorder(std::make_unique<InheritsHooks>(), "inherits");
    e.add<Quiet>().journal = &s.journal;
    auto unnamed = std::make_unique<Unnamed>();
    unnamed->journal = &s.journal;
    e.add(std::move(unnamed));
    recorder(std::make_unique<Recorder>(), "plain");
    // The first frame also runs the start hooks; its lines are dropped so that the next frame
    // shows the per-frame ones alone.
    s.world->frame(0);
    s.take();
    s.world->frame(kDt);
    auto ran = s.take();
    // Whether a physics step falls in this frame depends on its length, not on the order under
    // test, so those lines are left out.
    std::erase_if(ran, [](const std::string& x) { return x.ends_with(".fixed"); });
    // All updates come before the first late hook, and each group follows the order in which
    // components were added.
    EXPECT_EQ(ran, (std::vector<std::string>{"inherits.update", "unnamed.update", "plain.update",
                                             "inherits.late", "plain.late"}));
}

TEST(Core, DelayedRemovalWaitsGameTime) {
    Scene s;
    Entity& e = s.live("a");
    EntityRef ref(&e);
    s.world->remove(e, 0.5f);
    // For frames of 1/60 s, 29 of them make 0.483 s and 31 make 0.517 s. The state after the
    // thirtieth is not checked, as it falls on 0.5 itself, where rounding would decide.
    for (int i = 0; i < 29; ++i) s.world->frame(kDt);
    EXPECT_TRUE(ref);
    for (int i = 0; i < 2; ++i) s.world->frame(kDt);
    EXPECT_FALSE(ref);
}

TEST(Core, StaleHandleStaysEmptyAfterSlotReuse) {
    Scene s;
    Entity& a = s.live("a");
    EntityRef old(&a);
    s.world->remove(a);
    // The slot is released only here; without this frame the next entity would take a different
    // one.
    s.world->frame(0);
    Entity& b = s.live("b");  // reuses the slot
    // With equal indices, the old handle can be told from the new entity only by something beyond
    // the index.
    EXPECT_EQ(b.id().index, old.id().index);
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
}

TEST(Core, FindingByNameAndTagFollowsRenamesRetagsAndReusedSlots) {
    Scene s;
    Entity& a = s.live("a");
    Entity& b = s.live("b");
    Entity& c = s.live("c");
    for (Entity* e : {&a, &b, &c}) e->set_tag("Enemy");
    // Asks the world anew at each call, so each expectation sees the tags, names and active states
    // of that moment.
    auto tagged = [&] {
        std::vector<std::string> names;
        for (Entity* e : s.world->find_all_with_tag("Enemy")) names.push_back(e->name());
        return names;
    };
    EXPECT_EQ(tagged(), (std::vector<std::string>{"a", "b", "c"}));
    b.set_tag("Player");
    // An inactive object keeps its tag but drops out of the search until it is switched on again.
    a.set_active(false);
    EXPECT_EQ(tagged(), (std::vector<std::string>{"c"}));
    EXPECT_EQ(s.world->find_with_tag("Player"), &b);
    c.set_name("boss");
    EXPECT_EQ(s.world->find("c"), nullptr);
    EXPECT_EQ(s.world->find("boss"), &c);
    // A removed object's slot goes to a new one, with its own name and tag.
    const uint32_t b_slot = b.id().index;
    // Once the frame below has ended, both lookups must forget b; a leftover entry would point at
    // whatever takes its slot.
    s.world->remove(b);
    s.world->frame(0);
    EXPECT_EQ(s.world->find_with_tag("Player"), nullptr);
    EXPECT_EQ(s.world->find("b"), nullptr);
    Entity& d = s.live("d");
    EXPECT_EQ(d.id().index, b_slot);
    d.set_tag("Enemy");
    // The order is the slots', as a pass over every object gives: d took b's place.
    EXPECT_EQ(tagged(), (std::vector<std::string>{"d", "boss"}));
    a.set_active(true);
    EXPECT_EQ(tagged(), (std::vector<std::string>{"a", "d", "boss"}));
    EXPECT_EQ(s.world->find("a"), &a);
}

TEST(Core, MessageReachesEveryComponentThatAnswers) {
    Scene s;
    Entity& e = s.live("a");
    auto& r1 = s.add(e, "x");
    e.add<Linker>();  // does not answer "Hit"
    auto& r2 = s.add(e, "y");
    // send returns how many components answered, so the Linker between the two recorders is passed
    // over without ending the delivery.
    EXPECT_EQ(s.world->send(e, "Hit"), 2);
    EXPECT_EQ(s.world->send(e, "Add", 3), 2);
    EXPECT_EQ(s.world->send(e, "Nobody"), 0);
    // "Hit" counts 1 and "Add" counts the 3 sent with it, so each recorder ends at 4.
    EXPECT_EQ(r1.hits, 4);
    EXPECT_EQ(r2.hits, 4);
}

TEST(Core, ScheduledCallsRunInGameTimeAndCancel) {
    Scene s;
    Entity& e = s.live("a");
    auto& r = s.add(e, "a");
    r.schedule("Add", 0.1f, 5);
    r.schedule("Hit", 0.2f);
    s.world->frame(0.05f);
    EXPECT_EQ(r.hits, 0);
    // Game time is now 0.11 s: past the call due at 0.1, short of the one due at 0.2.
    s.world->frame(0.06f);
    EXPECT_EQ(r.hits, 5);
    EXPECT_TRUE(r.is_scheduled("Hit"));
    r.cancel_scheduled();
    // Goes well past 0.2 s, so the count would be 6 if the cancelled call were still waiting.
    s.world->frame(0.5f);
    EXPECT_EQ(r.hits, 5);

    s.world->set_time_scale(0);
    r.schedule("Hit", 0.1f);
    s.world->frame(1.0f);  // frozen
    EXPECT_EQ(r.hits, 5);
    s.world->set_time_scale(1);
    // The delay starts to run only now, and 0.2 s covers the 0.1 s asked for, which gives the
    // sixth hit.
    s.world->frame(0.2f);
    EXPECT_EQ(r.hits, 6);
}

TEST(Core, SchedulingAnUnknownOperationIsOneErrorLine) {
    Scene s;
    LogCapture cap(s.world->log());
    auto& r = s.add(s.live("a"), "a");
    // The name is checked when the call is scheduled, not when it falls due, so the error appears
    // without a frame and nothing is left waiting.
    r.schedule("Nope", 0.1f);
    EXPECT_EQ(cap.errors.size(), 1u);
    EXPECT_FALSE(r.is_scheduled("Nope"));
}

TEST(Core, RemovedOwnerDropsItsScheduledCalls) {
    Scene s;
    Entity& e = s.live("a");
    s.add(e, "a").schedule("Hit", 0.1f);
    s.world->remove(e);
    // The owner goes at the end of this frame, when its call at 0.1 s is still pending.
    s.world->frame(0.05f);
    s.world->frame(0.2f);  // would call into a removed object
    // There is no value to compare; the test passes if the second frame gets through without
    // touching the removed object.
    SUCCEED();
}

TEST(Core, TimeScaleFreezesPhysicsStepsNotRealTime) {
    Scene s;
    s.world->set_time_scale(0);
    s.world->frame(0.1f);
    EXPECT_EQ(s.world->clock().physics_step_count, 0u);
    EXPECT_DOUBLE_EQ(s.world->time(), 0.0);
    // The time passed in is a float, so 0.1 reaches the real clock slightly off and an exact
    // comparison would fail.
    EXPECT_NEAR(s.world->real_time(), 0.1, 1e-6);
    s.world->set_time_scale(1);
    s.world->frame(0.1f);
    // 0.1 s makes five steps of 0.02 s. The frozen frame left nothing to catch up on, or there
    // would be more.
    EXPECT_EQ(s.world->clock().physics_step_count, 5u);
}

TEST(Core, RandomStreamsAreSeededAndSeparate) {
    World a(WorldOptions{.content_dir = TEST_CONTENT_DIR, .seed = 42, .log_to_stderr = false});
    World b(WorldOptions{.content_dir = TEST_CONTENT_DIR, .seed = 42, .log_to_stderr = false});
    b.cosmetic_random().value();  // cosmetic draws do not move the gameplay stream
    // Both worlds share a seed, so their gameplay numbers must agree even though b has already
    // drawn a cosmetic one.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.random().next(), b.random().next());
    for (int i = 0; i < 1000; ++i) {
        int v = a.random().range_int(0, 3);
        // The upper bound is excluded: 0, 1 and 2 can come up, 3 can't.
        ASSERT_TRUE(v >= 0 && v < 3);
    }
}

TEST(Core, GlobalRecordsLiveAcrossScenesAndDieWithTheWorld) {
    struct Counter {
        int n = 0;
    };
    Scene s;
    // The record is found by its type alone and made on first use, with n at its default of 0.
    s.world->global<Counter>().n = 7;
    s.world->load_scene_now("empty");
    EXPECT_EQ(s.world->global<Counter>().n, 7);
    // A second world alive at the same time has a record of its own, so the 7 does not show up in
    // it.
    World fresh(WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
    EXPECT_EQ(fresh.global<Counter>().n, 0);
}

}  // namespace
}  // namespace recess::test

namespace recess::test {
namespace {

// Leaves something behind when it goes, as an effect spawner would.
class Spawner : public Behaviour {
    RECESS_BEHAVIOUR(Spawner, Behaviour)
  public:
    // Points outside the world, because the hook that counts through it runs while the world is
    // being destroyed.
    int* destroyed = nullptr;
    void on_destroy() override {
        ++*destroyed;
        // Enough new objects from each spawner, 256 over the four, to make the object table grow
        // under the loop that empties it; a reference held into the table across this hook would
        // be left dangling.
        for (int i = 0; i < 64; ++i) world().activate_new(world().create("debris"));
    }
};
RECESS_DEFINE_BEHAVIOUR(Spawner)

TEST(Core, ObjectsSpawnedWhileTheWorldEndsGoToo) {
    // Declared outside the block so that it outlives the world and can be read after the last hook
    // has run.
    int destroyed = 0;
    {
        World w(WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
        for (int i = 0; i < 4; ++i) {
            Entity& e = w.create("s");
            e.add<Spawner>().destroyed = &destroyed;
            w.activate_new(e);
        }
    }  // the spawns grow the object table while it is being emptied
    // Each spawner's hook ran exactly once. The debris carries no Spawner, so it neither adds to
    // the count nor spawns more.
    EXPECT_EQ(destroyed, 4);
}

}  // namespace
}  // namespace recess::test
