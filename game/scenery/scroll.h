#pragma once
// A snapping carousel: when the finger lets go, the list's scroll bar settles on the nearest
// item, which grows to full size while the others shrink.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace recess {

template <class T>
class Schema;

class scroll : public Behaviour {
    RECESS_BEHAVIOUR(scroll, Behaviour)
  public:
    EntityRef scrollbar;     // carries the list's scroll bar, value 0..1
    float scrollPos = 0;     // the bar's value last read while the finger was down
    std::vector<float> pos;  // where each item is centred

    static constexpr float kEase = 0.1f;        // of the way per frame
    static constexpr float kSmallScale = 0.6f;  // the items not centred

    static void describe(Schema<scroll>& s);
    void update() override;
};

// Three video buttons with timed cover panels over them; the covers outlive scene loads.
class VideoDuration : public Behaviour {
    RECESS_BEHAVIOUR(VideoDuration, Behaviour)
  public:
    EntityRef video1, timer1, video2, timer2, video3, timer3;

    static constexpr float kShortCover = 180;  // seconds of game time
    static constexpr float kLongCover = 1240;

    static void describe(Schema<VideoDuration>& s);
    void start() override;

    void videoTimer();
    void videoTimer2();
    void timerdesibel();
    void timerdesibel2();
};

}  // namespace recess
