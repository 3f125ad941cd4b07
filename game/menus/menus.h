#pragma once
// The game's menus: the first screen, the main-menu buttons, the win screen, pause, the
// consent panel, the game-over screen and its blinking line.
#include <string>

#include "engine/core/curve.h"
#include "engine/core/event.h"
#include "engine/core/resource_refs.h"
#include "engine/core/schema.h"
#include "game/input/input_manager.h"
#include "game/screens/ui_scene_loader.h"

namespace recess {

class UiLabel;

// Web pages the main menu opens; a settings asset, so a build can point them elsewhere.
struct WebPages {
    std::string MoreGamesPage;      // the store's page of the maker's games ("id" query)
    std::string ReviewPage;         // the store's page of this game ("id" query)
    std::string PrivacyPolicyPage;  // the privacy policy

    RECESS_RECORD(WebPages)
    static void describe(Schema<WebPages>& s);
};

class MainMenu : public Behaviour {
    RECESS_BEHAVIOUR(MainMenu, Behaviour)
  public:
    EntityRef coin;
    ResourceRef Gadget;  // a sound clip
    EntityRef SelectCharacter;

    static void describe(Schema<MainMenu>& s);

    void gadget();
    void Add500();
    void Add2500() { grant(2500, true); }
    void Add5500() { grant(5500, true); }
    void Add6600() { grant(6600, true); }
    void Add11000() { grant(11000, true); }
    void Add30000() { grant(30000, true); }
    void Add250000() { grant(250000, false); }
    void ChangeYes(int x);
    void select();
    void OPENFeatures();
    void CLOSFeatures();
    void OPENSacado();
    void CLOSSacado();
    void CLOSSacado2();
    void OPENSHOP();
    void CLOSSHOP();
    void CLOSSHOP2();
    void OPENESETTINGS();
    void CLOSSETTINGS();
    void CLOSSETTINGS2();
    void MoreGame();
    void Review();
    void PrivacyPolicy();
    void Ads();
    void Quit();
    void REWORED() {}

  private:
    void show(const char* screen);
    void close(const char* screen);
    void refresh_coin();
    void grant(int amount, bool label_in_scene);
    void open_page(std::string WebPages::*page);
};

class FarstScren : public Behaviour {
    RECESS_BEHAVIOUR(FarstScren, Behaviour)
  public:
    EntityRef coin;

    static void describe(Schema<FarstScren>& s);
    void start() override;

    void DisableAllScreens();   // the play button
    void DisableAllScreens2();  // on to the next level
    void ADDDDDDD();
    void Ads();

  private:
    void play(bool with_ad);
};

class Win : public UISceneLoader {
    RECESS_BEHAVIOUR(Win, UISceneLoader)
  public:
    static void describe(Schema<Win>& s);
    void start() override;

    void Next();
    void Ads();
};

// Pause: the time scale goes to 0 and comes back on play. On the UI's root it also pauses a
// game in play when the app loses focus, and shows the pause screen.
class PauseGame : public Behaviour {
    RECESS_BEHAVIOUR(PauseGame, Behaviour)
  public:
    std::string pauseMenu = "Pause";  // shown when focus goes while in play
    std::string playMenu = "HUD";     // the screen that means the game is in play

    static void describe(Schema<PauseGame>& s);
    void on_enable() override;
    void on_disable() override;

    void Pause();
    void play();
    void OpenPause();  // the pause button: the pause screen, then Pause()
    void Resume();     // back to the game screen, then play()

  private:
    void on_focus(bool has_focus);
    Subscription focus_;
};

class GDPR : public Behaviour {
    RECESS_BEHAVIOUR(GDPR, Behaviour)
  public:
    EntityRef pan;
    std::string key = "GDPR";
    int check = 0;
    // Takes the selection back from the panel's buttons once it closes, so keys and pads go on.
    EntityRef selectAfter;

    static void describe(Schema<GDPR>& s);
    void update() override;
    void OnClick();
    // "No thanks" is an answer too: it is kept as 2 and closes the panel, and ads go on
    // without personalisation.
    void Decline();
};

// Reloads the scene a menu stands in, from a paused game too: the pause ends first, since a
// load waits on game time.
class SceneRestart : public UISceneLoader {
    RECESS_BEHAVIOUR(SceneRestart, UISceneLoader)
  public:
    std::string menuScene = "LEVEL 1";  // the scene whose first screen is the main menu

    static void describe(Schema<SceneRestart>& s);
    void Restart();  // the scene again, straight into play
    void Menu();     // the main menu, from any scene (a practice yard opens on its HUD)

  private:
    void load(const std::string& scene, bool into_play);
};

class ButtonFlicker : public Behaviour {
    RECESS_BEHAVIOUR(ButtonFlicker, Behaviour)
  public:
    ComponentRef<UiLabel> buttonText;
    float flickerSpeed = 40;
    float flickerDuration = 1.0f;

    static void describe(Schema<ButtonFlicker>& s);
    void on_disable() override;
    void StartButtonFlicker();

  private:
    Routine blink();
};

class GameOverScrn : public UISceneLoader {
    RECESS_BEHAVIOUR(GameOverScrn, UISceneLoader)
  public:
    ComponentRef<UiLabel> text;
    ComponentRef<UiLabel> subtext;
    std::string TextRestart = "press_any_key_to_restart";  // text keys
    std::string TextNextLevel = "press_any_key_to_continue";
    Gradient ColorTransition;
    float speed = 3.5f;
    bool restartInProgress = false;
    // Presses in the first moments are the fight's last punches, not an answer: the screen
    // takes none for this many real seconds, then shows its line and its buttons.
    float pressDelay = 0.8f;
    // The screen after a defeat: a press plays the level the player was in again, straight
    // into play; off, a press goes on to the next level of the list.
    bool alwaysRestart = false;

    static void describe(Schema<GameOverScrn>& s);
    void on_enable() override;
    void on_disable() override;
    void update() override;

    void skip();
    void LoadLevel(std::string sceneName, int levelId);
    std::string GetNextSceneName() const;
    bool lastLevelReached() const;
    bool ready() const { return ready_; }

  private:
    void press();
    bool left_to_buttons(const std::string* action) const;
    void show_ready(bool ready);
    bool restarts() const;
    int next_entry() const;  // the list entry that follows the current level, or -1
    Subscription actions_;
    double opened_at_ = 0;
    bool ready_ = false;
};

}  // namespace recess
