#pragma once
// What the local networks draw: the full-screen interstitial with its close button after a
// countdown, and the banner strip. Both are resource templates the platform spawns; these
// components sit on their roots and are filled in by the platform.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;
class UiPicture;

class AdInterstitialView : public Behaviour {
    RECESS_BEHAVIOUR(AdInterstitialView, Behaviour)
  public:
    float countdown = 3.0f;  // real seconds until the close button shows
    ComponentRef<UiLabel> title;
    ComponentRef<UiLabel> text;
    ComponentRef<UiLabel> action;     // the call-to-action button's label
    ComponentRef<UiLabel> tag;        // "Ad · <network>"
    ComponentRef<UiLabel> privacy;    // whether the ad was chosen with the player's consent
    ComponentRef<UiLabel> timer;      // "Close in 3"
    ComponentRef<UiPicture> panel;    // the ad's colour
    ComponentRef<UiPicture> picture;  // the ad's picture
    ComponentRef<UiLabel> glyph;      // drawn when the ad has no picture
    ComponentRef<UiPicture> band;     // the accent band
    EntityRef close_button;           // hidden until the countdown ends
    EntityRef action_button;          // drawn only when the ad's call-to-action can open
    static void describe(Schema<AdInterstitialView>& s);

    // Starts the countdown; the platform calls it once the view is filled in.
    void begin();
    void start() override;
    void update() override;
    void late_update() override;
    void Close();  // the close button
    void Click();  // the call-to-action button
    bool closable() const { return begun_ && remaining_ <= 0; }
    float remaining() const { return remaining_; }

  private:
    void refresh_timer();
    float remaining_ = 0;
    bool begun_ = false;
};

class AdBannerView : public Behaviour {
    RECESS_BEHAVIOUR(AdBannerView, Behaviour)
  public:
    ComponentRef<UiLabel> title;
    ComponentRef<UiLabel> text;
    ComponentRef<UiLabel> tag;
    ComponentRef<UiPicture> strip;
    ComponentRef<UiPicture> band;
    static void describe(Schema<AdBannerView>& s);

    void Click();  // the strip's button
};

}  // namespace recess
