/*
 * Turns the numbers that the course clock leaves in the store into lights and sounds. Each frame
 * update() compares the twelve signal keys with their own numbers, gives the signals that match
 * and raises a flag for each in the world's CourseSignalFlags. Timer reads those flags and
 * overwrites the keys with its done value, so a signal stops matching once it has been given.
 */
#include "game/course/red_light_green_light.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/schema_codecs.h"
#include "engine/store/progress_store.h"
#include "game/course/course_flags.h"
#include "game/frame/progress_keys.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(RedLightGreenLight)

void RedLightGreenLight::describe(Schema<RedLightGreenLight>& s) {
    s.field("RedLight", &RedLightGreenLight::RedLight)
        .field("GreenLight", &RedLightGreenLight::GreenLight)
        .field("Red", &RedLightGreenLight::Red)
        .field("Green", &RedLightGreenLight::Green)
        .field("GreenLarge", &RedLightGreenLight::GreenLarge)
        .op("red", &RedLightGreenLight::red)
        .op("green", &RedLightGreenLight::green)
        .op("greenlarge", &RedLightGreenLight::greenlarge);
}

void RedLightGreenLight::start() {
    // The flags belong to the world, not to this object. One still raised from before would make
    // Timer mark its signal done before it had been given.
    course_signal_flags(world()).playAudio.fill(false);
    show(false);
}

void RedLightGreenLight::update() {
    const ProgressStore& store = world().store();
    CourseSignalFlags& flags = course_signal_flags(world());
    for (int n = 1; n <= 12; ++n) {
        if (store.get(keys::redgreenLight(n)) != n) continue;
        // The long green must be caught before the parity test, since 11 is odd and would
        // otherwise play the ordinary green.
        if (n == 11) {
            greenlarge();
        } else if (n % 2 == 1) {
            green();
        } else {
            red();
            if (n == 12)
                if (AudioSource* large = GreenLarge.get()) large->stop();
        }
        flags.playAudio[n - 1] = true;
        log().info("course: signal " + std::to_string(n) +
                   (n == 11 ? " long green"
                    : n % 2 ? " green"
                            : " red"));
    }
}

void RedLightGreenLight::red() {
    show(true);
    if (!Red.empty()) own_source().play_one_shot(Red);
}

void RedLightGreenLight::green() {
    show(false);
    if (!Green.empty()) own_source().play_one_shot(Green);
}

void RedLightGreenLight::greenlarge() {
    show(false);
    if (AudioSource* large = GreenLarge.get()) large->play();
}

void RedLightGreenLight::show(bool red_on) {
    if (Entity* r = RedLight.get()) r->set_active(red_on);
    if (Entity* g = GreenLight.get()) g->set_active(!red_on);
}

// The object's own source when the scene gives it one; else one made with the other effects.
AudioSource& RedLightGreenLight::own_source() {
    // GreenLarge is passed over so that the one-shots stay off the source that signal 12 stops.
    for (AudioSource* source : entity().get_all<AudioSource>())
        if (source != GreenLarge.get()) return *source;
    auto& source = entity().add<AudioSource>();
    source.play_on_awake = false;
    source.group = "SFX";
    return source;
}

}  // namespace recess
