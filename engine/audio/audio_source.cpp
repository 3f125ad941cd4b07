/*
 * Lets scene objects play sounds by asking the World's AudioService for clips and its mixer for
 * voices. A source attaches to the service on first need, then keeps one handle for play() and a
 * list for its one-shots; the service rereads the source's fields each frame to update those
 * voices. Clips are fetched before the mixer is locked, and voices are started, stopped and
 * queried inside with_mixer(). Disabling a source silences it, and destroying a component detaches
 * it.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_service.h"
#include "engine/core/schema_codecs.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(AudioSource)
RECESS_DEFINE_BEHAVIOUR(AudioListener)

void AudioSource::describe(Schema<AudioSource>& s) {
    s.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake)
        .field("spatial_blend", &AudioSource::spatial_blend)
        .field("min_distance", &AudioSource::min_distance)
        .field("group", &AudioSource::group)
        .field("priority", &AudioSource::priority);
    s.op("play", &AudioSource::play).op("stop", &AudioSource::stop);
}

void AudioListener::describe(Schema<AudioListener>&) {}

void register_audio_types() {
    register_type<AudioSource>();
    register_type<AudioListener>();
}

// ---------------------------------------------------------------- AudioSource

AudioSource::~AudioSource() {
    // Covers a source deleted while still attached; after on_destroy() the pointer is null and
    // nothing is left to do.
    if (attached_) {
        attached_->with_mixer([&](Mixer& m) {
            m.stop(main_);
            for (auto& o : one_shots_) m.stop(o.voice);
        });
        attached_->detach(*this);
    }
}

// Null when the World has no AudioService. The lookup is repeated on the next call, so a source
// enabled before the service was added still finds it when played.
AudioService* AudioSource::service() {
    if (attached_) return attached_;
    AudioService* s = world().service<AudioService>();
    if (s) s->attach(*this);
    return s;
}

// Needs the mixer locked, as it may look up the group by name. The clip is left unset for the
// caller to fill in.
VoiceSettings AudioSource::settings_now(Mixer& m) const {
    VoiceSettings v;
    v.volume = volume;
    v.pitch = pitch;
    v.loop = loop;
    v.spatial_blend = spatial_blend;
    v.min_distance = min_distance;
    v.position = entity().position();
    v.group = group.empty() ? Mixer::kMaster : m.group(group);
    v.priority = priority;
    return v;
}

void AudioSource::play() {
    if (!enabled() || !entity().active_in_hierarchy()) return;
    AudioService* s = service();
    if (!s) return;
    // Fetched outside the lock: a first request may read and decode a file, and the device thread
    // would have to wait for it.
    auto c = clip.empty() ? nullptr : s->clip(clip.name, &entity(), "field 'clip'");
    s->with_mixer([&](Mixer& m) {
        // The old voice stops even when the new clip is empty or unreadable, so the source falls
        // silent.
        m.stop(main_);
        main_ = {};
        if (!c) return;
        VoiceSettings v = settings_now(m);
        v.clip = c;
        main_ = m.play(std::move(v));
    });
}

void AudioSource::play_one_shot(const ResourceRef& what, float volume_scale, float pitch_scale) {
    if (what.empty() || !enabled() || !entity().active_in_hierarchy()) return;
    AudioService* s = service();
    if (!s) return;
    auto c = s->clip(what.name, &entity(), "one-shot");
    if (!c) return;
    s->with_mixer([&](Mixer& m) {
        VoiceSettings v = settings_now(m);
        v.clip = c;
        v.loop = false;
        v.volume = volume * volume_scale;
        v.pitch = pitch * pitch_scale;
        VoiceHandle h = m.play(std::move(v));
        // No voice was given, so there is nothing to track.
        if (!h.valid()) return;
        // Ended one-shots leave the list here too, so a source fired every frame stays small.
        std::erase_if(one_shots_, [&](const OneShot& o) { return !m.playing(o.voice); });
        // The scales are kept so each refresh can apply them to the source's current fields: a
        // scale of 0.5 on volume 0.8 plays at 0.4, and at 0.2 once the volume drops to 0.4.
        one_shots_.push_back({h, volume_scale, pitch_scale});
    });
}

void AudioSource::stop() {
    if (!attached_) return;
    attached_->with_mixer([&](Mixer& m) {
        m.stop(main_);
        for (auto& o : one_shots_) m.stop(o.voice);
    });
    main_ = {};
    one_shots_.clear();
}

bool AudioSource::is_playing() const {
    if (!attached_) return false;
    return attached_->with_mixer([&](Mixer& m) {
        // The mixer is asked because a voice may have ended since the last refresh, leaving its
        // handle behind.
        if (m.playing(main_)) return true;
        for (auto& o : one_shots_)
            if (m.playing(o.voice)) return true;
        return false;
    });
}

std::vector<VoiceHandle> AudioSource::voices() const {
    std::vector<VoiceHandle> out;
    if (!attached_) return out;
    attached_->with_mixer([&](Mixer& m) {
        if (m.playing(main_)) out.push_back(main_);
        for (auto& o : one_shots_)
            if (m.playing(o.voice)) out.push_back(o.voice);
    });
    return out;
}

float AudioSource::clip_length() const {
    if (clip.empty()) return 0;
    // Being const, this cannot attach the source through service(), so it only looks the service
    // up. The first call for a clip may read its file.
    AudioService* s = attached_ ? attached_ : world().service<AudioService>();
    auto c = s ? s->clip(clip.name, &entity(), "field 'clip'") : nullptr;
    return c ? c->length() : 0.f;
}

void AudioSource::on_enable() {
    service();
    if (play_on_awake && !clip.empty()) play();
}

void AudioSource::on_disable() {
    stop();
}

void AudioSource::on_destroy() {
    // Must come before detach(): stop() does nothing once attached_ is null, and the voices would
    // play on.
    stop();
    if (attached_) attached_->detach(*this);
}

// ---------------------------------------------------------------- AudioListener

AudioListener::~AudioListener() {
    if (attached_) attached_->detach(*this);
}

// A disabled listener stays attached and is passed over at frame end. If the World has no service
// yet, the next try is the next enable.
void AudioListener::on_enable() {
    if (!attached_)
        if (AudioService* s = world().service<AudioService>()) s->attach(*this);
}

void AudioListener::on_destroy() {
    if (attached_) attached_->detach(*this);
}

}  // namespace recess
