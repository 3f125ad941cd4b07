#pragma once
// The enemy component on every enemy's root: the actions of EnemyActions plus the decisions
// taken each frame (noticing the target, the distance band, the tactic) and the death with
// its coin reward.
#include <vector>

#include "game/enemies/enemy_actions.h"

namespace recess {

class EnemyAI : public EnemyActions {
    RECESS_BEHAVIOUR(EnemyAI, EnemyActions)
  public:
    int point = 0;          // coins paid when this enemy dies
    int coinmanager = 0;    // the new "Best" total at death
    int coinmanager2 = 0;   // the new "Best2" total at death
    bool enableAI = false;  // decisions are taken only while set
    std::vector<UNITSTATE> ActiveAIStates{UNITSTATE::IDLE, UNITSTATE::WALK};  // fixed

    static void describe(Schema<EnemyAI>& s);

    void start() override;
    void update() override;
    void fixed_update() override { velocity_step(); }
    void late_update() override { root_motion_step(); }
    void on_contact(Entity& other) override;

    void AI();
    RANGE GetDistanceToTarget();
    void SetEnemyTactic(ENEMYTACTIC tactic) { enemyTactic = tactic; }
    void SetZSpread();
    void Death();

  private:
    void keep_tactic_distance(bool at_drop);  // the walk the tactic asks for
    bool opening_over();  // the level's opening grace has passed (always, without waves)
};

}  // namespace recess
