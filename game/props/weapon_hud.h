#pragma once
// The weapon in the fighter's hand and its remaining uses, shown beside the HUD while the HUD
// screen is up and a weapon is carried.
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;
class IWeaponHolder;

class WeaponHUD : public Behaviour {
    RECESS_BEHAVIOUR(WeaponHUD, Behaviour)
  public:
    EntityRef panel;  // shown and hidden as a whole
    ComponentRef<UiLabel> nameLabel;
    ComponentRef<UiLabel> usesLabel;
    std::string screen = "HUD";  // shown only with this screen

    static void describe(Schema<WeaponHUD>& s);
    void late_update() override;

    // "4 left", "1 hit left": what the uses label reads for a weapon.
    static std::string uses_text(const World& world, int uses, bool worn_by_hits);

  private:
    void look_up();

    // Found again at most twice a second while missing: scans of the whole World every frame
    // would cost more than the panel itself.
    EntityRef player_;
    EntityRef screen_root_;
    double next_look_ = 0;
    IWeaponHolder* holder_ = nullptr;  // the player's, while holder_of_ lives
    EntityRef holder_of_;
    // What the labels were last given, and for what.
    struct Shown {
        const UiLabel* name = nullptr;
        const UiLabel* uses = nullptr;
        uint64_t generation = 0;
        int times = 0;
        bool by_hits = false;
        std::string weapon, name_text, uses_text;
    };
    Shown shown_;
};

}  // namespace recess
