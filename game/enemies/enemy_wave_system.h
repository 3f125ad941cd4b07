#pragma once
// A fighting level's waves. Every enemy stays hidden until its wave starts; a wave is cleared
// when its last enemy is removed, its area then becomes the trigger that starts the next one,
// and clearing the last wave ends the level on the "Win" screen.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace recess {

template <class T>
class Schema;
class BoxCollider;

struct EnemyWave {
    std::string WaveName = "Wave";  // for authors
    ComponentRef<BoxCollider>
        AreaCollider;                  // the wave's area; the next wave's trigger once cleared
    std::vector<EntityRef> EnemyList;  // entries leave as enemies are removed

    static void describe(Schema<EnemyWave>& s);
    bool waveComplete() const { return EnemyList.empty(); }
    bool RemoveEnemyFromWave(Entity& g);
};

class EnemyWaveSystem : public Behaviour {
    RECESS_BEHAVIOUR(EnemyWaveSystem, Behaviour)
  public:
    int MaxAttackers = 3;  // enemies engaging at once
    std::vector<EnemyWave> EnemyWaves;
    int currentWave = 0;  // the number of waves once all are cleared
    bool activateSlowMotionOnLastHit = false;
    float effectDuration = 1.5f;
    bool loadNewLevel = false;
    std::string levelName;
    // The level-data asset that builds the waves from the level number "Num" in place of the
    // enemies placed in the scene; empty keeps the scene's own waves.
    std::string levelWaves;
    Color openFenceColor{0.3f, 0.9f, 0.4f, 0.18f};  // a cleared wave's fence, standing open
    // Seconds from the fight's beginning (the game screen first up) before any enemy may
    // start a blow: time for a player to find the fighter and the controls.
    float openingGrace = 2.0f;

    static void describe(Schema<EnemyWaveSystem>& s);
    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void start() override;
    void update() override;

    // The opening grace is over: enemies may strike.
    bool blows_allowed() const;
    void DisableAllEnemies();
    void StartNewWave();
    void UpdateAreaColliders();
    void onUnitDestroy(Entity& g);
    bool allWavesCompleted() const;
    void SetEnemyTactics();
    Routine ShowWin();
    void Complete();
    void nextlevel();

  private:
    void build_waves();
    Routine LevelComplete();
    Routine slow_motion_wait();
    Subscription unit_destroyed_;
    double fight_began_ = -1;  // game time the fight began; below 0 while the street waits
};

// Added to a cleared wave's area: the player walking in starts the next wave.
class AreaColliderTrigger : public Behaviour {
    RECESS_BEHAVIOUR(AreaColliderTrigger, Behaviour)
  public:
    ComponentRef<recess::EnemyWaveSystem> EnemyWaveSystem;

    static void describe(Schema<AreaColliderTrigger>& s);
    void on_trigger(Entity& other) override;
};

}  // namespace recess
