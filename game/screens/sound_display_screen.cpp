#include "game/screens/sound_display_screen.h"

#include <cmath>
#include <string>

#include "engine/core/schema.h"
#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/frame/audio_player.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UISoundDisplayScreen)

namespace {

std::string percent(float v) {
    return std::to_string(static_cast<int>(std::lround(v * 100))) + " %";
}

}  // namespace

void UISoundDisplayScreen::describe(Schema<UISoundDisplayScreen>& s) {
    s.field("music", &UISoundDisplayScreen::music)
        .field("sound", &UISoundDisplayScreen::sound)
        .field("musicValue", &UISoundDisplayScreen::musicValue)
        .field("soundValue", &UISoundDisplayScreen::soundValue)
        .op("Music", &UISoundDisplayScreen::Music)
        .op("Sound", &UISoundDisplayScreen::Sound)
        .op("Done", &UISoundDisplayScreen::Done);
}

void UISoundDisplayScreen::start() {
    show();
}

void UISoundDisplayScreen::Music(float volume) {
    set_volume_choice(world(), VolumeSlider::Music, volume);
    show();
}

void UISoundDisplayScreen::Sound(float volume) {
    set_volume_choice(world(), VolumeSlider::Sound, volume);
    show();
}

void UISoundDisplayScreen::Done() {
    world().remove(entity());
}

void UISoundDisplayScreen::show() {
    World& w = world();
    const float m = volume_choice(w, VolumeSlider::Music), s = volume_choice(w, VolumeSlider::Sound);
    if (UiSlider* slider = music.get()) slider->set_value(m);
    if (UiSlider* slider = sound.get()) slider->set_value(s);
    if (UiLabel* l = musicValue.get()) l->text = percent(m);
    if (UiLabel* l = soundValue.get()) l->text = percent(s);
}

void register_sound_display_screen_types() {
    register_type<UISoundDisplayScreen>();
}

}  // namespace recess
