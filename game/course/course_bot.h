#pragma once
// The bot's part for the red light, green light course. It looks at what a player sees: the
// signal lamps (which one is lit) and the doll (whether she faces the field), and plays with
// the on-screen stick as a thumb would: held toward the finish while the green lamp is lit and
// the doll looks away, let go as soon as the red lamp lights or the doll turns round. While
// it plays, the fighting parts of the bot rest; the screens between races stay theirs.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace recess {

template <class T>
class Schema;
class UIJoystick;

class CourseBot : public Behaviour {
    RECESS_BEHAVIOUR(CourseBot, Behaviour)
  public:
    float reaction = 0.3f;  // seconds from a change on screen to the thumb's answer
    bool playing = false;   // the course's HUD is up and the bot has the stick
    bool walking = false;   // the thumb holds the stick toward the finish
    int redPhases = 0;      // red lights seen
    static constexpr int kFinger = 7;

    static void describe(Schema<CourseBot>& s);
    void update() override;

  private:
    bool light_is_red() const;  // the red lamp lit, or the doll facing the field
    void rest_fighting_parts(bool rest);
    void hold_stick(UIJoystick& stick);
    void let_go();

    bool saw_red_ = false;
    double changed_at_ = -1;  // when the bot last saw the light change
    bool finished_said_ = false;
    EntityRef held_;  // the stick the thumb is on
};

}  // namespace recess
