#pragma once
// The local ad platform: the four networks, the queue that brings their callbacks to the main
// thread inside a frame, and the full-screen interstitial view and banner strips they draw.
// It knows nothing of the game: pausing while an ad covers the screen is left to whoever
// listens to `cover_changed`.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/service.h"
#include "engine/platform/ads/ad_network.h"
#include "engine/platform/ads/ad_settings.h"

namespace recess {

class World;
class Entity;
class Net1Sdk;
class Net2Sdk;
class Net3Sdk;
class Net4Sdk;

// What a house ad's call-to-action opens is the game's business: it says whether a link can
// open now (else the button is not drawn) and opens it once the ad has closed. A World global,
// set by the game.
struct HouseAdLinks {
    std::function<bool(const std::string&)> can_open;
    std::function<void(const std::string&)> open;
};

// Written by the platform when it first starts: "first launch" ends with the launch that wrote it.
inline constexpr const char* kAdsLaunchedKey = "AdsLaunched";

class AdPlatform : public Service {
  public:
    // With the settings asset of the content, or with settings of the caller's (tests).
    explicit AdPlatform(World& world);
    AdPlatform(World& world, AdPlatformSettings settings);
    ~AdPlatform() override;

    // The World's platform, added on first use.
    static AdPlatform& get(World& world);
    // Adds the platform with these settings; the one already there when there is one.
    static AdPlatform& install(World& world, AdPlatformSettings settings);

    World& world() const { return world_; }
    const AdPlatformSettings& settings() const { return settings_; }
    bool on_ios() const { return settings_.os == "iOS"; }

    AdNetwork& network(int number);  // 1 to 4
    Net1Sdk& net1() { return *net1_; }
    Net2Sdk& net2() { return *net2_; }
    Net3Sdk& net3() { return *net3_; }
    Net4Sdk& net4() { return *net4_; }

    // Runs `step` in the input step of a later frame, at least `delay` real seconds from now.
    void post(float delay, std::function<void()> step);
    size_t pending() const { return posts_.size(); }

    // The interstitial view. `present` spawns it over everything and raises cover_changed(true);
    // the view's close button calls `close_interstitial`, which removes it, runs the ad's
    // closed callback and raises cover_changed(false).
    bool covered() const { return static_cast<bool>(view_); }
    // True while the frequency caps hold interstitials back: the first seconds of a first
    // launch, and the gap after each interstitial shown.
    bool interstitial_capped() const;
    // Decided when first asked, from the store: a game may still set it up before its first ad.
    bool first_launch() const;
    Event<bool>& cover_changed() { return cover_changed_; }
    bool present(int network, AdShowCallbacks callbacks);
    void close_interstitial();
    void click_interstitial();
    Entity* interstitial_view() const { return view_.get(); }

    // Banner strips, one per network and placement.
    bool present_banner(int network, const std::string& placement, AdPosition position,
                        AdBannerCallbacks callbacks);
    void hide_banner(int network, const std::string& placement);
    void destroy_banner(int network, const std::string& placement);
    void click_banner(Entity& view);
    Entity* banner_view(int network, const std::string& placement) const;

    void on_input(World& world) override;

  private:
    struct Post {
        double due;
        uint64_t frame;  // posted in this frame: runs in a later one
        uint64_t order;
        std::function<void()> step;
    };
    struct Banner {
        int network;
        std::string placement;
        EntityRef view;
        AdBannerCallbacks callbacks;
    };
    const HouseAd& next_house_ad(int network);
    Banner* find_banner(int network, const std::string& placement);

    World& world_;
    AdPlatformSettings settings_;
    std::vector<std::unique_ptr<AdNetwork>> networks_;
    std::unique_ptr<Net1Sdk> net1_;
    std::unique_ptr<Net2Sdk> net2_;
    std::unique_ptr<Net3Sdk> net3_;
    std::unique_ptr<Net4Sdk> net4_;
    std::vector<Post> posts_;
    uint64_t post_order_ = 0;
    std::vector<int> house_ad_turn_;
    EntityRef view_;
    AdShowCallbacks view_callbacks_;
    std::string view_link_;          // what the shown ad's call-to-action opens; empty: none drawn
    double last_interstitial_ = -1;  // real time the last interstitial was shown
    mutable int first_launch_ = -1;  // -1: not yet asked
    std::vector<Banner> banners_;
    Event<bool> cover_changed_;
};

void register_platform_ads_types();

}  // namespace recess
