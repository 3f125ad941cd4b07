#include "game/ads/ads_rotation.h"

#include "engine/core/schema_codecs.h"
#include "engine/store/progress_store.h"
#include "game/ads/ad_instances.h"
#include "game/ads/net1_ads.h"
#include "game/ads/net2_ads.h"
#include "game/ads/net3_ads.h"
#include "game/ads/net4_ads.h"
#include "game/frame/progress_keys.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(AdsRotation)
RECESS_DEFINE_BEHAVIOUR(AdsDuration)
RECESS_DEFINE_BEHAVIOUR(AdsManagerDuree)

void AdsRotation::describe(Schema<AdsRotation>& s) {
    // lock_turn() builds these names from "ADS" and the network number, so an op renamed here
    // would leave the key at 10.
    s.op("ADS1", &AdsRotation::ADS1)
        .op("ADS2", &AdsRotation::ADS2)
        .op("ADS3", &AdsRotation::ADS3)
        .op("ADS4", &AdsRotation::ADS4);
}

// One instance of each class is kept across loads, but every scene that brings one still starts
// the turn over at network 1, as a new instance would.
void AdsRotation::awake() {
    if (stand_down_if_duplicate(*this)) world().store().set(keys::ADS, 1);
}

// Puts network 1 first whatever the store held, so a 10 left by a step that never ran does not
// block the rotation.
void AdsRotation::start() {
    world().keep_alive(entity());
    set_ad_instance(*this);
    world().store().set(keys::ADS, 1);
}

void AdsRotation::ADS1() {
    world().store().set(keys::ADS, 2);
}
void AdsRotation::ADS2() {
    world().store().set(keys::ADS, 3);
}
void AdsRotation::ADS3() {
    world().store().set(keys::ADS, 4);
}
void AdsRotation::ADS4() {
    world().store().set(keys::ADS, 1);
}

// For network 4 the key goes to 10, then the step "ADS4" writes 1 and the cycle begins again.
void AdsRotation::lock_turn(int network) {
    world().store().set(keys::ADS, kAdsCoolingDown);
    // Game time: while the game is paused the turn stays locked.
    schedule("ADS" + std::to_string(network), 1.0f);
}

// ---------------------------------------------------------------- AdsDuration

void AdsDuration::describe(Schema<AdsDuration>& s) {
    s.op("Net1AdsShow", &AdsDuration::Net1AdsShow)
        .op("Net2AdsShow", &AdsDuration::Net2AdsShow)
        .op("Net3AdsShow", &AdsDuration::Net3AdsShow)
        .op("Net4AdsShow", &AdsDuration::Net4AdsShow);
}

// A missing client drops the request before the lock, so the next dispatch tries that network
// again.
void AdsDuration::Net1AdsShow() {
    Net1* client = ad_instance<Net1>(world());
    if (!client) return;
    client->showInterstitial();
    lock_turn(1);
}

// The turn moves on even when no ad appears: if network 2 has none ready, its client starts a load
// instead and network 3 still comes next.
void AdsDuration::Net2AdsShow() {
    Net2Ads* client = ad_instance<Net2Ads>(world());
    if (!client) return;
    client->showInterstitial();
    lock_turn(2);
}

void AdsDuration::Net3AdsShow() {
    Net3Ads* client = ad_instance<Net3Ads>(world());
    if (!client) return;
    client->showInterstitial();
    lock_turn(3);
}

void AdsDuration::Net4AdsShow() {
    Net4Inter* client = ad_instance<Net4Inter>(world());
    if (!client) return;
    client->ShowAd();
    lock_turn(4);
}

// ---------------------------------------------------------------- AdsManagerDuree

void AdsManagerDuree::describe(Schema<AdsManagerDuree>& s) {
    s.op("Net1ADSSShow", &AdsManagerDuree::Net1ADSSShow)
        .op("Net2ADShow", &AdsManagerDuree::Net2ADShow)
        .op("Net3AdsShow", &AdsManagerDuree::Net3AdsShow)
        .op("Net4AdsShow", &AdsManagerDuree::Net4AdsShow);
}

// No client is looked up here, so the turn moves on even when network 1 has none.
void AdsManagerDuree::Net1ADSSShow() {
    lock_turn(1);
}
void AdsManagerDuree::Net2ADShow() {
    lock_turn(2);
}
void AdsManagerDuree::Net3AdsShow() {
    lock_turn(3);
}
void AdsManagerDuree::Net4AdsShow() {
    lock_turn(4);
}

}  // namespace recess
