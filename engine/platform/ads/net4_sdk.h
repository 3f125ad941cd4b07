/*
 * Declares an SDK that answers through listeners passed to each call, next to a nested banner
 * object that answers through std::function callbacks. The game calls Initialize first, then Load,
 * and Show once the load listener hears of success. Both parts work on the one AdNetwork given to
 * the constructor, which is held by reference and must outlive the SDK.
 */
#pragma once
// Network 4's SDK: a game id and a test-mode switch at start-up, listeners for start-up, loads
// and shows per placement, metadata such as the consent answer, and one banner with a position.
#include <functional>
#include <string>
#include <utility>

#include "engine/platform/ads/ad_listener.h"
#include "engine/platform/ads/ad_network.h"

namespace recess {

// Only declared here; the specialisation further down supplies the names for the banner positions.
template <class E>
struct EnumInfo;

enum class Net4InitializationError {
    UNKNOWN,
    INTERNAL_ERROR,
    INVALID_ARGUMENT,
    AD_BLOCKER_DETECTED
};
// Load reports INITIALIZE_FAILED or INVALID_ARGUMENT for a request it refuses itself, and NO_FILL
// or INTERNAL_ERROR for one the network could not fill.
enum class Net4LoadError {
    UNKNOWN,
    INITIALIZE_FAILED,
    INTERNAL_ERROR,
    INVALID_ARGUMENT,
    NO_FILL,
    TIMEOUT
};
// Show picks the first that applies: NOT_INITIALIZED, then NOT_READY, then ALREADY_SHOWING.
enum class Net4ShowError {
    UNKNOWN,
    NOT_INITIALIZED,
    NOT_READY,
    INVALID_ARGUMENT,
    ALREADY_SHOWING,
    INTERNAL_ERROR
};
enum class Net4ShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };
enum class Net4BannerPosition {
    TOP_LEFT,
    TOP_CENTER,
    TOP_RIGHT,
    BOTTOM_LEFT,
    BOTTOM_CENTER,
    BOTTOM_RIGHT,
    CENTER
};

const char* error_name(Net4InitializationError e);
const char* error_name(Net4LoadError e);
const char* error_name(Net4ShowError e);
AdPosition ad_position(Net4BannerPosition p);

template <>
struct EnumInfo<Net4BannerPosition> {
    // Pairs each enumerator with its spelling. A new position needs a row here and a case in
    // ad_position.
    static constexpr std::pair<const char*, Net4BannerPosition> members[] = {
        {"TOP_LEFT", Net4BannerPosition::TOP_LEFT},
        {"TOP_CENTER", Net4BannerPosition::TOP_CENTER},
        {"TOP_RIGHT", Net4BannerPosition::TOP_RIGHT},
        {"BOTTOM_LEFT", Net4BannerPosition::BOTTOM_LEFT},
        {"BOTTOM_CENTER", Net4BannerPosition::BOTTOM_CENTER},
        {"BOTTOM_RIGHT", Net4BannerPosition::BOTTOM_RIGHT},
        {"CENTER", Net4BannerPosition::CENTER}};
};

// The listener interfaces inherit AdListener virtually, so one class can implement all three and
// still have a single AdListener base.
class Net4InitializationListener : public virtual AdListener {
  public:
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(Net4InitializationError error,
                                        const std::string& message) = 0;
};

// Each Load leads to one of these two calls, with the placement id telling parallel loads apart.
class Net4LoadListener : public virtual AdListener {
  public:
    virtual void OnAdsAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdsFailedToLoad(const std::string& placementId, Net4LoadError error,
                                   const std::string& message) = 0;
};

class Net4ShowListener : public virtual AdListener {
  public:
    // Comes instead of the start call when Show is refused, not after it.
    virtual void OnAdsShowFailure(const std::string& placementId, Net4ShowError error,
                                  const std::string& message) = 0;
    virtual void OnAdsShowStart(const std::string& placementId) = 0;
    virtual void OnAdsShowClick(const std::string& placementId) = 0;
    virtual void OnAdsShowComplete(const std::string& placementId,
                                   Net4ShowCompletionState state) = 0;
};

// Either callback may be left empty; each is tested before it is called.
struct Net4BannerLoadOptions {
    std::function<void()> loadCallback;
    std::function<void(const std::string& message)> errorCallback;
};

struct Net4BannerOptions {
    std::function<void()> clickCallback;
    std::function<void()> hideCallback;
    std::function<void()> showCallback;
};

class Net4Sdk {
  public:
    // Banner receives *this while the SDK is still being built, which works because BannerApi's
    // constructor only stores the reference.
    explicit Net4Sdk(AdNetwork& network) : network_(network), Banner(*this) {}

    void Initialize(const std::string& gameId, bool testMode, Net4InitializationListener* listener);
    bool isInitialized() const { return network_.initialised(); }
    bool testMode() const { return test_mode_; }
    // Metadata the game passes on; "gdpr.consent" carries the player's consent answer.
    void SetMetaData(const std::string& key, bool value);

    void Load(const std::string& placementId, Net4LoadListener* listener);
    void Show(const std::string& placementId, Net4ShowListener* listener);

    // The one banner: a position for the next show, a load and a show per placement, a hide.
    class BannerApi {
      public:
        explicit BannerApi(Net4Sdk& sdk) : sdk_(sdk) {}
        // Takes effect at the next Show; a banner already on screen is not moved by this call.
        void SetPosition(Net4BannerPosition position) { position_ = position; }
        Net4BannerPosition position() const { return position_; }
        void Load(const std::string& placementId, Net4BannerLoadOptions options);
        void Show(const std::string& placementId, Net4BannerOptions options);
        // With destroy false the placement is remembered; with true both remembered placements are
        // cleared.
        void Hide(bool destroy = false);
        bool isLoaded() const { return !loaded_.empty(); }
        bool isShowing() const;  // on screen now

      private:
        Net4Sdk& sdk_;
        Net4BannerPosition position_ = Net4BannerPosition::BOTTOM_CENTER;
        std::string loaded_;  // placement of the loaded banner
        // Placement of the last successful Show; it stays set after a plain Hide, so it does not
        // mean the banner is visible.
        std::string shown_;
    };

    AdNetwork& network() { return network_; }

  private:
    AdNetwork& network_;
    bool test_mode_ = false;

  public:
    // Public so that callers write Banner.Load and Banner.Show. It refers back to this object, so
    // a copied SDK would have a Banner still tied to the original.
    BannerApi Banner;
};

}  // namespace recess
