/*
 * Registers the platform's ad types first, then the game's own ad components, in a single call.
 */
#include "game/ads/ads.h"

#include "engine/core/schema.h"
#include "engine/platform/ads/ad_platform.h"
#include "game/ads/ads_rotation.h"
#include "game/ads/first_screen_banner.h"
#include "game/ads/net1_ads.h"
#include "game/ads/net2_ads.h"
#include "game/ads/net3_ads.h"
#include "game/ads/net4_ads.h"

namespace recess {

void register_ads_types() {
    register_platform_ads_types();
    // AdsRotation is not listed: its constructor is protected, so it serves as the base of these
    // two classes.
    register_type<AdsDuration>();
    register_type<AdsManagerDuree>();
    register_type<Net1>();
    register_type<Net2Ads>();
    register_type<Net3Ads>();
    register_type<Net4Ads>();
    register_type<Net4AdsManager>();
    register_type<Net4AdsBanner>();
    register_type<Net4Banner>();
    register_type<Net4AdsInterstitial>();
    register_type<Net4Inter>();
    register_type<FirstScreenBanner>();
}

}  // namespace recess
