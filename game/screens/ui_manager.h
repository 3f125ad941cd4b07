#pragma once
// The named screens of a scene. Exactly the screens asked for are visible: every show hides
// the others first and fades the picture in again. Callers find it in the scene by type, or
// call its operations by name ("ShowMenu" with the screen name, "CloseMenu", "DisableAllScreens").
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;
class UIFader;

// One entry of the screen list; several entries may share a name and act together.
struct UI_Screen {
    std::string UI_Name;      // compared exactly
    EntityRef UI_Gameobject;  // the screen's root, shown and hidden as a whole
    bool showTouchControls = false;

    static void describe(Schema<UI_Screen>& s);
};

class UIManager : public Behaviour {
    RECESS_BEHAVIOUR(UIManager, Behaviour)
  public:
    ComponentRef<UIFader> UI_fader;
    std::vector<UI_Screen> UIMenus;

    static void describe(Schema<UIManager>& s);
    void awake() override;  // hides every screen
    // The touch controls come and go with the device in use, also in the middle of play.
    void late_update() override;

    void DisableAllScreens();
    void ShowMenu(std::string name);  // ShowMenu(name, true)
    void ShowMenu(const std::string& name, bool disableAllScreens);
    void CloseMenu(std::string name);  // hides, no fade
    // For a screen just shown: the touch controls come with it while input is by touch.
    void SetTouchScreenControls(const UI_Screen& UI);

  private:
    int last_input_type_ = -1;
};

}  // namespace recess
