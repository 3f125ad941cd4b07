/*
 * Describes the ad settings to the schema, loads them from the content and fills in what the
 * platform cannot do without. load_ad_platform_settings() reads the asset and reports misspelt
 * outcomes; complete_ad_platform_settings() then runs in the platform's constructor, so settings
 * passed in by a caller are completed too.
 */
#include "engine/platform/ads/ad_settings.h"

#include "engine/core/schema_codecs.h"
#include "engine/scene/resources.h"

namespace recess {

// Only the outer record is defined here; the other two types are reached through its `networks`
// and `house_ads` fields.
RECESS_DEFINE_RECORD(AdPlatformSettings)

void HouseAd::describe(Schema<HouseAd>& s) {
    // These strings are the field names used in the content, so renaming one means changing the
    // content with it.
    s.field("title", &HouseAd::title)
        .field("text", &HouseAd::text)
        .field("action", &HouseAd::action)
        .field("picture", &HouseAd::picture)
        .field("glyph", &HouseAd::glyph)
        .field("opens", &HouseAd::opens)
        .field("color", &HouseAd::color)
        .field("accent", &HouseAd::accent);
}

void AdNetworkSettings::describe(Schema<AdNetworkSettings>& s) {
    s.field("name", &AdNetworkSettings::name)
        .field("init_latency", &AdNetworkSettings::init_latency)
        .field("load_latency", &AdNetworkSettings::load_latency)
        .field("fill_rate", &AdNetworkSettings::fill_rate)
        .field("outcomes", &AdNetworkSettings::outcomes);
}

void AdPlatformSettings::describe(Schema<AdPlatformSettings>& s) {
    s.field("os", &AdPlatformSettings::os)
        .field("close_countdown", &AdPlatformSettings::close_countdown)
        .field("interstitial_template", &AdPlatformSettings::interstitial_template)
        .field("banner_template", &AdPlatformSettings::banner_template)
        .field("networks", &AdPlatformSettings::networks)
        .field("house_ads", &AdPlatformSettings::house_ads)
        .field("interstitial_gap", &AdPlatformSettings::interstitial_gap)
        .field("first_launch_quiet", &AdPlatformSettings::first_launch_quiet);
}

// Without the asset, the defaults of AdPlatformSettings stand. An unknown outcome is logged but
// left in the list, so it still takes its place in the sequence, where next_outcome() reads it as
// a fill.
AdPlatformSettings load_ad_platform_settings(World& world) {
    AdPlatformSettings out;
    if (world.resources().has_template(kAdPlatformAsset))
        if (auto asset = world.resources().asset<AdPlatformSettings>(kAdPlatformAsset))
            out = *asset;
    for (const AdNetworkSettings& n : out.networks)
        for (const std::string& o : n.outcomes)
            if (o != "fill" && o != "no fill" && o != "error")
                world.log().error(
                    "content/resources/" + std::string(kAdPlatformAsset) + ".json: network '" +
                    n.name + "': field 'outcomes': unknown outcome '" + o +
                    "' (expected \"fill\", \"no fill\" or \"error\"); read as a fill");
    return out;
}

// Keeps two rules the platform relies on: at least four networks, since each one finds its
// settings by number, and at least one house ad, since next_house_ad() takes a remainder by their
// count. Two networks in the content gain "Network 3" and "Network 4" with default values; entries
// already there are not changed.
AdPlatformSettings complete_ad_platform_settings(AdPlatformSettings out) {
    while (out.networks.size() < 4) {
        AdNetworkSettings n;
        n.name = "Network " + std::to_string(out.networks.size() + 1);
        out.networks.push_back(n);
    }
    if (out.house_ads.empty())
        out.house_ads.push_back(HouseAd{"RECESS",
                                        "Rule the playground.",
                                        "PLAY",
                                        {},
                                        "!",
                                        {},
                                        {0.2f, 0.3f, 0.6f, 1},
                                        {1, 0.8f, 0.16f, 1}});
    return out;
}

}  // namespace recess
