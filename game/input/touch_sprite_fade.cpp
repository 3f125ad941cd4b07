/*
 * Holds a picture for Delay seconds, then lowers its opacity from 1 to 0 over fadeTime in a
 * coroutine that start launches.
 */
#include "game/input/touch_sprite_fade.h"

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/ui/ui_graphics.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UISpriteFade)

void UISpriteFade::describe(Schema<UISpriteFade>& s) {
    s.field("Delay", &UISpriteFade::Delay)
        .field("fadeTime", &UISpriteFade::fadeTime)
        .field("destroyAtFadeEnd", &UISpriteFade::destroyAtFadeEnd)
        .field("image", &UISpriteFade::image);
}

void UISpriteFade::start() {
    if (!image) image = entity().get<UiPicture>();
    start_routine("fade", fade());
}

Routine UISpriteFade::fade() {
    co_await seconds(Delay);
    float t = 1;
    for (;;) {
        // A fade time of zero or less ends the fade at once.
        t = fadeTime > 0 ? t - world().delta_time() / fadeTime : 0;
        // Caps the last step at exactly 0, which the test below needs to end the loop. With
        // fadeTime 2, a 0.1 s frame takes off 0.05.
        if (!(t > 0)) t = 0;
        if (UiPicture* p = image.get()) p->color = {1, 1, 1, t};
        if (t == 0) break;
        co_await next_frame();
    }
    if (destroyAtFadeEnd) world().remove(entity());
}

}  // namespace recess
