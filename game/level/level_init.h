#pragma once
// The start-up every playable scene carries: applies the settings, spawns the shared services
// the scene asks for and lacks, schedules the level music and opens the first screen. It runs
// in awake, so it is done before any component of the scene takes its first-frame step.
#include <memory>
#include <string>

#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;
struct GameSettings;
struct TypeInfo;

class LevelInit : public Behaviour {
    RECESS_BEHAVIOUR(LevelInit, Behaviour)
  public:
    EntityRef Audioplay;  // the scene's sound toggle; carried for the scene
    std::string LevelMusic = "Music";
    std::string showMenuAtStart1;  // screen opened at start-up; "" opens none
    bool playMusic = true;
    bool createInputManager = false;
    bool createUI = false;
    bool createAudioPlayer = false;  // also gates the level music
    bool createGameCamera = false;
    bool LevelName = false;                        // carried for the scene
    EntityRef audioplayer;                         // the audio player this start-up spawned, if any
    std::shared_ptr<const GameSettings> settings;  // loaded by the start-up; null when missing

    static void describe(Schema<LevelInit>& s);
    void awake() override;
    void start() override;

    void createAudio();
    void PlayMusic();
    void ShowMenuAtStart();
    void Off() { createAudioPlayer = false; }
    void On() { createAudioPlayer = true; }
    void changer() { showMenuAtStart1 = "FarstScren"; }

  private:
    bool menu_waits_for_ui_ = false;
};

// The first enabled component of the given type (or a type derived from it) on an active object
// anywhere in the loaded scenes, including objects of the scene being loaded whose awake has not
// run yet. Null when there is none.
Behaviour* find_active_component(World& world, const TypeInfo& type);
template <class T>
T* find_active(World& world) {
    return static_cast<T*>(find_active_component(world, T::static_type()));
}

}  // namespace recess
