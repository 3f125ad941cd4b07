#pragma once
// The easier game a player can choose in the settings (kept in the progress store under
// "Assist", off unless chosen): one enemy fewer engages at once, and every enemy attack winds
// up longer. Nothing else changes.
namespace recess {

class World;

struct AssistTuning {
    int fewerAttackers = 1;       // never below one engaging
    float windUpStretch = 1.35f;  // attack clips play this much slower, their recovery with them
};

bool assist_on(World& world);
const AssistTuning& assist_tuning();

}  // namespace recess

#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;

// The settings screen's switch for the easier game: flips "Assist" in the progress store and
// says which way it stands.
class AssistToggle : public Behaviour {
    RECESS_BEHAVIOUR(AssistToggle, Behaviour)
  public:
    ComponentRef<UiLabel> label;  // "ASSIST: ON" or "ASSIST: OFF"

    static void describe(Schema<AssistToggle>& s);
    void on_enable() override;
    void Toggle();

  private:
    void show();
};

}  // namespace recess
