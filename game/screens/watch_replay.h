#pragma once
// WATCH on the GAME OVER screen: the last seconds before the defeat played again (the driver
// builds the run's World anew and shows it), then back to the screen. Where the run has no
// screen to show them on, or no defeat, it says so on its label and in the log.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/input/key.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;

class WatchReplay : public Behaviour {
    RECESS_BEHAVIOUR(WatchReplay, Behaviour)
  public:
    ComponentRef<UiLabel> label;
    std::string Text = "watch";  // text keys
    std::string TextNone = "no_replay";

    static void describe(Schema<WatchReplay>& s);
    void on_enable() override;
    void Watch();
};

// The line over the replay while it plays: what is shown (REPLAY, then HALF SPEED through the
// final blow) and how to skip it. Hidden in the run itself; only the replay's World shows it.
class WatchBanner : public Behaviour {
    RECESS_BEHAVIOUR(WatchBanner, Behaviour)
  public:
    EntityRef banner;  // shown while the replay plays
    ComponentRef<UiLabel> line;
    std::string TextReplay = "replay";  // text keys
    std::string TextSlow = "replay_half_speed";

    static void describe(Schema<WatchBanner>& s);
    // The pace now: 1 real speed, below 1 slowed. Every hint of the replay speaks of `device`,
    // the watching player's, not of the device last used in the run.
    void Show(double speed, InputDevice device);
};

}  // namespace recess
