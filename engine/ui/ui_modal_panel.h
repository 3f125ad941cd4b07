#pragma once
// On a panel shown over a screen (a consent panel, an editor, a picker): while it is shown it
// is the UI's topmost modal, so keys, pads, the pointer and the selection reach only it.
#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;

class UiModalPanel : public Behaviour {
    RECESS_BEHAVIOUR(UiModalPanel, Behaviour)
  public:
    static void describe(Schema<UiModalPanel>& s);
    void on_enable() override;
    void on_disable() override;
};

}  // namespace recess
