#pragma once
// The settings screen's LANGUAGE row: each press takes the next language of content/strings,
// keeps the choice in the progress store ("Language") and says which language is on.
#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;

class LanguageToggle : public Behaviour {
    RECESS_BEHAVIOUR(LanguageToggle, Behaviour)
  public:
    ComponentRef<UiLabel> label;  // "LANGUAGE: ENGLISH"

    static void describe(Schema<LanguageToggle>& s);
    void on_enable() override;
    void Toggle();

  private:
    void show();
};

}  // namespace recess
