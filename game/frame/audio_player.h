#pragma once
// Sounds by name. Game code never handles clips: it asks the scene's AudioPlayer for a name,
// usually through the per-World access point GlobalAudioPlayer, which drops requests silently
// while no player exists or when the name is empty (an empty sound field means silence).
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/resource_refs.h"

namespace recess {

template <class T>
class Schema;
class AudioSource;

// One named sound of the list; several entries may share a name and all of them play.
struct AudioItem {
    std::string name;
    float volume = 1.0f;           // times the effect or music volume
    float MinTimeBetweenCall = 0;  // game seconds between two positional plays
    bool loop = false;
    std::vector<ResourceRef> clip;  // variants, one picked at random (music: the first)
    float lastTimePlayed = 0;       // game time of the last positional play
    int priority = 0;     // with every voice busy, a sound takes over one of no higher priority
    float duckMusic = 0;  // dB the music dips under this sound (heavy blows, knockdowns)
    int lastClip = -1;    // the variant played last: the next play picks another

    static void describe(Schema<AudioItem>& s);
};

class AudioPlayer : public Behaviour {
    RECESS_BEHAVIOUR(AudioPlayer, Behaviour)
  public:
    std::vector<AudioItem> AudioList;  // searched in order
    ComponentRef<AudioSource> source;  // looked up on this object at creation
    float musicVolume = 1.0f;          // replaced by GameSettings.MusicVolume at creation
    float sfxVolume = 1.0f;            // replaced by GameSettings.SFXVolume at creation
    // Every effect play varies a little (cosmetic random): pitch by up to ±pitchSpread and
    // loudness by up to ±volumeSpread dB, so no two blows sound alike.
    float pitchSpread = 0;
    float volumeSpread = 0;
    float duckRecovery = 0.4f;  // seconds the music takes to come back after a dip
    // Positional effects are at full loudness inside this distance of the ears; a side-on
    // camera stands about this far from the fight, so the fight itself is not turned down.
    float positionalMinDistance = 4.0f;

    static void describe(Schema<AudioPlayer>& s);
    void awake() override;
    void start() override;
    void update() override;

    // Flat, on this object's source; never throttled.
    void playSFX(const std::string& name);
    // On a new object at `worldPosition` under `parent` (null: the scene root), throttled by
    // MinTimeBetweenCall; it removes itself when its clip has played.
    void playSFXAtPosition(const std::string& name, Vec3 worldPosition, Entity* parent);
    // The same under the root of this player's own object.
    void playSFXAtPosition(const std::string& name, Vec3 worldPosition);
    // Looping, on a new object "Music" that lives until the scene ends.
    void playMusic(const std::string& name);

    // The music's dip now, in dB (0: none).
    float music_duck() const { return duck_db_; }

  private:
    int pick_clip(AudioItem& item);
    float random_pitch();
    float random_gain();
    void duck(float db);
    void apply_music_volume();

    std::vector<std::pair<EntityId, float>> music_;  // playing music objects and their volume
    float duck_db_ = 0;
};

// The most recently created audio player of the World; empty when none was created or when
// its object went with its scene.
struct GlobalAudioPlayer {
    ComponentRef<AudioPlayer> audioPlayer;

    void PlaySFX(const std::string& sfxName);
    void PlaySFXAtPosition(const std::string& sfxName, Vec3 position);
    void PlaySFXAtPosition(const std::string& sfxName, Vec3 position, Entity* parent);
    void PlayMusic(const std::string& musicName);  // an empty name is not refused
};

// Plays `sfx` at its own object, as that object's child, when first enabled.
class PlaySFXOnStart : public Behaviour {
    RECESS_BEHAVIOUR(PlaySFXOnStart, Behaviour)
  public:
    std::string sfx;

    static void describe(Schema<PlaySFXOnStart>& s);
    void on_enable() override;

  private:
    bool played_ = false;
};

// The sound on/off buttons of a settings screen. The choice goes to the scene's LevelInit
// (read by the next start-up of that instance only) and to SoundChoice; what plays goes on.
class Sound : public Behaviour {
    RECESS_BEHAVIOUR(Sound, Behaviour)
  public:
    EntityRef FarstScren;  // the scene's LevelInit; carried for the scene
    EntityRef On;          // turns sound on; shown while sound is off
    EntityRef Off;         // turns sound off; shown while sound is on

    static void describe(Schema<Sound>& s);
    void on_enable() override;

    void soundOff();
    void soundOn();
    void Audiotrue();

  private:
    bool first_enable_done_ = false;
};

// The toggle's last choice (Sound.Audio), and whether the game is silenced; kept for the run
// and, as "SoundOff", between launches.
struct SoundChoice {
    bool Audio = false;
    bool muted = false;
    bool restored = false;  // the launch's stored choice has been applied
};

// Applies the stored sound choice and volumes once per run (the first audio player of a launch
// calls it).
void restore_sound_choice(World& world);

// The settings' MUSIC and SOUND sliders: the music's and the effects' output groups, 0..1 on
// top of the game's own levels (GameSettings), full unless the player turned them down.
enum class VolumeSlider { Music, Sound };
float volume_choice(World& world, VolumeSlider s);
// Heard at once; with `keep`, also kept in the store for the next launches.
void set_volume_choice(World& world, VolumeSlider s, float volume, bool keep = true);

// The audio player's types, for register_frame_types().
void register_audio_player_types();

}  // namespace recess
