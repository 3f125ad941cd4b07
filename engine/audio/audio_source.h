#pragma once
// A sound emitter on a scene object, and the ears (on the camera). The AudioService moves their
// voices with the objects every frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/core/behaviour.h"
#include "engine/core/resource_refs.h"

namespace recess {

template <class T>
class Schema;
class AudioService;

class AudioSource : public Behaviour {
    RECESS_BEHAVIOUR(AudioSource, Behaviour)
  public:
    ResourceRef clip;   // sound clip by name: "PunchHit1" is content/sounds/PunchHit1.ogg (or .wav)
    float volume = 1;   // 0..1; also scales the one-shots playing on this source
    float pitch = 1;    // playback speed
    bool loop = false;  // the clip of play() repeats; one-shots never do
    bool play_on_awake = true;  // play() each time the source is enabled
    float spatial_blend = 0;    // 0 flat .. 1 placed at the object
    float min_distance = 1;     // full loudness inside, falling as min/d beyond
    std::string group;          // output group ("Music", "SFX", ...); "" goes to Master
    int priority = 0;           // which sounds give way first when every voice is busy

    static void describe(Schema<AudioSource>& s);
    ~AudioSource() override;

    // Starts `clip` from the beginning, replacing what play() started before.
    void play();
    // Plays a clip once over whatever is playing, at volume * volume_scale and pitch *
    // pitch_scale.
    void play_one_shot(const ResourceRef& clip, float volume_scale = 1, float pitch_scale = 1);
    void play_one_shot(const std::string& clip_name, float volume_scale = 1,
                       float pitch_scale = 1) {
        play_one_shot(ResourceRef{clip_name}, volume_scale, pitch_scale);
    }
    void stop();                // everything this source plays, one-shots included
    bool is_playing() const;    // play()'s clip or any one-shot still sounds
    float clip_length() const;  // seconds of `clip`; 0 when it is empty or cannot be read
    // The mixer's voices of this source that still play, play()'s first.
    std::vector<VoiceHandle> voices() const;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

  private:
    friend class AudioService;
    struct OneShot {
        VoiceHandle voice;
        float scale = 1;
        float pitch = 1;
    };
    AudioService* service();
    VoiceSettings settings_now(Mixer& mixer) const;

    AudioService* attached_ = nullptr;  // cleared by the service if it goes first
    VoiceHandle main_;
    std::vector<OneShot> one_shots_;
};

// The point sounds are heard from, with its right hand giving the pan. The first active one
// counts; with none, the world origin listens facing +z.
class AudioListener : public Behaviour {
    RECESS_BEHAVIOUR(AudioListener, Behaviour)
  public:
    static void describe(Schema<AudioListener>& s);
    ~AudioListener() override;
    void on_enable() override;
    void on_destroy() override;

  private:
    friend class AudioService;
    AudioService* attached_ = nullptr;
};

// Makes the two components known to scene files and templates.
void register_audio_types();

}  // namespace recess
