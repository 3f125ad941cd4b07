#pragma once
// The signal lights and their sounds: gives each of the twelve signals of the race once, when
// the clock's mailbox for it reads its number.
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/resource_refs.h"

namespace recess {

template <class T>
class Schema;
class AudioSource;

class RedLightGreenLight : public Behaviour {
    RECESS_BEHAVIOUR(RedLightGreenLight, Behaviour)
  public:
    EntityRef RedLight;                    // shown in red phases
    EntityRef GreenLight;                  // shown in green phases
    ResourceRef Red;                       // played once at each red signal
    ResourceRef Green;                     // played once at each ordinary green signal
    ComponentRef<AudioSource> GreenLarge;  // started at the final green, stopped at the final red

    static void describe(Schema<RedLightGreenLight>& s);

    void start() override;
    void update() override;

    void red();
    void green();
    void greenlarge();

  private:
    AudioSource& own_source();
    void show(bool red_on);
};

}  // namespace recess
