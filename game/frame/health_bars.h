#pragma once
// HUD bars that follow units through the shared health-change event: one follows the player,
// another the enemy that changed last, hiding itself two seconds after that enemy reaches 0.
#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;
class UiPicture;
class UiSlider;

class UIHUDHealthBar : public Behaviour {
    RECESS_BEHAVIOUR(UIHUDHealthBar, Behaviour)
  public:
    ComponentRef<UiLabel> nameField;
    ComponentRef<UiPicture> playerPortrait;  // when set, gets the player's portrait and name
    ComponentRef<UiSlider> HpSlider;         // keep it off the bar's own object: hiding it must not
                                             // switch the bar (and its subscription) off
    bool isPlayer = false;                   // true: follows the player; false: follows enemies

    static void describe(Schema<UIHUDHealthBar>& s);
    void on_enable() override;
    void on_disable() override;
    void start() override;
    void late_update() override;

    void UpdateHealth(float percentage, Entity& go);
    void HideOnDestroy();
    void SetPlayerPortraitAndName();

  private:
    Subscription subscription_;
    // The enemy shown without a name, for the frame's end: a unit announces its health when it
    // starts, and an enemy may pick its name in a start that runs after that.
    EntityRef unnamed_;
};

// A pair of sliders driven by scene bindings.
class HelthPlayerAndEnemy : public Behaviour {
    RECESS_BEHAVIOUR(HelthPlayerAndEnemy, Behaviour)
  public:
    ComponentRef<UiSlider> HpSliderPlayer;
    ComponentRef<UiSlider> HpSliderEnemy;

    static void describe(Schema<HelthPlayerAndEnemy>& s);
    void Updatehelth();
    void PlayerUpdatehelthToZero();
    void EnemyUpdatehelthToZero();
};

}  // namespace recess
