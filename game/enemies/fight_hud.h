#pragma once
// The fighting levels' overlay over the shared HUD: a combo counter for chains of three blows or
// more, the boss's own health bar while a boss fights, and the hand that points the way on after
// a wave is cleared (a HandPointer below it, driven by the wave system).
#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;
class UiPicture;
class UiSlider;
class EnemyAI;

class FightHud : public Behaviour {
    RECESS_BEHAVIOUR(FightHud, Behaviour)
  public:
    EntityRef playing;                // everything here, shown while the HUD is up
    EntityRef combo;                  // the counter, shown from `comboFrom` blows on
    ComponentRef<UiLabel> comboText;  // "3 HITS"
    int comboFrom = 3;
    float comboWindow = 1.2f;  // seconds between two blows of one chain
    EntityRef bossBar;         // shown while a boss fights
    ComponentRef<UiSlider> bossHealth;
    ComponentRef<UiLabel> bossName;
    ComponentRef<UiPicture> hand;    // the hand pointer's picture
    ComponentRef<UiLabel> handText;  // follows the hand's opacity
    int chain = 0;                   // the player's blows in the running chain

    static void describe(Schema<FightHud>& s);
    void on_enable() override;
    void on_disable() override;
    void update() override;

  private:
    void on_blow(Entity* inflictor, Entity& victim);
    EnemyAI* find_boss();
    Subscription blows_;
    double last_blow_ = -1e9;
    ComponentRef<EnemyAI> boss_;
    double next_boss_search_ = 0;
};

}  // namespace recess
