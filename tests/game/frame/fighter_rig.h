#pragma once
// One builder for the fighters the tests put on a street: a unit root with a body that does not
// tip over, the shipped capsule (0.3 m radius, 1.8 m tall), optionally a health component, and
// a "Model" child with a UnitAnimator (and an Animator on a named controller when given). The
// caller adds its controller to the root and activates it.
#include <string>

#include "engine/core/world.h"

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

}  // namespace recess::test
