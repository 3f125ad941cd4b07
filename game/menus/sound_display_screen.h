#pragma once
// The settings' SOUND & DISPLAY panel: the music's and the effects' volume sliders, how strongly
// the device buzzes on blows taken, a frame-rate cap and the render scale. Each choice is heard
// or seen at once and kept in the progress store for the next launches.
#include <vector>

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
    std::vector<EntityRef> vibration;    // the OFF, LOW and HIGH buttons
    std::vector<EntityRef> frameRate;    // the 30, 60 and UNLIMITED buttons
    ComponentRef<UiSlider> renderScale;  // 0 at 50 %, 1 at 100 %
    ComponentRef<UiLabel> renderScaleValue;
    Color chosenColor{0.22f, 0.76f, 0.45f, 1};  // the button of the choice in force
    Color otherColor{0.36f, 0.42f, 0.54f, 1};

    static void describe(Schema<UISoundDisplayScreen>& s);
    void start() override;

    // The sliders' change bindings and the buttons' operations.
    void Music(float volume);
    void Sound(float volume);
    void Vibration(int level);  // 1 off, 2 low, 3 high
    void FrameRate(int fps);    // 30, 60, or anything else for unlimited
    void RenderScale(float along);
    void Done();

  private:
    void show();
};

void register_sound_display_screen_types();

}  // namespace recess
