/*
 * Loads the ad settings of a World once, checks each field against a table of expected length and
 * characters, and hands out the checked copy. A field of the wrong form is logged and emptied, so
 * callers see either a value of the right form or an empty string. The result is kept with the
 * World, and later calls return it without reading or checking again.
 */
#include "game/ads/ad_settings.h"

#include <cctype>

#include "engine/core/schema_codecs.h"
#include "engine/scene/resources.h"

namespace recess {

RECESS_DEFINE_RECORD(AdSettings)

void AdSettings::describe(Schema<AdSettings>& s) {
    s.field("net1AppKey", &AdSettings::net1AppKey)
        .field("net2SdkKey", &AdSettings::net2SdkKey)
        .field("net2AdUnitId", &AdSettings::net2AdUnitId)
        .field("net2BannerAdUnitId", &AdSettings::net2BannerAdUnitId)
        .field("net3AppId", &AdSettings::net3AppId)
        .field("net3AppSignature", &AdSettings::net3AppSignature)
        .field("net4AndroidGameId", &AdSettings::net4AndroidGameId)
        .field("net4IOSGameId", &AdSettings::net4IOSGameId)
        .field("net4AndroidBannerId", &AdSettings::net4AndroidBannerId)
        .field("net4IOSBannerId", &AdSettings::net4IOSBannerId)
        .field("net4AndroidInterstitialId", &AdSettings::net4AndroidInterstitialId)
        .field("net4IOSInterstitialId", &AdSettings::net4IOSInterstitialId);
}

namespace {

// A new set needs a case in both allowed() and describe_chars(), which give the test and its
// wording in the log.
enum class Chars { LowerHex, LettersDigits, Digits, Placement };

bool allowed(char c, Chars set) {
    // The character functions are undefined for negative values, which a plain char can hold for
    // bytes above 127.
    unsigned char u = static_cast<unsigned char>(c);
    switch (set) {
        case Chars::LowerHex:
            // Uppercase A to F is refused.
            return std::isdigit(u) || (c >= 'a' && c <= 'f');
        case Chars::LettersDigits:
            return std::isalnum(u);
        case Chars::Digits:
            return std::isdigit(u);
        case Chars::Placement:
            return std::isalnum(u) || c == '_';
    }
    return false;
}

const char* describe_chars(Chars set) {
    switch (set) {
        case Chars::LowerHex:
            return "lowercase hexadecimal characters";
        case Chars::LettersDigits:
            return "letters and digits";
        case Chars::Digits:
            return "digits";
        case Chars::Placement:
            return "letters, digits or '_'";
    }
    return "";
}

// One row per field. The pointer to member lets a single loop read and clear any of them; a field
// without a row would pass unchecked.
struct Rule {
    std::string AdSettings::*field;
    const char* name;
    // The exact length, not a maximum.
    size_t length;
    Chars chars;
    // Excuses only an empty value; a filled one must still match.
    bool optional;
};

const Rule kRules[] = {
    {&AdSettings::net1AppKey, "net1AppKey", 9, Chars::LowerHex, false},
    {&AdSettings::net2SdkKey, "net2SdkKey", 86, Chars::LettersDigits, false},
    {&AdSettings::net2AdUnitId, "net2AdUnitId", 16, Chars::LowerHex, false},
    {&AdSettings::net2BannerAdUnitId, "net2BannerAdUnitId", 16, Chars::LowerHex, true},
    {&AdSettings::net3AppId, "net3AppId", 24, Chars::LowerHex, false},
    {&AdSettings::net3AppSignature, "net3AppSignature", 40, Chars::LowerHex, false},
    {&AdSettings::net4AndroidGameId, "net4AndroidGameId", 7, Chars::Digits, false},
    {&AdSettings::net4IOSGameId, "net4IOSGameId", 7, Chars::Digits, false},
    {&AdSettings::net4AndroidBannerId, "net4AndroidBannerId", 14, Chars::Placement, false},
    {&AdSettings::net4IOSBannerId, "net4IOSBannerId", 10, Chars::Placement, false},
    {&AdSettings::net4AndroidInterstitialId, "net4AndroidInterstitialId", 20, Chars::Placement,
     false},
    {&AdSettings::net4IOSInterstitialId, "net4IOSInterstitialId", 16, Chars::Placement, false},
};

// The checked settings of one World.
struct CheckedAdSettings {
    // Says that loading was tried, not that it succeeded.
    bool loaded = false;
    AdSettings value;
};

}  // namespace

const AdSettings& ad_settings(World& world) {
    auto& checked = world.global<CheckedAdSettings>();
    if (checked.loaded) return checked.value;
    // Set before anything can fail, so a missing file is reported once and not on each call; the
    // fields then stay empty.
    checked.loaded = true;
    if (!world.resources().has_template(kAdSettingsAsset)) {
        world.log().error(std::string("content/resources/") + kAdSettingsAsset +
                          ".json: missing; no ad network can start");
        return checked.value;
    }
    auto asset = world.resources().asset<AdSettings>(kAdSettingsAsset);
    if (!asset) return checked.value;
    // A copy, so that emptying fields below leaves the loaded asset as it is.
    checked.value = *asset;
    for (const Rule& r : kRules) {
        std::string& v = checked.value.*r.field;
        if (v.empty() && r.optional) continue;
        // A required field left empty fails here, as no rule has length 0.
        bool ok = v.size() == r.length;
        // Once ok is false it stays false. A 9-character net1AppKey with one uppercase letter
        // passes the length test but fails here, and the log reads "expected 9 lowercase
        // hexadecimal characters, got 9 characters of another form".
        for (char c : v) ok = ok && allowed(c, r.chars);
        if (ok) continue;
        // The value itself stays out of the log: it may be a key.
        world.log().error(
            std::string("content/resources/") + kAdSettingsAsset + ".json: field '" + r.name +
            "': expected " + std::to_string(r.length) + " " + describe_chars(r.chars) +
            (v.empty() ? ", got nothing"
                       : ", got " + std::to_string(v.size()) + " characters of another form") +
            "; left empty");
        // Emptied, not kept, so one malformed field does not affect the others.
        v.clear();
    }
    return checked.value;
}

}  // namespace recess
