#pragma once
// Fades a picture out after a pause, then (by default) removes its object: the life of one
// icon of the input icon strip.
#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;
class UiPicture;

class UISpriteFade : public Behaviour {
    RECESS_BEHAVIOUR(UISpriteFade, Behaviour)
  public:
    float Delay = 0.5f;     // seconds at full strength
    float fadeTime = 2.0f;  // seconds from opaque to clear
    bool destroyAtFadeEnd = true;
    ComponentRef<UiPicture> image;  // the picture on its own object when not set

    static void describe(Schema<UISpriteFade>& s);
    void start() override;

  private:
    Routine fade();
};

}  // namespace recess
