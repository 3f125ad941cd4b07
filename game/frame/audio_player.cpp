#include "game/frame/audio_player.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/core/schema_codecs.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui_rect.h"
#include "game/frame/game_settings.h"
#include "game/frame/progress_keys.h"
#include "game/level/level_init.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(AudioPlayer)
RECESS_DEFINE_BEHAVIOUR(PlaySFXOnStart)
RECESS_DEFINE_BEHAVIOUR(Sound)

namespace {
const char* const kNoSfx = "no sfx found with name: ";
}  // namespace

void AudioItem::describe(Schema<AudioItem>& s) {
    s.field("name", &AudioItem::name)
        .field("volume", &AudioItem::volume)
        .field("MinTimeBetweenCall", &AudioItem::MinTimeBetweenCall)
        .field("loop", &AudioItem::loop)
        .field("clip", &AudioItem::clip)
        .field("lastTimePlayed", &AudioItem::lastTimePlayed)
        .field("priority", &AudioItem::priority)
        .field("duckMusic", &AudioItem::duckMusic);
}

void AudioPlayer::describe(Schema<AudioPlayer>& s) {
    s.field("AudioList", &AudioPlayer::AudioList)
        .field("source", &AudioPlayer::source)
        .field("musicVolume", &AudioPlayer::musicVolume)
        .field("sfxVolume", &AudioPlayer::sfxVolume)
        .field("pitchSpread", &AudioPlayer::pitchSpread)
        .field("volumeSpread", &AudioPlayer::volumeSpread)
        .field("duckRecovery", &AudioPlayer::duckRecovery)
        .field("positionalMinDistance", &AudioPlayer::positionalMinDistance);
    s.op("playSFX", &AudioPlayer::playSFX).op("playMusic", &AudioPlayer::playMusic);
}

void AudioPlayer::awake() {
    restore_sound_choice(world());
    world().global<GlobalAudioPlayer>().audioPlayer = this;
    source = entity().get<AudioSource>();
    if (auto settings = load_game_settings(world())) {
        musicVolume = settings->MusicVolume;
        sfxVolume = settings->SFXVolume;
    }
}

// With sound on, every clip of the list is decoded in the frames after the first screen is
// shown, the short ones first, so that neither the first screen nor an effect's first play in
// the fight waits for it; silent runs read them when first played.
void AudioPlayer::start() {
    AudioService* audio = world().service<AudioService>();
    if (!audio || !audio->audible()) return;
    for (const AudioItem& item : AudioList)
        for (const ResourceRef& c : item.clip)
            if (!c.name.empty()) audio->decode_soon(c.name, &entity(), "field 'AudioList'");
}

int AudioPlayer::pick_clip(AudioItem& item) {
    // Which variant sounds is cosmetic: it must not shift the gameplay random stream. The one
    // heard last is left out, so a run of steps never plays one file twice in a row.
    const int n = static_cast<int>(item.clip.size());
    int pick = 0;
    if (n > 1 && item.lastClip >= 0 && item.lastClip < n) {
        pick = world().cosmetic_random().range_int(0, n - 1);
        if (pick >= item.lastClip) ++pick;
    } else {
        pick = world().cosmetic_random().range_int(0, n);
    }
    item.lastClip = pick;
    return pick;
}

float AudioPlayer::random_pitch() {
    if (!(pitchSpread > 0)) return 1;
    return 1 + world().cosmetic_random().range(-pitchSpread, pitchSpread);
}

float AudioPlayer::random_gain() {
    if (!(volumeSpread > 0)) return 1;
    return std::pow(10.f, world().cosmetic_random().range(-volumeSpread, volumeSpread) / 20.f);
}

// A heavy blow dips the music at once; it comes back on its own over duckRecovery.
void AudioPlayer::duck(float db) {
    if (db > duck_db_) {
        duck_db_ = std::min(db, 12.f);
        apply_music_volume();
    }
}

void AudioPlayer::apply_music_volume() {
    const float gain = std::pow(10.f, -duck_db_ / 20.f);
    std::erase_if(music_, [&](const std::pair<EntityId, float>& m) {
        Entity* e = world().get(m.first);
        AudioSource* src = e ? e->get<AudioSource>() : nullptr;
        if (!src) return true;
        src->volume = m.second * gain;
        return false;
    });
}

void AudioPlayer::update() {
    if (duck_db_ <= 0) return;
    // Real time, like the sound itself: a slowed or paused game does not hold the dip.
    const float step =
        duckRecovery > 0.01f ? 12.f * world().clock().real_delta_time / duckRecovery : 12.f;
    duck_db_ = std::max(0.f, duck_db_ - std::max(step, 0.f));
    apply_music_volume();
}

void AudioPlayer::playSFX(const std::string& name) {
    bool found = false;
    for (AudioItem& item : AudioList) {
        if (item.name != name) continue;
        found = true;
        if (item.clip.empty()) continue;  // nothing to play
        AudioSource* src = source.get();
        if (!src) {
            log().error("no audio source found on gameObject '" + entity().name() + "'.");
            return;
        }
        // The source's level first: the new play's first block is heard at its own volume.
        src->volume = item.volume * sfxVolume;
        src->loop = item.loop;
        const int pick = pick_clip(item);
        const float pitch = random_pitch();
        src->play_one_shot(item.clip[pick], random_gain(), pitch);
        if (item.duckMusic > 0) duck(item.duckMusic);
    }
    if (!found) log().info(kNoSfx + name);
}

void AudioPlayer::playSFXAtPosition(const std::string& name, Vec3 worldPosition) {
    playSFXAtPosition(name, worldPosition, &entity().root());
}

void AudioPlayer::playSFXAtPosition(const std::string& name, Vec3 worldPosition, Entity* parent) {
    bool found = false;
    // By index: creating objects below may run hooks that read the list.
    for (size_t i = 0; i < AudioList.size(); ++i) {
        AudioItem& item = AudioList[i];
        if (item.name != name) continue;
        found = true;
        double now = world().time();
        // A throttled entry ends the whole request, later entries of the name included.
        if (now - item.lastTimePlayed < item.MinTimeBetweenCall) return;
        item.lastTimePlayed = static_cast<float>(now);
        // Without a clip there is nothing to hear, and an object made for it would never go.
        if (item.clip.empty()) continue;
        const ResourceRef chosen = item.clip[pick_clip(item)];
        const float volume = item.volume * sfxVolume;
        const float pitch = random_pitch();
        const float gain = random_gain();
        const int priority = item.priority;
        if (item.duckMusic > 0) duck(item.duckMusic);
        const bool loop = item.loop;
        const std::string group = source ? source->group : std::string();

        Entity& obj = world().create(name, parent);
        obj.set_position(worldPosition);
        auto& src = obj.add<AudioSource>();
        src.clip = chosen;
        src.spatial_blend = 1;
        src.min_distance = positionalMinDistance;
        src.volume = volume * gain;
        src.pitch = pitch;
        src.priority = priority;
        src.group = group;
        src.loop = loop;
        src.play_on_awake = false;
        EntityId id = obj.id();
        world().activate_new(obj);
        Entity* live = world().get(id);
        if (!live) continue;
        src.play();
        if (!loop) {
            // A clip that cannot be read has length 0: the object goes at the end of this frame.
            float length = src.clip_length() / pitch;
            world().remove(*live, length);
        }
    }
    if (!found) log().info(kNoSfx + name);
}

void AudioPlayer::playMusic(const std::string& name) {
    Entity& obj = world().create("Music");
    auto& src = obj.add<AudioSource>();
    src.play_on_awake = false;
    src.group = "Music";
    EntityId id = obj.id();
    world().activate_new(obj);
    if (!world().get(id)) return;
    for (size_t i = 0; i < AudioList.size(); ++i) {
        const AudioItem& item = AudioList[i];
        if (item.name != name || item.clip.empty()) continue;
        src.clip = item.clip.front();
        src.loop = true;
        src.volume = item.volume * musicVolume;
        music_.emplace_back(id, src.volume);
        src.volume *= std::pow(10.f, -duck_db_ / 20.f);
        src.play();
    }
}

// ---------------------------------------------------------------- GlobalAudioPlayer

void GlobalAudioPlayer::PlaySFX(const std::string& sfxName) {
    if (AudioPlayer* p = audioPlayer.get(); p && !sfxName.empty()) p->playSFX(sfxName);
}

void GlobalAudioPlayer::PlaySFXAtPosition(const std::string& sfxName, Vec3 position) {
    if (AudioPlayer* p = audioPlayer.get(); p && !sfxName.empty())
        p->playSFXAtPosition(sfxName, position);
}

void GlobalAudioPlayer::PlaySFXAtPosition(const std::string& sfxName, Vec3 position,
                                          Entity* parent) {
    if (AudioPlayer* p = audioPlayer.get(); p && !sfxName.empty())
        p->playSFXAtPosition(sfxName, position, parent);
}

void GlobalAudioPlayer::PlayMusic(const std::string& musicName) {
    if (AudioPlayer* p = audioPlayer.get()) p->playMusic(musicName);
}

// ---------------------------------------------------------------- PlaySFXOnStart

void PlaySFXOnStart::describe(Schema<PlaySFXOnStart>& s) {
    s.field("sfx", &PlaySFXOnStart::sfx);
}

void PlaySFXOnStart::on_enable() {
    if (played_) return;
    played_ = true;
    world().global<GlobalAudioPlayer>().PlaySFXAtPosition(sfx, entity().position(), &entity());
}

// ---------------------------------------------------------------- Sound

namespace {
// The scene's first active LevelInit: whether the level's start-up makes an audio player.
void tell_level_init(World& world, bool on) {
    LevelInit* found = nullptr;
    world.each_entity([&](Entity& e) {
        if (found || !e.live() || !e.active_in_hierarchy()) return;
        for (LevelInit* l : e.get_all<LevelInit>())
            if (l->is_active_and_enabled()) {
                found = l;
                return;
            }
    });
    if (!found) return;
    if (on)
        found->On();
    else
        found->Off();
}

void show(EntityRef& ref, bool on) {
    if (Entity* e = ref.get()) e->set_active(on);
}
}  // namespace

void Sound::describe(Schema<Sound>& s) {
    s.field("FarstScren", &Sound::FarstScren).field("On", &Sound::On).field("Off", &Sound::Off);
    s.op("soundOff", &Sound::soundOff)
        .op("soundOn", &Sound::soundOn)
        .op("Audiotrue", &Sound::Audiotrue);
}

void Sound::on_enable() {
    if (first_enable_done_) return;
    first_enable_done_ = true;
    Entity* on = On.get();
    Entity* off = Off.get();
    if (on && off) {
        on->set_position(off->position());
        // On a screen the rectangle places a button, not the transform.
        UiRect* to = on->get<UiRect>();
        UiRect* from = off->get<UiRect>();
        if (to && from && &to->type() == &from->type())
            copy_fields(from->type(), to, from, Remap{});
    }
    // The choice holds for the run and the next launch: the button shown undoes it.
    restore_sound_choice(world());
    const bool muted = world().global<SoundChoice>().muted;
    show(On, muted);
    show(Off, !muted);
}

namespace {

// Silence is the whole output, music and effects alike, and it outlives the scene.
void apply_muted(World& world, bool muted) {
    world.global<SoundChoice>().muted = muted;
    if (auto* audio = world.service<AudioService>())
        audio->set_group_volume("Master", muted ? 0 : 1);
}

void set_muted(World& world, bool muted) {
    apply_muted(world, muted);
    world.store().set(keys::SoundOff, muted ? 1 : 0);
}

}  // namespace

void restore_sound_choice(World& world) {
    SoundChoice& choice = world.global<SoundChoice>();
    if (choice.restored) return;
    choice.restored = true;
    if (world.store().get(keys::SoundOff) == 1) apply_muted(world, true);
    // Only what the player turned down: the groups are otherwise the mixer's own business.
    for (VolumeSlider s : {VolumeSlider::Music, VolumeSlider::Sound})
        if (volume_choice(world, s) < 1)
            set_volume_choice(world, s, volume_choice(world, s), false);
}

namespace {

const char* cut_key(VolumeSlider s) {
    return s == VolumeSlider::Music ? keys::MusicCut : keys::SoundCut;
}

}  // namespace

float volume_choice(World& world, VolumeSlider s) {
    const int cut = std::clamp(world.store().get(cut_key(s)), 0, 100);
    return static_cast<float>(100 - cut) / 100.0f;
}

void set_volume_choice(World& world, VolumeSlider s, float volume, bool keep) {
    // Whole percents, so what the store holds is what the slider shows after the next launch.
    const int percent = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 100));
    if (keep) world.store().set(cut_key(s), 100 - percent);
    if (auto* audio = world.service<AudioService>())
        audio->set_group_volume(s == VolumeSlider::Music ? "Music" : "SFX",
                                static_cast<float>(percent) / 100.0f);
}

void Sound::soundOff() {
    tell_level_init(world(), false);
    show(On, true);
    show(Off, false);
    world().global<SoundChoice>().Audio = false;
    set_muted(world(), true);
}

void Sound::soundOn() {
    tell_level_init(world(), true);
    show(Off, true);
    show(On, false);
    world().global<SoundChoice>().Audio = true;
    set_muted(world(), false);
}

void Sound::Audiotrue() {
    world().global<SoundChoice>().Audio = true;
}

void register_audio_player_types() {
    register_type<AudioPlayer>();
    register_type<PlaySFXOnStart>();
    register_type<Sound>();
}

}  // namespace recess
