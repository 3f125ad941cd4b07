#pragma once
// Which network serves the next interstitial: the progress-store key "ADS" holds its number
// (1 to 4), or 10 for the second after a request. Two rotation components step the turn alike:
// AdsDuration asks the network's client for its interstitial, AdsManagerDuree (the main menu's)
// only moves the turn on.
#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;

inline constexpr int kAdsCoolingDown = 10;

// The stepping both share: the first run and the four scheduled steps.
class AdsRotation : public Behaviour {
    RECESS_BEHAVIOUR(AdsRotation, Behaviour)
  public:
    static void describe(Schema<AdsRotation>& s);

    void awake() override;
    void start() override;

    void ADS1();
    void ADS2();
    void ADS3();
    void ADS4();

  protected:
    AdsRotation() = default;
    // Writes 10 and schedules step n one second of game time later.
    void lock_turn(int network);
};

class AdsDuration : public AdsRotation {
    RECESS_BEHAVIOUR(AdsDuration, AdsRotation)
  public:
    static void describe(Schema<AdsDuration>& s);

    void Net1AdsShow();
    void Net2AdsShow();
    void Net3AdsShow();
    void Net4AdsShow();
};

class AdsManagerDuree : public AdsRotation {
    RECESS_BEHAVIOUR(AdsManagerDuree, AdsRotation)
  public:
    static void describe(Schema<AdsManagerDuree>& s);

    void Net1ADSSShow();
    void Net2ADShow();
    void Net3AdsShow();
    void Net4AdsShow();
};

}  // namespace recess
