/*
 * Simulates the network side of an ad SDK: it keeps one slot per placement, decides whether each
 * request fills, and reports load results through steps posted to the platform's queue. A load
 * marks its slot as loading, waits for initialisation if that is still running, and is settled by
 * finish_load; show then uses the ready slot up. A load made before initialisation has been
 * started fails instead of waiting. Slots are never erased from their maps, because posted steps
 * hold references to them.
 */
#include "engine/platform/ads/ad_network.h"

#include "engine/platform/ads/ad_platform.h"

namespace recess {

const char* outcome_message(AdOutcome o) {
    switch (o) {
        case AdOutcome::Fill:
            return "filled";
        case AdOutcome::NoFill:
            return "no fill";
        case AdOutcome::Error:
            return "network error";
    }
    return "?";
}

AdNetwork::AdNetwork(AdPlatform& platform, int number, uint64_t seed)
    : platform_(platform), number_(number), random_(seed) {}

// Numbers start at 1 and the list at 0. The platform pads the list to at least four entries, so
// its networks 1 to 4 can index it without a bounds check.
const AdNetworkSettings& AdNetwork::settings() const {
    return platform_.settings().networks[static_cast<size_t>(number_ - 1)];
}

void AdNetwork::later(std::function<void()> step) {
    platform_.post(0, std::move(step));
}

void AdNetwork::initialise(const std::string& id,
                           std::function<void(bool, const std::string&)> done) {
    if (id.empty()) {
        platform_.post(0, [done] {
            if (done) done(false, "no id given");
        });
        return;
    }
    if (initialised_) {
        platform_.post(0, [done] {
            if (done) done(true, "");
        });
        return;
    }
    initialising_ = true;
    platform_.post(settings().init_latency, [this, done] {
        initialised_ = true;
        initialising_ = false;
        // The flags change and the list is moved out before any step runs, so a step sees an
        // initialised network and cannot alter the list being walked. The waiting loads go out
        // before `done`, ahead of any load that `done` itself makes.
        auto waiting = std::move(waiting_for_init_);
        waiting_for_init_.clear();
        for (auto& step : waiting) step();
        if (done) done(true, "");
    });
}

// Once initialised, the step runs inside this call. Callers still get their answer in a later
// frame, because finish_load only posts it.
void AdNetwork::after_initialised(std::function<void()> step) {
    if (initialised_)
        step();
    else
        waiting_for_init_.push_back(std::move(step));
}

// Uses up the scripted outcomes first, then draws against the fill rate. With the script "no
// fill", "fill" and a rate of 0.8, the first request fails, the second fills, and the third fills
// if its draw is below 0.8. Any other word in the script counts as a fill.
AdOutcome AdNetwork::next_outcome() {
    const auto& outcomes = settings().outcomes;
    if (outcome_index_ < outcomes.size()) {
        const std::string& o = outcomes[outcome_index_++];
        if (o == "no fill") return AdOutcome::NoFill;
        if (o == "error") return AdOutcome::Error;
        return AdOutcome::Fill;
    }
    return random_.value() < settings().fill_rate ? AdOutcome::Fill : AdOutcome::NoFill;
}

void AdNetwork::finish_load(Slot& slot, bool interstitial, const LoadDone& done) {
    // The outcome is drawn when the request is made, so the scripted sequence of interstitial
    // outcomes is used up in request order. Banners only follow the fill rate.
    AdOutcome outcome = interstitial                             ? next_outcome()
                        : random_.value() < settings().fill_rate ? AdOutcome::Fill
                                                                 : AdOutcome::NoFill;
    if (interstitial) ++stats_.loads;
    // The slot is updated before `done` runs, so `done` may show the ad at once or, after a
    // failure, load the same placement again without being taken for a duplicate.
    platform_.post(settings().load_latency, [this, &slot, interstitial, outcome, done] {
        slot.loading = false;
        slot.ready = outcome == AdOutcome::Fill;
        if (interstitial) ++(slot.ready ? stats_.fills : stats_.failures);
        if (done) done(outcome, outcome_message(outcome));
    });
}

void AdNetwork::load(const std::string& placement, LoadDone done) {
    if (!initialised_ && !initialising_) {
        platform_.post(0, [done] {
            if (done) done(AdOutcome::Error, "the SDK is not initialised");
        });
        return;
    }
    Slot& slot = interstitials_[placement];  // std::map keeps references stable
    if (slot.ready || slot.loading) {
        // Already there or on its way: report the state it will have, without a second request.
        bool ready = slot.ready;
        if (ready)
            platform_.post(0, [done] {
                if (done) done(AdOutcome::Fill, outcome_message(AdOutcome::Fill));
            });
        return;
    }
    // Set here rather than in finish_load, so a second load during the wait for initialisation
    // finds the slot busy and does not queue another request.
    slot.loading = true;
    after_initialised([this, &slot, done] { finish_load(slot, true, done); });
}

// Looks the placement up with find, so asking about an unknown one answers false without creating
// a slot.
bool AdNetwork::ready(const std::string& placement) const {
    auto it = interstitials_.find(placement);
    return it != interstitials_.end() && it->second.ready;
}

bool AdNetwork::loading(const std::string& placement) const {
    auto it = interstitials_.find(placement);
    return it != interstitials_.end() && it->second.loading;
}

bool AdNetwork::show(const std::string& placement, AdShowCallbacks callbacks) {
    auto it = interstitials_.find(placement);
    if (it == interstitials_.end() || !it->second.ready || platform_.covered()) return false;
    // Held back as a network's frequency cap does: nothing shown and the ad kept for later.
    if (platform_.interstitial_capped()) {
        ++stats_.capped;
        return false;
    }
    auto closed = std::move(callbacks.closed);
    // Wraps the caller's callback so that the close is counted first, even when the caller gave
    // none.
    callbacks.closed = [this, closed] {
        ++stats_.closes;
        if (closed) closed();
    };
    if (!platform_.present(number_, std::move(callbacks))) return false;
    // The ad is used up only once it is on screen; a failed present leaves it ready for another
    // try.
    it->second.ready = false;
    ++stats_.shows;
    return true;
}

bool AdNetwork::held_back() const {
    return platform_.interstitial_capped();
}

void AdNetwork::load_banner(const std::string& placement, LoadDone done) {
    if (!initialised_ && !initialising_) {
        platform_.post(0, [done] {
            if (done) done(AdOutcome::Error, "the SDK is not initialised");
        });
        return;
    }
    // Unlike an interstitial, a banner that is already loaded may be requested again, and the new
    // outcome then replaces its ready state.
    Slot& slot = banners_[placement];
    if (slot.loading) return;
    slot.loading = true;
    after_initialised([this, &slot, done] { finish_load(slot, false, done); });
}

bool AdNetwork::banner_loaded(const std::string& placement) const {
    auto it = banners_.find(placement);
    return it != banners_.end() && it->second.ready;
}

// Showing does not use the banner up: its slot stays ready, so it can be hidden and shown again
// without a new load.
bool AdNetwork::show_banner(const std::string& placement, AdPosition position,
                            AdBannerCallbacks callbacks) {
    if (!banner_loaded(placement)) return false;
    if (!platform_.present_banner(number_, placement, position, std::move(callbacks))) return false;
    ++stats_.banner_shows;
    return true;
}

void AdNetwork::hide_banner(const std::string& placement) {
    platform_.hide_banner(number_, placement);
}

void AdNetwork::destroy_banner(const std::string& placement) {
    platform_.destroy_banner(number_, placement);
    // The slot stays (a load on its way holds it); the destroyed banner must be loaded again.
    auto it = banners_.find(placement);
    if (it != banners_.end()) it->second.ready = false;
}

}  // namespace recess

namespace recess {

Entity* AdNetwork::banner_view(const std::string& placement) const {
    return platform_.banner_view(number_, placement);
}

}  // namespace recess
