#pragma once
// The full-screen overlay that screen changes fade in through and scene loads fade out to.
#include <utility>

#include "engine/core/behaviour.h"
#include "engine/core/schema.h"

namespace recess {

class UiPicture;

enum class FADE { FadeIn = 0, FadeOut = 1 };

template <>
struct EnumInfo<FADE> {
    static constexpr std::pair<const char*, FADE> members[] = {{"FadeIn", FADE::FadeIn},
                                                               {"FadeOut", FADE::FadeOut}};
};

class UIFader : public Behaviour {
    RECESS_BEHAVIOUR(UIFader, Behaviour)
  public:
    ComponentRef<UiPicture> img;  // the overlay

    static void describe(Schema<UIFader>& s);

    // FadeIn: opaque to clear, then the overlay is switched off; FadeOut: clear to opaque, and
    // it stays on. Starts after `StartDelay` game seconds and returns at once. Fades are not
    // cancelled: one started while another runs goes alongside it, and each frame the one that
    // runs last sets the alpha.
    void Fade(FADE fadeDir, float fadeDuration, float StartDelay);

    // A change of screen within the menus: when the overlay is clear, the new screen comes up at
    // once under a light veil that clears over `fadeDuration`, so it never goes through black;
    // over an overlay that covers the screen (a scene just loaded) it is Fade(FadeIn, ...).
    void FadeInScreen(float fadeDuration, float StartDelay);
    bool covering() const;  // the overlay hides the picture (nearly opaque and on)

  private:
    Routine fade(float from, float to, bool enabled_at_end, float duration, float delay);
};

}  // namespace recess
