#pragma once
// A World with the animation service, and a component that writes down the clip events and
// state notices its object receives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/world.h"

namespace recess::test {

class Probe : public Behaviour {
    RECESS_BEHAVIOUR(Probe, Behaviour)
  public:
    std::vector<std::string> marks;  // "<frame>:<argument>"
    std::vector<uint64_t> left_frames;
    std::function<void(const Arg&)> on_mark;
    std::function<void()> on_left;
    static void describe(Schema<Probe>& s);

    void Mark(const Arg& a);
    void Left();
    int count(const std::string& arg) const;
};

// Sends `message` to the animator's object when its state is left.
struct Notify : StateBehaviour {
    std::string message;
    static void describe(Schema<Notify>& s);
    void on_state_exit(Animator& a) const override;
};

struct AnimTest : ::testing::Test {
    static void SetUpTestSuite();
    void SetUp() override;

    // An object with a Probe and an Animator playing `controller`.
    Animator& make(const std::string& controller, bool root_motion = false,
                   Entity* parent = nullptr);
    void run(int frames, float dt);

    std::unique_ptr<World> world;
    Animator* anim = nullptr;
    Probe* probe = nullptr;
};

}  // namespace recess::test
