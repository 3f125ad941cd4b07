#pragma once
// A short trail of icons for the actions pressed: the newest first, each fading out on its
// own, never more than maxIconCount.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/resource_refs.h"

namespace recess {

template <class T>
class Schema;
enum class BUTTONSTATE : int;

class UIInputList : public Behaviour {
    RECESS_BEHAVIOUR(UIInputList, Behaviour)
  public:
    int maxIconCount = 20;  // the most icons kept

    static void describe(Schema<UIInputList>& s);

    // A fading picture named after the action, in front of the others.
    void AddIcon(const std::string& iconName, const ResourceRef& iconSprite);

    void on_enable() override;
    void on_disable() override;
    void late_update() override;

  private:
    void on_action(const std::string& action, BUTTONSTATE state);
    void arrange();

    Subscription actions_;
};

}  // namespace recess
