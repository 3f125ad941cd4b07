#pragma once
// The street for the enemies' tests: a floor on "Environment", a stand-in player that
// records the blows it takes, and enemies built like the templates (body, capsule, health,
// EnemyAI, a model child with a UnitAnimator but no animator).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/body/health_system.h"
#include "game/body/unit_model.h"
#include "game/enemies/enemy_ai.h"
#include "tests/game/street/street_rig.h"

namespace recess::test {

// Takes blows and remembers which record struck it.
class Dummy : public Behaviour, public IDamagable {
    RECESS_BEHAVIOUR(Dummy, Behaviour)
  public:
    std::vector<DamageObject*> blows;
    std::vector<EntityRef> inflictors;
    static void describe(Schema<Dummy>& s);
    void Hit(DamageObject& d) override {
        blows.push_back(&d);
        inflictors.push_back(d.inflictor);
    }
};

DamageObject attack(const std::string& trigger, int damage = 1);

struct EnemyWorld : Street {
    void SetUp() override;
    void make_world();

    Entity& player(Vec3 at);
    EnemyAI& enemy(const std::string& name, Vec3 at, bool with_health = true);

    float now() const { return static_cast<float>(world->time()); }

    Entity* the_player = nullptr;
};

}  // namespace recess::test
