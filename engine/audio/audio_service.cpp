/*
 * Turns sound names into cached clips and keeps the mixer's voices in step with the sources and
 * the listener. Names are compared by stem; one not yet in the cache goes to load(), which stores
 * the clip or the failure, and names queued ahead take the same path from the frame loop. At each
 * frame's end the listener is placed and the voices are refreshed; from the second frame on the
 * device is opened and waiting clips are decoded, and last the output is pumped. Sources and
 * listeners are held as raw pointers, so they must detach before they die.
 */
#include "engine/audio/audio_service.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"

namespace recess {

// The log callback keeps a reference to the World, which must outlive the output. sound_wanted_
// records the request alone and stays true when no device opens.
AudioService::AudioService(World& world, AudioOptions options)
    : world_(world),
      sound_wanted_(options.open_device || options.mix_offline),
      mix_offline_(options.mix_offline),
      dir_(options.sounds_dir.empty() ? world.content_dir() + "/sounds" : options.sounds_dir),
      output_(AudioOutputOptions{.open_device = options.open_device,
                                 .sample_rate = options.sample_rate,
                                 .mix_offline = options.mix_offline,
                                 .max_voices = options.max_voices,
                                 .open_later = options.open_after_first_frame,
                                 .info = [&world](const std::string& l) { world.log().info(l); }}) {
}

AudioService::~AudioService() {
    // Components can outlive the service; with the pointer cleared, their destructors and stop()
    // no longer reach into it.
    for (AudioSource* s : sources_) s->attached_ = nullptr;
    for (AudioListener* l : listeners_) l->attached_ = nullptr;
}

std::shared_ptr<const AudioClip> AudioService::clip(std::string_view name, const Entity* wanted_by,
                                                    std::string_view use) {
    // Looked up without building a string: sounds are asked for many times a second.
    auto it = clips_.find(sound_stem(name));
    // A hit can be null: the name failed earlier and is neither read nor logged again.
    if (it != clips_.end()) return it->second;
    std::string who;
    if (wanted_by) who = " for '" + wanted_by->name() + "' AudioSource " + std::string(use);
    return load(name, who);
}

// Each branch sets c or leaves it null with the reason in error. An audible clip is measured
// first: one of 1.5 s is decoded whole, while an Ogg clip of 3 s passes the 2 s limit and becomes
// a stream with only its first 0.25 s decoded here, 11025 frames at 44100 Hz.
std::shared_ptr<const AudioClip> AudioService::load(std::string_view name, const std::string& who) {
    const std::string_view stem = sound_stem(name);
    std::string error;
    std::shared_ptr<const AudioClip> c;
    std::string key(stem);
    // The name comes from content; it may only reach files inside the sounds folder.
    if (!Resources::safe_name(key))
        error = "'" + std::string(name) + "' is not a clip name (a path inside " + dir_ +
                ", without ..)";
    else if (std::string file = sound_file(dir_ + "/" + key); file.empty())
        error = dir_ + "/" + key + ".ogg: cannot be opened (nor " + key + ".wav)";
    else if (!audible())
        // A run nobody hears needs only how long each sound lasts.
        c = AudioClip::read(file, ClipDetail::length_only, error);
    else if (auto length = AudioClip::read(file, ClipDetail::length_only, error);
             length && length->length() > kStreamAboveSeconds) {
        // Kept at the file's own rate (the mixer plays any rate), so nothing is converted.
        if (auto stream = ClipStream::open(file, error)) {
            c = stream->clip();
            if (!stream->step(size_t(kStreamSliceSeconds * c->sample_rate), error)) c = nullptr;
            // A stream can be done already, as a WAV is read whole on opening; only unfinished
            // ones are left to decode_some().
            if (c && !stream->done()) streams_.push_back(std::move(stream));
        }
    } else if (length) {
        c = AudioClip::read(file, ClipDetail::samples, error);
    }
    if (!c) world_.log().error("sound clip '" + std::string(name) + "'" + who + ": " + error);
    // A clip played before its turn leaves the queue here.
    std::erase_if(soon_, [&](const Soon& s) { return sound_stem(s.name) == stem; });
    clips_.emplace(std::move(key), c);  // a failure is remembered too: one line per name
    return c;
}

void AudioService::decode_soon(std::string_view name, const Entity* wanted_by,
                               std::string_view use) {
    if (!audible() || name.empty() || has_clip(name)) return;
    // Compared by stem, so "Hit" and "Hit.ogg" make one request.
    for (const Soon& s : soon_)
        if (sound_stem(s.name) == sound_stem(name)) return;
    Soon s{std::string(name), "", 0};
    // The object's name is copied now, since the object may be gone when the clip's turn comes.
    if (wanted_by) s.who = " for '" + wanted_by->name() + "' AudioSource " + std::string(use);
    soon_.push_back(std::move(s));
    soon_sorted_ = false;
}

// A slice of every long clip that is decoding, then the clips asked for ahead, shortest first,
// while the frame's share lasts.
void AudioService::decode_some() {
    std::string error;
    // A failed step also marks the stream done, with the undecoded rest left silent, so it is
    // logged once and dropped. The clip itself lives on in clips_.
    std::erase_if(streams_, [&](const std::unique_ptr<ClipStream>& s) {
        if (!s->step(size_t(kStreamSliceSeconds * s->clip()->sample_rate), error))
            world_.log().error("sound clip: " + error);
        return s->done();
    });
    if (soon_.empty()) return;
    if (!soon_sorted_) {
        // The file's size stands for the clip's length: the short clicks of a tap come first.
        for (Soon& s : soon_) {
            std::error_code ec;
            const std::string file = sound_file(dir_ + "/" + std::string(sound_stem(s.name)));
            s.bytes = file.empty() ? 0 : std::filesystem::file_size(file, ec);
            if (ec) s.bytes = 0;
        }
        // Largest first, because clips are taken from the back: sizes 900, 40 and 300 become 900,
        // 300, 40, and 40 is decoded first. A missing file counts as 0 and so fails early.
        std::stable_sort(soon_.begin(), soon_.end(),
                         [](const Soon& a, const Soon& b) { return a.bytes > b.bytes; });
        soon_sorted_ = true;
    }
    using Clock = std::chrono::steady_clock;
    // The 2 ms start after the stream slices and are checked only between clips, so one slow
    // decode can overrun them.
    const auto until = Clock::now() + std::chrono::microseconds(2000);
    do {
        // Moved out first: load() erases matching entries from soon_ while still using the name it
        // was given.
        Soon next = std::move(soon_.back());
        soon_.pop_back();
        if (!has_clip(next.name)) load(next.name, next.who);
    } while (!soon_.empty() && Clock::now() < until);
}

void AudioService::start_offline_mix() {
    if (audible()) return;
    mix_offline_ = true;
    sound_wanted_ = true;
    output_.start_offline_mix();
    // Clips read silently have no samples, so the cache is emptied. Remembered failures go too and
    // are tried once more.
    clips_.clear();
    streams_.clear();
}

bool AudioService::has_clip(std::string_view name) const {
    return clips_.find(sound_stem(name)) != clips_.end();
}

int AudioService::group(const std::string& name) {
    return with_mixer([&](Mixer& m) { return name.empty() ? Mixer::kMaster : m.group(name); });
}

void AudioService::set_group_volume(const std::string& name, float volume) {
    with_mixer([&](Mixer& m) {
        m.set_group_volume(name.empty() ? Mixer::kMaster : m.group(name), volume);
    });
}

float AudioService::group_volume(const std::string& name) {
    return with_mixer([&](Mixer& m) {
        int g = name.empty() ? Mixer::kMaster : m.find_group(name);
        return g < 0 ? 1.f : m.group_volume(g);
    });
}

void AudioService::attach(AudioSource& s) {
    // attached_ and the list change together, so a source is listed once however often it
    // attaches.
    if (s.attached_ == this) return;
    s.attached_ = this;
    sources_.push_back(&s);
}

void AudioService::detach(AudioSource& s) {
    if (s.attached_ != this) return;
    s.attached_ = nullptr;
    std::erase(sources_, &s);
}

void AudioService::attach(AudioListener& l) {
    if (l.attached_ == this) return;
    l.attached_ = this;
    listeners_.push_back(&l);
}

void AudioService::detach(AudioListener& l) {
    if (l.attached_ != this) return;
    l.attached_ = nullptr;
    std::erase(listeners_, &l);
}

// Runs with the mixer locked. Handles of ended voices are dropped first, and a source with nothing
// playing costs no more than that.
void AudioService::refresh(Mixer& m, AudioSource& s) {
    if (!m.playing(s.main_)) s.main_ = {};
    std::erase_if(s.one_shots_, [&](const AudioSource::OneShot& o) { return !m.playing(o.voice); });
    if (!s.main_.valid() && s.one_shots_.empty()) return;
    VoiceSettings now = s.settings_now(m);
    // Copied field by field because settings_now() leaves the clip unset; assigning the whole
    // struct would take the clip from a playing voice.
    auto apply = [&](VoiceSettings& v, float volume, float pitch, bool loop) {
        v.volume = volume;
        v.pitch = pitch;
        v.loop = loop;
        v.spatial_blend = now.spatial_blend;
        v.min_distance = now.min_distance;
        v.position = now.position;
        v.group = now.group;
        v.priority = now.priority;
    };
    if (VoiceSettings* v = m.voice(s.main_)) apply(*v, now.volume, now.pitch, now.loop);
    for (auto& o : s.one_shots_)
        if (VoiceSettings* v = m.voice(o.voice))
            apply(*v, now.volume * o.scale, now.pitch * o.pitch, false);
}

void AudioService::on_frame_end(World& world) {
    Vec3 ears{}, right{1, 0, 0};
    for (AudioListener* l : listeners_)
        if (l->is_active_and_enabled()) {
            ears = l->entity().position();
            right = l->entity().right();
            break;
        }
    // One lock covers the listener and every source, so the device thread cannot mix a
    // half-updated scene.
    output_.with_mixer([&](Mixer& m) {
        m.set_listener(ears, right);
        for (AudioSource* s : sources_) refresh(m, *s);
    });
    // The first frame's picture is drawn after its end: the device is opened and clips decoded
    // from the next frame on, so the first screen waits for neither.
    if (frames_ended_++ > 0) {
        output_.open_device();
        if (audible()) decode_some();
    }
    // Sound runs on real time: a paused game still finishes its clicks.
    output_.pump(world.clock().real_delta_time);
}

}  // namespace recess
