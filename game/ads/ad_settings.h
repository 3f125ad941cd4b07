#pragma once
// The game's keys and ids on the four ad networks: the asset "Ads/AdSettings"
// (content/resources/Ads/AdSettings.json). These are settings of the build, never written in
// code and never written to the log; a value of the wrong form is reported by field name only.
#include <memory>
#include <string>

#include "engine/core/schema.h"

namespace recess {

class World;

struct AdSettings {
    std::string net1AppKey;                 // 9 lowercase hexadecimal characters
    std::string net2SdkKey;                 // 86 letters and digits
    std::string net2AdUnitId;               // interstitial: 16 lowercase hexadecimal characters
    std::string net2BannerAdUnitId;         // "" when the game has no banner on network 2
    std::string net3AppId;                  // 24 lowercase hexadecimal characters
    std::string net3AppSignature;           // 40 lowercase hexadecimal characters
    std::string net4AndroidGameId;          // 7 digits
    std::string net4IOSGameId;              // 7 digits
    std::string net4AndroidBannerId;        // 14 characters
    std::string net4IOSBannerId;            // 10 characters
    std::string net4AndroidInterstitialId;  // 20 characters
    std::string net4IOSInterstitialId;      // 16 characters

    RECESS_RECORD(AdSettings)
    static void describe(Schema<AdSettings>& s);
};

inline constexpr const char* kAdSettingsAsset = "Ads/AdSettings";

// The asset, checked once per World: each value of the wrong form is reported (by field, never
// by value) and left empty, so its network fails to start instead of calling out with garbage.
// Empty settings when the asset is absent.
const AdSettings& ad_settings(World& world);

}  // namespace recess
