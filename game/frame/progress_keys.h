#pragma once
// Every key the game keeps in the progress store (World::store()). Keys are exact,
// case-sensitive texts holding 32-bit integers; a key never written reads 0.
#include <string>

namespace recess::keys {

// Progress kept between launches.
inline constexpr const char* Best = "Best";      // spendable coin balance; may go below 0
inline constexpr const char* Best2 = "Best2";    // mirror of Best, changed together with it
inline constexpr const char* cash = "cash";      // coin total of the main coin labels
inline constexpr const char* Num = "Num";        // level reached, 1 and up
inline constexpr const char* Assist = "Assist";  // 1: the easier game is chosen (0 or absent: off)
// 1: the phone does not buzz when the fighter is struck (0 or absent: it does, where it can).
// Saves from before the strength choice hold only this; it is kept in step with "Vibration".
inline constexpr const char* VibrationOff = "VibrationOff";
// The buzz's strength: 1 off, 2 low, 3 high (0 or absent: as "VibrationOff" says).
inline constexpr const char* Vibration = "Vibration";
// Frames a second at most: 30, 60, -1 unlimited (0 or absent: the game's own rate).
inline constexpr const char* FrameCap = "FrameCap";
// The 3D scene's share of the screen in percent, 50..100 (0 or absent: 100).
inline constexpr const char* RenderScale = "RenderScale";
inline constexpr const char* ADS = "ADS";  // next ad network 1..4, 10 while cooling down
// Choices kept beside the touch layout and "Assist".
inline constexpr const char* SoundOff = "SoundOff";  // 1: the player turned the sound off
// How many percent the player turned the music and the effects down (0 or absent: full).
inline constexpr const char* MusicCut = "MusicCut";
inline constexpr const char* SoundCut = "SoundCut";
inline constexpr const char* Fighter = "Fighter";  // the picked fighter's index + 1 (0: none)
inline constexpr const char* HideNumbers = "HideNumbers";  // 1: no floating damage numbers

// Character N's lock overlay is gone for good (value N). There is no key for character 2.
inline constexpr const char* Alock1 = "Alock1";
inline constexpr const char* Alock3 = "Alock3";
inline constexpr const char* Alock4 = "Alock4";
inline constexpr const char* Alock5 = "Alock5";
inline constexpr const char* Alock6 = "Alock6";
inline constexpr const char* Alock7 = "Alock7";
inline constexpr const char* Alock8 = "Alock8";
inline std::string Alock(int n) {
    return "Alock" + std::to_string(n);
}

// Character bought: "Selected" holds 1 for character 1, "SelectedN" holds N. None for 2.
inline constexpr const char* Selected = "Selected";
inline constexpr const char* Selected3 = "Selected3";
inline constexpr const char* Selected4 = "Selected4";
inline constexpr const char* Selected5 = "Selected5";
inline constexpr const char* Selected6 = "Selected6";
inline constexpr const char* Selected7 = "Selected7";
inline constexpr const char* Selected8 = "Selected8";
inline std::string SelectedKey(int n) {
    return n == 1 ? "Selected" : "Selected" + std::to_string(n);
}

// The course game's blackboard, rewritten by its countdown every frame.
inline constexpr const char* redgreen = "redgreen";    // 0 not started, 1 green, 2 red
inline constexpr const char* redgreen2 = "redgreen2";  // signal colour: 1 green, 4 red
inline constexpr const char* redgreen3 = "redgreen3";  // doll: 1 green, 3 red (watching)
// Phase N of the schedule: 0, N once begun, 500 once its announcement played. N is 1..12.
inline std::string redgreenLight(int n) {
    return "redgreenLight" + std::to_string(n);
}
inline constexpr const char* Death = "Death";  // red phase now running, 500 after the player died
// Runner N (1..5): its elimination phase, 500 once dead.
inline std::string DeathN(int n) {
    return "Death" + std::to_string(n);
}
inline constexpr const char* Player = "Player";            // 3: shoot the player; 500: dead
inline constexpr const char* PlayerDeath = "PlayerDeath";  // 500 after the joystick-side death

// The value a course piece writes back once it has acted.
inline constexpr int kDone = 500;

}  // namespace recess::keys
