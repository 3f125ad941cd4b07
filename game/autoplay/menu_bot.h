#pragma once
// The bot's menu thumb: it answers the consent panel, shops for a fighter it can afford and
// picks it, presses PLAY, presses NEXT on the win screen and RESTART after a defeat, and
// resumes a paused game, so a run plays level after level for as long as it lasts.
#include <string>

#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;

class MenuBot : public Behaviour {
    RECESS_BEHAVIOUR(MenuBot, Behaviour)
  public:
    bool shop = true;             // buys fighters it can afford
    float look_at_win = 2.0f;     // seconds on the win screen before NEXT
    float look_at_defeat = 1.5f;  // and on the game-over screen before RESTART
    int wins = 0;
    int defeats = 0;
    int purchases = 0;

    static void describe(Schema<MenuBot>& s);
    void update() override;

  private:
    enum class Errand { None, Buy, CloseShop, OpenFighters, Pick, CloseFighters };
    bool first_screen();
    void errand_step();
    void wait(double seconds);

    double wait_until_ = 0;
    double screen_since_ = -1;
    std::string screen_;
    Errand errand_ = Errand::None;
    std::string fighter_;     // the fighter being bought and picked
    std::string shopped_in_;  // the scene load in which the shop was last looked at
    int loads_ = 0;
    EntityRef first_seen_;
};

}  // namespace recess
