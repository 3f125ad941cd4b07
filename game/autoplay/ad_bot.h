#pragma once
// The bot's part for ads: when an interstitial covers the screen it reads the ad's tag, says
// which network serves it, waits for the close button to show and taps it, as a player would.
// While the ad is up the bot's other parts rest: a player's thumbs are on the ad.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace recess {

template <class T>
class Schema;

class AdBot : public Behaviour {
    RECESS_BEHAVIOUR(AdBot, Behaviour)
  public:
    float reaction = 0.4f;  // real seconds from the close button showing to the tap
    int ads_seen = 0;
    static void describe(Schema<AdBot>& s);

    void update() override;

    const std::vector<std::string>& networks_seen() const { return networks_; }

  private:
    void rest_other_parts(bool rest);

    EntityRef ad_;
    double close_seen_at_ = -1;
    std::vector<ComponentRef<Behaviour>> resting_;
    std::vector<std::string> networks_;
};

}  // namespace recess
