#include "game/screens/ui_fader.h"

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UIFader)

void UIFader::describe(Schema<UIFader>& s) {
    s.field("img", &UIFader::img);
}

void UIFader::Fade(FADE fadeDir, float fadeDuration, float StartDelay) {
    if (!img) return;
    // On a game that stands still a fade could only hold the overlay where it is, over the
    // screen the player needs (the pause screen, an ad's): skip it and leave the screen clear.
    if (world().time_scale() == 0) {
        if (fadeDir == FADE::FadeIn)
            if (UiPicture* p = img.get()) {
                p->color.a = 0;
                p->set_enabled(false);
            }
        return;
    }
    switch (fadeDir) {
        case FADE::FadeIn:
            // Covered from the call: the screen that was just shown must not flash up at full
            // brightness for the delay and then drop to black.
            if (UiPicture* p = img.get()) {
                p->set_enabled(true);
                p->color.a = 1;
            }
            start_routine("fade", fade(1, 0, false, fadeDuration, StartDelay));
            break;
        case FADE::FadeOut:
            start_routine("fade", fade(0, 1, true, fadeDuration, StartDelay));
            break;
    }
}

namespace {
constexpr float kCovering = 0.99f;  // an overlay this opaque hides the picture
constexpr float kVeil = 0.45f;      // how dark a change of screen in the menus starts
}  // namespace

bool UIFader::covering() const {
    const UiPicture* p = img.get();
    return p && p->enabled() && p->color.a >= kCovering;
}

void UIFader::FadeInScreen(float fadeDuration, float StartDelay) {
    UiPicture* p = img.get();
    if (!p || covering() || world().time_scale() == 0) {
        Fade(FADE::FadeIn, fadeDuration, StartDelay);
        return;
    }
    p->set_enabled(true);
    p->color.a = kVeil;
    start_routine("fade", fade(kVeil, 0, false, fadeDuration, 0));
}

Routine UIFader::fade(float from, float to, bool enabled_at_end, float duration, float delay) {
    co_await seconds(delay);
    UiPicture* p = img.get();
    if (!p) co_return;
    Color c = p->color;
    p->set_enabled(true);
    c.a = from;
    p->color = c;
    for (float t = 0; t < 1;) {
        c.a = from + (to - from) * t;
        p->color = c;
        co_await next_frame();
        // The overlay goes with its scene; this routine may outlive it by a frame.
        if (!(p = img.get())) co_return;
        // Game time: a paused game holds the fade where it is.
        t = duration > 0 ? t + world().delta_time() / duration : 1;
    }
    c.a = to;
    p->color = c;
    p->set_enabled(enabled_at_end);
}

}  // namespace recess
