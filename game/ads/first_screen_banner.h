#pragma once
// Keeps network 4's banner strip up exactly while the first screen ("FarstScren") is up and
// none of its panels (the consent question, the fighters) lies over it.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace recess {

template <class T>
class Schema;

class FirstScreenBanner : public Behaviour {
    RECESS_BEHAVIOUR(FirstScreenBanner, Behaviour)
  public:
    // Children of the first screen that hide the banner while they are up, by name.
    std::vector<std::string> panels{"Consent", "Select Character"};

    static void describe(Schema<FirstScreenBanner>& s);

    void awake() override;
    void start() override;
    void update() override;

  private:
    EntityRef screen_;
    double next_look_ = 0;  // real time of the next search for the screen
};

}  // namespace recess
