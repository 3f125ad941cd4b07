#pragma once
// A bot that plays a fighting level the way a player's thumbs would: it presses the screens'
// buttons and drives the fighter through the input manager's touch entry points, looking only
// at what is on screen (where the figures stand, which screen is shown).
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace recess {

class World;
class Entity;
class InputManager;

class AutoplayBot : public Behaviour {
    RECESS_BEHAVIOUR(AutoplayBot, Behaviour)
public:
    float reach = 1.1f;       // how close in x it stands to punch
    float depth_slack = 0.25f;  // how far off in depth still counts as in line
    float press_interval = 0.22f;
    bool finished = false;    // the win screen was reached

    static void describe(Schema<AutoplayBot>& s);
    void update() override;

private:
    bool screen_shown(const char* name) const;
    bool press_first_button(const char* screen);
    void fight(InputManager& input, Entity& fighter);
    void stick(InputManager& input, Vec2 dir);

    double next_press_ = 0;
    double screen_wait_ = 0;
    double guard_until_ = 0;
    bool guarding_ = false;
    Vec2 last_stick_{};
    int presses_ = 0;
};

// Starts the bot for this World (it survives scene loads).
void start_autoplay(World& world);
void register_autoplay_types();

}  // namespace recess
