#pragma once
// The street for the fighter's tests: a floor on "Environment", the input manager whose touch
// entry points the tests press, and a fighter built like the template (body, capsule, health,
// state, movement, combat, a model child with an animator whose attack clips fire the hit frame
// 0.1 s in). Targets record the blows they take.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/body/unit_model.h"
#include "tests/game/street/street_rig.h"

namespace recess {
class InputManager;
class PlayerCombat;
class PlayerMovement;
class Body;
}  // namespace recess

namespace recess::test {

// Takes blows and counts them.
class Target : public Behaviour, public IDamagable {
    RECESS_BEHAVIOUR(Target, Behaviour)
  public:
    int blows = 0;
    static void describe(Schema<Target>& s);
    void Hit(DamageObject&) override { ++blows; }
};

// An attack record of the fighter's kind: 0.4 s long, a 0.5 s reset, reaching 0.8 m ahead.
DamageObject attack(const std::string& trigger, int damage = 1);

struct PlayerWorld : Street {
    void SetUp() override;
    void TearDown() override;
    // Changes to the fighter before it comes to life (start-up reads some fields once).
    virtual void configure() {}

    Entity& target(Vec3 at);    // an enemy-layer post that records blows
    Entity& attacker(Vec3 at);  // an object to strike from
    // Faces the fighter Left (toward +x) with one tap of the stick, as a thumb would.
    void face_left();

    void press(const std::string& action);  // touch button down and up in one frame
    void hold(const std::string& action);
    void release(const std::string& action);
    void stick(Vec2 dir);

    double now() const { return world->time(); }
    Vec3 velocity() const;

    std::unique_ptr<LogCapture> log;
    InputManager* input = nullptr;
    Entity* fighter = nullptr;
    PlayerCombat* combat = nullptr;
    PlayerMovement* movement = nullptr;
    UnitState* unit = nullptr;
};

}  // namespace recess::test
