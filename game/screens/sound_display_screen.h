#pragma once
// The settings' SOUND & DISPLAY panel: the music's and the effects' volume sliders, heard at
// once and kept for the next launches, with the other choices of how the game sounds and shows.
#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;
class UiSlider;

class UISoundDisplayScreen : public Behaviour {
    RECESS_BEHAVIOUR(UISoundDisplayScreen, Behaviour)
  public:
    ComponentRef<UiSlider> music;
    ComponentRef<UiSlider> sound;
    ComponentRef<UiLabel> musicValue;  // "70 %"
    ComponentRef<UiLabel> soundValue;

    static void describe(Schema<UISoundDisplayScreen>& s);
    void start() override;

    // The sliders' change bindings.
    void Music(float volume);
    void Sound(float volume);
    void Done();

  private:
    void show();
};

void register_sound_display_screen_types();

}  // namespace recess
