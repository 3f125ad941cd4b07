/*
 * Runs a settings panel for volumes, vibration, frame-rate cap and render scale. Each control's
 * handler passes the new value to a setter outside this class and then calls show(), which reads
 * all the choices back and redraws every slider, label and button. The panel keeps no copy of the
 * choices, so what it shows is what the getters report. Controls that are not wired up are
 * skipped.
 */
#include "game/menus/sound_display_screen.h"

#include <cmath>
#include <string>

#include "engine/core/schema.h"
#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/frame/audio_player.h"
#include "game/frame/device_choices.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UISoundDisplayScreen)

namespace {

std::string percent(float v) {
    // Rounds to the nearest whole number instead of cutting off, so 0.696 reads "70 %".
    return std::to_string(static_cast<int>(std::lround(v * 100))) + " %";
}

// The render scale's slider runs over 50..100 %.
float scale_of(float along) {
    // A slider at 0.5 gives a scale of 0.75. along_of() is the exact inverse, and the two must be
    // changed together, or the knob would jump when show() puts it back.
    return 0.5f + 0.5f * along;
}
float along_of(float scale) {
    return (scale - 0.5f) / 0.5f;
}

}  // namespace

void UISoundDisplayScreen::describe(Schema<UISoundDisplayScreen>& s) {
    s.field("music", &UISoundDisplayScreen::music)
        .field("sound", &UISoundDisplayScreen::sound)
        .field("musicValue", &UISoundDisplayScreen::musicValue)
        .field("soundValue", &UISoundDisplayScreen::soundValue)
        .field("vibration", &UISoundDisplayScreen::vibration)
        .field("frameRate", &UISoundDisplayScreen::frameRate)
        .field("renderScale", &UISoundDisplayScreen::renderScale)
        .field("renderScaleValue", &UISoundDisplayScreen::renderScaleValue)
        .field("chosenColor", &UISoundDisplayScreen::chosenColor)
        .field("otherColor", &UISoundDisplayScreen::otherColor)
        .op("Music", &UISoundDisplayScreen::Music)
        .op("Sound", &UISoundDisplayScreen::Sound)
        .op("Vibration", &UISoundDisplayScreen::Vibration)
        .op("FrameRate", &UISoundDisplayScreen::FrameRate)
        .op("RenderScale", &UISoundDisplayScreen::RenderScale)
        .op("Done", &UISoundDisplayScreen::Done);
}

void UISoundDisplayScreen::start() {
    // Puts the stored choices on the controls before the player touches any of them.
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

void UISoundDisplayScreen::Vibration(int level) {
    // The range is checked before the cast, so a number outside the enum never reaches the setter.
    // A bad level is logged and the earlier choice stays.
    if (level < static_cast<int>(VibrationLevel::Off) ||
        level > static_cast<int>(VibrationLevel::High)) {
        log().error("sound and display: no vibration level " + std::to_string(level));
        return;
    }
    set_vibration_level(world(), static_cast<VibrationLevel>(level));
    show();
}

void UISoundDisplayScreen::FrameRate(int fps) {
    // Not checked here: show() lights the third button for a cap it doesn't know.
    set_frame_cap(world(), fps);
    show();
}

void UISoundDisplayScreen::RenderScale(float along) {
    // The slider reports 0..1 along its length, not the scale itself, so it is converted first.
    set_render_scale(world(), scale_of(along));
    show();
}

void UISoundDisplayScreen::Done() {
    world().remove(entity());
}

void UISoundDisplayScreen::show() {
    World& w = world();
    const float m = volume_choice(w, VolumeSlider::Music),
                s = volume_choice(w, VolumeSlider::Sound);
    if (UiSlider* slider = music.get()) slider->set_value(m);
    if (UiSlider* slider = sound.get()) slider->set_value(s);
    if (UiLabel* l = musicValue.get()) l->text = percent(m);
    if (UiLabel* l = soundValue.get()) l->text = percent(s);
    const float scale = render_scale(w);
    if (UiSlider* slider = renderScale.get()) slider->set_value(along_of(scale));
    if (UiLabel* l = renderScaleValue.get()) l->text = percent(scale);
    // The button of each choice in force is lit; no choice yet reads as 60.
    auto light = [this](const std::vector<EntityRef>& buttons, size_t chosen) {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (Entity* b = buttons[i].get())
                if (auto* p = b->get<UiPicture>())
                    p->color = i == chosen ? chosenColor : otherColor;
    };
    // Levels start at 1 and buttons at 0: low, level 2, lights index 1. An index that matches no
    // button leaves them all in otherColor.
    light(vibration, static_cast<size_t>(vibration_level(w)) - 1);
    const int cap = frame_cap(w);
    // A cap of 30 gives index 0, 60 or 0 gives index 1, and another value, such as 120, gives
    // index 2.
    light(frameRate, cap == 30 ? 0 : cap == 60 || cap == 0 ? 1 : 2);
}

void register_sound_display_screen_types() {
    register_type<UISoundDisplayScreen>();
}

}  // namespace recess
