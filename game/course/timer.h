#pragma once
// The course clock: counts 120 seconds down and, from the remaining time alone, writes the
// phase of the light and whose turn it is to be shot into the store every frame, then folds
// the pieces' done flags back in as 500.
#include <array>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace recess {

// The race's fixed schedule: the remaining seconds below which each red and each green phase
// begins, in the order they come.
inline constexpr std::array<float, 6> kRedStarts{115, 95, 75, 55, 35, 0};
inline constexpr std::array<float, 5> kGreenStarts{100, 80, 60, 40, 15};

// With `remaining` seconds on the clock: how long until the light next turns red, or -1 while
// it is red.
float seconds_to_red(float remaining);
// How long the light has been red, or -1 while it is green.
float seconds_since_red(float remaining);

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
