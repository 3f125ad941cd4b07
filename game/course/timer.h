#pragma once
// The course clock: counts 120 seconds down and, from the remaining time alone, writes the
// phase of the light and whose turn it is to be shot into the store every frame, then folds
// the pieces' done flags back in as 500.
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;

class Timer : public Behaviour {
    RECESS_BEHAVIOUR(Timer, Behaviour)
  public:
    ComponentRef<UiLabel> TimerText;  // the countdown display
    float StartTime = 120.0f;         // remaining seconds; set to 120 when the clock starts
    bool Finnished = false;           // the last phase written is green

    static constexpr float kRaceLength = 120.0f;

    static void describe(Schema<Timer>& s);

    void on_enable() override;
    void on_disable() override;
    void start() override;
    void update() override;

    void Red();
    void Green();

  private:
    void countdown();
    void schedule_cascade();
    void fold_done_flags();
    void colour_text(bool red);
};

}  // namespace recess
