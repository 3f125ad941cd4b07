/*
 * Builds a fresh World with the animation service for each test, puts units with a Probe and an
 * Animator into it, and steps it frame by frame while the Probe records what arrives.
 */
#include "anim_fixture.h"

#include <algorithm>

#include "engine/core/schema_codecs.h"

namespace recess::test {

RECESS_DEFINE_BEHAVIOUR(Probe)

void Probe::describe(Schema<Probe>& s) {
    s.op("Mark", &Probe::Mark).op("Left", &Probe::Left);
}

void Probe::Mark(const Arg& a) {
    marks.push_back(std::to_string(world().frame_count()) + ":" + arg_string(a));
    if (on_mark) on_mark(a);
}

void Probe::Left() {
    left_frames.push_back(world().frame_count());
    if (on_left) on_left();
}

int Probe::count(const std::string& arg) const {
    return static_cast<int>(std::count_if(marks.begin(), marks.end(), [&](const std::string& m) {
        // Cut at the first colon, so "8:hit" compares as "hit" and an argument with colons of its
        // own stays whole.
        return m.substr(m.find(':') + 1) == arg;
    }));
}

void Notify::describe(Schema<Notify>& s) {
    s.field("message", &Notify::message);
}

void Notify::on_state_exit(Animator& a) const {
    a.world().send(a.entity(), message);
}

void AnimTest::SetUpTestSuite() {
    register_anim_types();
    register_type<Probe>();
    register_state_behaviour<Notify>("Notify");
}

void AnimTest::SetUp() {
    // Tests also call this once per case: the old World goes, and anim and probe are stale until
    // the next make.
    world = std::make_unique<World>(
        WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
    world->add_service<AnimationService>();
}

Animator& AnimTest::make(const std::string& controller, bool root_motion, Entity* parent) {
    Entity& e = world->create("unit", parent);
    probe = &e.add<Probe>();
    anim = &e.add<Animator>();
    // Set before activate_new, so the animator already has its controller when the unit becomes
    // active.
    anim->controller.name = controller;
    anim->apply_root_motion = root_motion;
    world->activate_new(e);
    return *anim;
}

void AnimTest::run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) world->frame(dt);
}

}  // namespace recess::test
