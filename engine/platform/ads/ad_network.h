#pragma once
// One simulated ad network: initialisation, interstitial loads per placement with latency, fill
// rate and a scripted sequence of outcomes, shows through the platform's full-screen view, and
// banners. The four SDK layers give it their own call shapes. Every outcome reaches its caller
// through the platform's queue, on the main thread inside a frame, never during the call.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"

namespace recess {

class AdPlatform;
class Entity;
struct AdNetworkSettings;

enum class AdOutcome { Fill, NoFill, Error };

// Where a banner sits on the screen.
enum class AdPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Center,
    BottomLeft,
    BottomCenter,
    BottomRight
};

struct AdShowCallbacks {
    std::function<void()> shown;    // the view is up
    std::function<void()> clicked;  // the call-to-action was tapped
    std::function<void()> closed;   // the player closed it
};

struct AdBannerCallbacks {
    std::function<void()> shown;
    std::function<void()> hidden;
    std::function<void()> clicked;
};

// What a network has done so far, for tests, the bench and the bot's log.
struct AdNetworkStats {
    int loads = 0;  // load requests that reached the network
    int fills = 0;
    int failures = 0;  // no fill or error
    int shows = 0;     // interstitials put on screen
    int capped = 0;    // show requests the frequency caps held back
    int closes = 0;
    int banner_shows = 0;
};

class AdNetwork {
  public:
    using LoadDone = std::function<void(AdOutcome, const std::string& message)>;

    AdNetwork(AdPlatform& platform, int number, uint64_t seed);

    int number() const { return number_; }
    const AdNetworkSettings& settings() const;
    const AdNetworkStats& stats() const { return stats_; }

    // `done(true, "")` after the initialisation latency; an empty id fails at once (next frame).
    void initialise(const std::string& id, std::function<void(bool ok, const std::string&)> done);
    bool initialised() const { return initialised_; }
    bool initialising() const { return initialising_; }

    // Runs `step` in a later frame: how an SDK reports what it decided during a call.
    void later(std::function<void()> step);

    // The player's answer to the consent question, as the SDK last heard it.
    void set_consent(bool consent) { consent_ = consent; }
    std::optional<bool> consent() const { return consent_; }

    // Interstitials, one slot per placement. A load while one is loading or ready reports
    // the same state again; a load before initialisation waits for it.
    void load(const std::string& placement, LoadDone done);
    bool ready(const std::string& placement) const;
    bool loading(const std::string& placement) const;
    // Puts the ready ad of `placement` on screen and uses it up; false when none is ready or
    // another interstitial already covers the screen.
    bool show(const std::string& placement, AdShowCallbacks callbacks);
    // True while the platform's frequency caps hold every interstitial back.
    bool held_back() const;

    // Banners, one per placement: loaded, then shown at a position, hidden or destroyed.
    void load_banner(const std::string& placement, LoadDone done);
    bool banner_loaded(const std::string& placement) const;
    bool show_banner(const std::string& placement, AdPosition position,
                     AdBannerCallbacks callbacks);
    void hide_banner(const std::string& placement);
    void destroy_banner(const std::string& placement);
    Entity* banner_view(const std::string& placement) const;  // null until shown

  private:
    struct Slot {
        bool loading = false;
        bool ready = false;
    };
    AdOutcome next_outcome();
    void finish_load(Slot& slot, bool interstitial, const LoadDone& done);
    void after_initialised(std::function<void()> step);

    AdPlatform& platform_;
    int number_;
    Random random_;
    size_t outcome_index_ = 0;
    bool initialised_ = false;
    bool initialising_ = false;
    std::optional<bool> consent_;
    std::vector<std::function<void()>> waiting_for_init_;
    std::map<std::string, Slot> interstitials_;
    std::map<std::string, Slot> banners_;
    AdNetworkStats stats_;
};

const char* outcome_message(AdOutcome o);

}  // namespace recess
