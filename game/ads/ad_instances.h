#pragma once
// What every ad component shares: the static `Instance` of each class (kept per World, which
// is the game's one run), the rule that keeps one instance per class across scene loads, and
// the consent answer passed on to the SDKs.
#include <typeindex>

#include "engine/core/behaviour.h"

namespace recess {

class World;

// The running instance of a class (the one that last ran its first-run step), or null.
Behaviour* ad_instance(World& world, std::type_index type);
template <class T>
T* ad_instance(World& world) {
    return static_cast<T*>(ad_instance(world, typeid(T)));
}
void set_ad_instance(Behaviour& b);

// A scene load brings a second copy of a surviving ad component. When an instance of the same
// class already runs, the newcomer switches itself off before doing anything, and once every
// component of its object has done so the object goes, so reloads never pile up surviving
// objects or duplicate SDK callbacks. True when `b` stood down.
bool stand_down_if_duplicate(Behaviour& b);

// The consent panel writes 1 under "GDPR" when the player agrees.
inline constexpr const char* kConsentKey = "GDPR";
bool player_consents(World& world);

// Tells an SDK the player's consent answer at start-up and again whenever it changes.
class ConsentRelay {
  public:
    // Calls `pass(consent)` when the answer differs from the one last passed (or none was).
    template <class F>
    void check(World& world, F&& pass) {
        int now = player_consents(world) ? 1 : 0;
        if (now == last_) return;
        last_ = now;
        pass(now == 1);
    }

  private:
    int last_ = -1;
};

// While an ad covers the screen the game stands still: time scale 0, the sound silenced, the
// input managers off (keys and pads go to the ad's own button), the selection parked. Closing the
// ad puts back exactly what was there. Installed once per World by the first client.
void install_ad_pause(World& world);

}  // namespace recess
