#pragma once
// A hint that speaks of the device the player last used: the same label reads "Press any key to
// restart" after a key, "Tap to restart" after a touch and "Press any button to restart" after a
// controller. The lists hold text keys; the label's text, whoever set it, is looked up among
// their texts and replaced by the same entry of the list for the last device, in the current
// language; a text in no list stays as it is.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/input/key.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;

class DeviceHint : public Behaviour {
    RECESS_BEHAVIOUR(DeviceHint, Behaviour)
  public:
    ComponentRef<UiLabel> label;     // this object's label when not set
    std::vector<std::string> keys;   // after a key (and before any device is used)
    std::vector<std::string> touch;  // after a touch or the mouse
    std::vector<std::string> pad;    // after a controller
    // The device to speak of instead of the World's last used, when set (a replay's hints speak
    // of the player watching it, not of the run's devices).
    std::optional<InputDevice> device;

    static void describe(Schema<DeviceHint>& s);
    void late_update() override;

  private:
    std::string written_;  // what this hint last wrote, and its entry: kept through a switch of
    int entry_ = -1;       // language, when no list's text matches the label any more
};

}  // namespace recess
