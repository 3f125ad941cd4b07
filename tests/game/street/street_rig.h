#pragma once
// The short street the fighter's and the enemies' tests play on: a World on a test content folder
// with physics, boxes for floors and walls, the frame step, and one builder for the fighters put
// on it (a unit root with a body that does not tip over, the shipped capsule (0.3 m radius, 1.8 m
// tall), optionally a health component, and a "Model" child with a UnitAnimator, with an Animator
// on a named controller when given; the caller adds its controller to the root and activates it).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "tests/frame_step.h"

namespace recess::test {

struct FighterRig {
    std::string name;
    std::string tag;
    int layer = -1;  // -1 keeps the default layer
    Vec3 at{};
    bool health = true;
    std::string controller;  // the model's animation controller; empty: no Animator
};

struct BuiltFighter {
    Entity& root;
    Entity& model;
};

BuiltFighter build_fighter(World& world, const FighterRig& rig);

struct Street : ::testing::Test {
    // A new World on `content_dir` with the physics service (any earlier one is dropped).
    void open_street(const char* content_dir);

    Entity& box(const std::string& name, Vec3 centre, Vec3 size, const char* layer = "Environment");
    // A floor under x from `min_x` to `max_x`, 40 m deep, its top at y = 0.
    Entity& floor(float min_x = -100, float max_x = 100);

    // Plays whole frames until `seconds` of the World's time have passed.
    void run(double seconds);
    void frames(int n);

    std::unique_ptr<World> world;
};

}  // namespace recess::test
