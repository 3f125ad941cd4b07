/*
 * Forwards interstitial calls per location to the AdNetwork and raises a delegate event with that
 * location for each result. Caching needs startWithAppId first, though a start still in progress
 * is enough.
 */
#include "engine/platform/ads/net3_sdk.h"

namespace recess {

void Net3Sdk::startWithAppId(const std::string& appId, const std::string& appSignature) {
    // The session needs both; one without the other does not start.
    network_.initialise(appId.empty() || appSignature.empty() ? std::string() : appId, nullptr);
}

void Net3Sdk::cacheInterstitial(const std::string& location) {
    // started() is also true while initialising, so an early request goes on to the network
    // instead of failing with SessionNotStarted.
    if (!started()) {
        network_.later([this, location] {
            didFailToLoadInterstitial.raise(location, Net3LoadError::SessionNotStarted);
        });
        return;
    }
    network_.load(location, [this, location](AdOutcome o, const std::string&) {
        // NoFill becomes NoAdFound; any other outcome but Fill becomes NetworkFailure.
        if (o == AdOutcome::Fill)
            didCacheInterstitial.raise(location);
        else
            didFailToLoadInterstitial.raise(location, o == AdOutcome::NoFill
                                                          ? Net3LoadError::NoAdFound
                                                          : Net3LoadError::NetworkFailure);
    });
}

void Net3Sdk::showInterstitial(const std::string& location) {
    AdShowCallbacks cb;
    cb.shown = [this, location] { didDisplayInterstitial.raise(location); };
    cb.clicked = [this, location] { didClickInterstitial.raise(location); };
    cb.closed = [this, location] { didDismissInterstitial.raise(location); };
    // The result is dropped on purpose: this SDK has no show-failed event.
    network_.show(location, std::move(cb));
}

}  // namespace recess
