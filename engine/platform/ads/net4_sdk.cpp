/*
 * Adapts a listener-style ad SDK to the shared `AdNetwork`: calls go down to `network_`, and its
 * outcomes come back as this SDK's own error codes and listener methods. The usual order is
 * Initialize, Load, then Show for the same placement id. Load is accepted while initialisation is
 * still running, but Show needs it finished. Banners take a separate path with plain callbacks,
 * and `loaded_` and `shown_` remember which placement Hide and isShowing act on.
 */
#include "engine/platform/ads/net4_sdk.h"

#include "engine/core/entity.h"

namespace recess {

const char* error_name(Net4InitializationError e) {
    switch (e) {
        case Net4InitializationError::UNKNOWN:
            return "UNKNOWN";
        case Net4InitializationError::INTERNAL_ERROR:
            return "INTERNAL_ERROR";
        case Net4InitializationError::INVALID_ARGUMENT:
            return "INVALID_ARGUMENT";
        case Net4InitializationError::AD_BLOCKER_DETECTED:
            return "AD_BLOCKER_DETECTED";
    }
    // Reached only by a value outside the enumerators. With no `default` in the switch, compilers
    // can warn when a new enumerator has no case.
    return "UNKNOWN";
}

const char* error_name(Net4LoadError e) {
    switch (e) {
        case Net4LoadError::UNKNOWN:
            return "UNKNOWN";
        case Net4LoadError::INITIALIZE_FAILED:
            return "INITIALIZE_FAILED";
        case Net4LoadError::INTERNAL_ERROR:
            return "INTERNAL_ERROR";
        case Net4LoadError::INVALID_ARGUMENT:
            return "INVALID_ARGUMENT";
        case Net4LoadError::NO_FILL:
            return "NO_FILL";
        case Net4LoadError::TIMEOUT:
            return "TIMEOUT";
    }
    return "UNKNOWN";
}

const char* error_name(Net4ShowError e) {
    switch (e) {
        case Net4ShowError::UNKNOWN:
            return "UNKNOWN";
        case Net4ShowError::NOT_INITIALIZED:
            return "NOT_INITIALIZED";
        case Net4ShowError::NOT_READY:
            return "NOT_READY";
        case Net4ShowError::INVALID_ARGUMENT:
            return "INVALID_ARGUMENT";
        case Net4ShowError::ALREADY_SHOWING:
            return "ALREADY_SHOWING";
        case Net4ShowError::INTERNAL_ERROR:
            return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

AdPosition ad_position(Net4BannerPosition p) {
    switch (p) {
        case Net4BannerPosition::TOP_LEFT:
            return AdPosition::TopLeft;
        case Net4BannerPosition::TOP_CENTER:
            return AdPosition::TopCenter;
        case Net4BannerPosition::TOP_RIGHT:
            return AdPosition::TopRight;
        case Net4BannerPosition::BOTTOM_LEFT:
            return AdPosition::BottomLeft;
        case Net4BannerPosition::BOTTOM_CENTER:
            return AdPosition::BottomCenter;
        case Net4BannerPosition::BOTTOM_RIGHT:
            return AdPosition::BottomRight;
        case Net4BannerPosition::CENTER:
            return AdPosition::Center;
    }
    // A value outside the enumerators lands at the bottom centre.
    return AdPosition::BottomCenter;
}

void Net4Sdk::Initialize(const std::string& gameId, bool testMode,
                         Net4InitializationListener* listener) {
    test_mode_ = testMode;
    // Every failed initialisation reaches the listener as INVALID_ARGUMENT; only the message tells
    // one cause from another.
    network_.initialise(
        gameId,
        guarded(listener, [](Net4InitializationListener& l, bool ok, const std::string& message) {
            if (ok)
                l.OnInitializationComplete();
            else
                l.OnInitializationFailed(Net4InitializationError::INVALID_ARGUMENT, message);
        }));
}

void Net4Sdk::SetMetaData(const std::string& key, bool value) {
    // Other keys are ignored without a report.
    if (key == "gdpr.consent") network_.set_consent(value);
}

void Net4Sdk::Load(const std::string& placementId, Net4LoadListener* listener) {
    // Checked before the placement id, so an empty id loaded before Initialize reports
    // INITIALIZE_FAILED, not INVALID_ARGUMENT.
    if (!network_.initialised() && !network_.initialising()) {
        network_.later(guarded(listener, [placementId](Net4LoadListener& l) {
            l.OnAdsFailedToLoad(placementId, Net4LoadError::INITIALIZE_FAILED,
                                "the SDK is not initialised");
        }));
        return;
    }
    if (placementId.empty()) {
        network_.later(guarded(listener, [placementId](Net4LoadListener& l) {
            l.OnAdsFailedToLoad(placementId, Net4LoadError::INVALID_ARGUMENT, "no placement id");
        }));
        return;
    }
    // The id is captured by value because the outcome may arrive after the caller's string is
    // gone. NoFill keeps its own code; any other outcome but Fill becomes INTERNAL_ERROR.
    network_.load(placementId, guarded(listener, [placementId](Net4LoadListener& l, AdOutcome o,
                                                               const std::string& message) {
                      if (o == AdOutcome::Fill)
                          l.OnAdsAdLoaded(placementId);
                      else
                          l.OnAdsFailedToLoad(placementId,
                                              o == AdOutcome::NoFill
                                                  ? Net4LoadError::NO_FILL
                                                  : Net4LoadError::INTERNAL_ERROR,
                                              message);
                  }));
}

void Net4Sdk::Show(const std::string& placementId, Net4ShowListener* listener) {
    // The inner lambda copies the id and the code, but of `message` only the pointer, so pass
    // string literals or text that outlives the deferred call.
    auto fail = [&](Net4ShowError e, const char* message) {
        network_.later(guarded(listener, [placementId, e, message](Net4ShowListener& l) {
            l.OnAdsShowFailure(placementId, e, message);
        }));
    };
    if (!network_.initialised())
        return fail(Net4ShowError::NOT_INITIALIZED, "the SDK is not initialised");
    if (!network_.ready(placementId))
        return fail(Net4ShowError::NOT_READY, "no ad loaded for the placement");
    AdShowCallbacks cb;
    cb.shown =
        guarded(listener, [placementId](Net4ShowListener& l) { l.OnAdsShowStart(placementId); });
    cb.clicked =
        guarded(listener, [placementId](Net4ShowListener& l) { l.OnAdsShowClick(placementId); });
    // Closing the ad is always reported as COMPLETED, however it was closed.
    cb.closed = guarded(listener, [placementId](Net4ShowListener& l) {
        l.OnAdsShowComplete(placementId, Net4ShowCompletionState::COMPLETED);
    });
    // An ad can be ready and still be refused. A frequency cap is reported as NOT_READY, so a
    // listener can tell it from a missing ad only by the message; any other refusal counts as
    // ALREADY_SHOWING.
    if (!network_.show(placementId, std::move(cb))) {
        if (network_.held_back())
            fail(Net4ShowError::NOT_READY, "held back by the publisher's frequency cap");
        else
            fail(Net4ShowError::ALREADY_SHOWING, "another ad is on screen");
    }
}

void Net4Sdk::BannerApi::Load(const std::string& placementId, Net4BannerLoadOptions options) {
    // The callback holds `this`, so the BannerApi must outlive a pending load. `options` is copied
    // for the same wait.
    sdk_.network_.load_banner(
        placementId, [this, placementId, options](AdOutcome o, const std::string& message) {
            if (o == AdOutcome::Fill) {
                // Set before the callback runs, so a Hide called from inside it already finds this
                // placement. A failed load leaves the earlier name in place.
                loaded_ = placementId;
                if (options.loadCallback) options.loadCallback();
            } else if (options.errorCallback) {
                options.errorCallback(message);
            }
        });
}

void Net4Sdk::BannerApi::Show(const std::string& placementId, Net4BannerOptions options) {
    AdBannerCallbacks cb{options.showCallback, options.hideCallback, options.clickCallback};
    // `position_` is read here, at the time of showing. A refused show leaves `shown_` as it was.
    if (sdk_.network_.show_banner(placementId, ad_position(position_), std::move(cb)))
        shown_ = placementId;
}

bool Net4Sdk::BannerApi::isShowing() const {
    if (shown_.empty()) return false;
    Entity* view = sdk_.network_.banner_view(shown_);
    // `shown_` survives a Hide without destroy, so the name alone proves nothing; the view's
    // active flag decides.
    return view && view->active_self();
}

void Net4Sdk::BannerApi::Hide(bool destroy) {
    if (shown_.empty() && loaded_.empty()) return;
    // The shown banner goes before the loaded one: with "a" shown and "b" loaded since, Hide acts
    // on "a". A banner loaded but not yet shown can be hidden or destroyed too.
    std::string placement = shown_.empty() ? loaded_ : shown_;
    if (destroy) {
        sdk_.network_.destroy_banner(placement);
        loaded_.clear();
        shown_.clear();
    } else {
        sdk_.network_.hide_banner(placement);
    }
}

}  // namespace recess
