#pragma once
// The course's own overlay over the shared screens: a rules card while the first screen is up,
// the countdown and a light lamp while the game's HUD is up, and the cause of a game over
// ("moved on red", "time ran out") while the game-over screen is up. It starts the clock when
// play is pressed, so the race is not run down while the player reads the rules. In the easier
// game it also warns, on a banner and with a tick a second, before the light turns red, and
// counts down how long a push on red is still forgiven.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;
class UiPicture;
class UIManager;

class CourseHud : public Behaviour {
    RECESS_BEHAVIOUR(CourseHud, Behaviour)
  public:
    EntityRef clock;                        // the object with the Timer; inactive until play
    EntityRef rulesCard;                    // shown with the first screen
    EntityRef playing;                      // countdown and lamp, shown with the HUD
    ComponentRef<UiPicture> lamp;           // red or green with the light
    ComponentRef<UiLabel> lampText;         // what the light says
    ComponentRef<UiLabel> lampSymbol;       // on the lamp: an arrow for go, bars for stop
    ComponentRef<UiLabel> paletteLabel;     // the colours button's words
    ComponentRef<UiLabel> hintLine;         // the rules card's line of keys
    ComponentRef<UiLabel> ghostLabel;       // the ghost button's words
    EntityRef causeCard;                    // shown with the game-over screen when the course shot
    ComponentRef<UiLabel> causeLine;        // the cause
    EntityRef warningBanner;                // the easier game's warning, shown only while it warns
    ComponentRef<UiLabel> warningText;      // what the warning says
    std::string warningSfx = "RedWarning";  // ticked once a second while red comes
    bool started = false;                   // the clock has been started
    // The course's own controls hint, on the rules card in place of the first screen's line
    // (which lists the fighting keys): only what walks and pauses.
    std::string controlsHint = "course_controls_hint";  // a text key
    // The on-screen controls the course has no use for: only the stick and pause stay.
    std::vector<std::string> unusedControls = {"Punch", "Kick", "Jump", "Defend"};
    // The HUD's coin box and its lines: nothing is earned in a race, and near the finish they
    // would hide the doll's head.
    std::vector<std::string> unusedHud = {"Coins", "Earned Label", "Coin Gains"};

    // The progress key of the lamp colours: 0 (or absent) red and green, 1 blue and orange,
    // which players who cannot tell red from green still tell apart.
    static constexpr const char* kPaletteKey = "CourseColours";
    static constexpr const char* kMovedOnRed = "moved on red";
    static constexpr const char* kTimeRanOut = "time ran out";

    static void describe(Schema<CourseHud>& s);
    void start() override;
    void update() override;
    void late_update() override;  // after the clock has coloured its countdown
    // The colours button: switches the lamp colours and keeps the choice.
    void TogglePalette();
    // The ghost button: shows or hides the best run's ghost, and keeps the choice.
    void ToggleGhost();

    // Why the course shot the player, or "" when it did not.
    std::string cause() const;

  private:
    void start_clock();
    void show_light();
    void show_warning();
    void fit_controls();  // the course's hint and on-screen controls

    bool controls_fitted_ = false;
    int last_tick_ = 0;  // the whole second last ticked before a red; 0 none
};

// Whether the screen named `name` is up.
bool screen_is_up(const UIManager& ui, const char* name);

}  // namespace recess
