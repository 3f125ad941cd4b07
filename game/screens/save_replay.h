#pragma once
// The settings screen's SAVE REPLAY: hands the run's recording to the player (in the browser a
// download, for a bug report); where the run has none to hand it says so in the log and on its
// label.
#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;

class SaveReplay : public Behaviour {
    RECESS_BEHAVIOUR(SaveReplay, Behaviour)
  public:
    ComponentRef<UiLabel> label;  // "SAVE REPLAY", then "REPLAY SAVED" or "NO REPLAY"

    static void describe(Schema<SaveReplay>& s);
    void on_enable() override;
    void Save();
};

}  // namespace recess
