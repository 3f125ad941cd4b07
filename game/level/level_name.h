#pragma once
// The level-number label: shows "Level N" from the progress store each frame, repairing a
// missing or non-positive number to 1.
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;

class LevelName : public Behaviour {
    RECESS_BEHAVIOUR(LevelName, Behaviour)
  public:
    ComponentRef<UiLabel> text;  // the label on its own object, looked up when first enabled

    static void describe(Schema<LevelName>& s);
    void on_enable() override;
    void update() override;

  private:
    bool looked_up_ = false;
    const UiLabel* shown_label_ = nullptr;  // what it was last given, for which number
    int shown_num_ = 0;
    uint64_t shown_generation_ = 0;
    std::string shown_text_;
};

}  // namespace recess
