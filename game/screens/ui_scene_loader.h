#pragma once
// Scene changes: fade out, wait one second of game time, load by name. The base of the win
// screen, the coin grant, the game-over screen and the menu buttons.
#include <string>

#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;

// A scene asked to open straight into play rather than on its first screen (a restart): the
// loader writes it right before the load, the first screen of that scene reads and clears it.
struct PlayOnLoad {
    std::string scene;
};

class UISceneLoader : public Behaviour {
    RECESS_BEHAVIOUR(UISceneLoader, Behaviour)
  public:
    bool loadSceneInProgress = false;  // set from the request until the load

    static void describe(Schema<UISceneLoader>& s);

    // Ignored while this component's own load is running.
    void LoadScene(std::string sceneName);
    // The same, and the scene skips its first screen: the play starts as PLAY would start it.
    void LoadSceneIntoPlay(std::string sceneName);

  private:
    void request(std::string sceneName, bool into_play);
    Routine load(std::string sceneName, bool into_play);
};

}  // namespace recess
