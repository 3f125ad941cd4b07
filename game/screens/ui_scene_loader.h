#pragma once
// Scene changes: fade out, wait one second of game time, load by name. The base of the win
// screen, the coin grant, the game-over screen and the menu buttons.
#include <string>

#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;

class UISceneLoader : public Behaviour {
    RECESS_BEHAVIOUR(UISceneLoader, Behaviour)
  public:
    bool loadSceneInProgress = false;  // set from the request until the load

    static void describe(Schema<UISceneLoader>& s);

    // Ignored while this component's own load is running.
    void LoadScene(std::string sceneName);

  private:
    Routine load(std::string sceneName);
};

}  // namespace recess
