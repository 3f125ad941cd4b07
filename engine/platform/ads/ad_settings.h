#pragma once
// How the local ad networks behave and what they serve: the asset "Ads/AdPlatform"
// (content/resources/Ads/AdPlatform.json). A tester sets latencies, fill rates and a sequence
// of load outcomes per network here, and the house ads every network draws from.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/resource_refs.h"
#include "engine/core/schema.h"

namespace recess {

class World;

// One ad of the game's own: a picture and text promoting something in the game.
struct HouseAd {  // title, text and action are text keys of content/strings
    std::string title;
    std::string text;
    std::string action = "play";  // the label of the ad's call-to-action button
    ResourceRef picture;          // empty: `glyph` drawn large on the art circle
    std::string glyph;
    // What the call-to-action opens, handed to the game: a screen or a scene of its own.
    // Empty: the ad has no call-to-action and draws no button.
    std::string opens;
    Color color{0.2f, 0.3f, 0.6f, 1};
    Color accent{1, 0.8f, 0.16f, 1};
    static void describe(Schema<HouseAd>& s);
};

struct AdNetworkSettings {
    std::string name;           // shown on the ad's tag ("Ad · name")
    float init_latency = 0.5f;  // real seconds from initialisation to its callback
    float load_latency = 1.0f;  // real seconds from a load request to its outcome
    float fill_rate = 1.0f;     // chance that a load fills once `outcomes` is used up
    // Outcomes of the first loads, in order: "fill", "no fill" or "error". Then `fill_rate`.
    std::vector<std::string> outcomes;
    static void describe(Schema<AdNetworkSettings>& s);
};

struct AdPlatformSettings {
    std::string os = "Android";    // "Android" or "iOS": the platform the SDKs report
    float close_countdown = 3.0f;  // real seconds before an interstitial's close button shows
    std::string interstitial_template = "Ads/Interstitial";
    std::string banner_template = "Ads/Banner";
    std::vector<AdNetworkSettings> networks;  // networks 1 to 4, in order
    std::vector<HouseAd> house_ads;
    // Frequency caps, as a publisher sets them on a network's dashboard. A request they hold
    // back shows nothing, as a no-fill does. 0: no cap.
    float interstitial_gap = 0;    // real seconds from one interstitial shown to the next
    float first_launch_quiet = 0;  // real seconds from the start of a first launch
    RECESS_RECORD(AdPlatformSettings)
    static void describe(Schema<AdPlatformSettings>& s);
};

inline constexpr const char* kAdPlatformAsset = "Ads/AdPlatform";

// The asset, or the built-in behaviour when it is absent; unknown outcomes are reported.
AdPlatformSettings load_ad_platform_settings(World& world);
// Fills what settings leave out: four networks, at least one house ad.
AdPlatformSettings complete_ad_platform_settings(AdPlatformSettings s);

}  // namespace recess
