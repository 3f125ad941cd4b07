#pragma once
// Every screen name the game's code shows or hides; each must match a UI_Name in the scene's
// UIManager. Compared exactly.
namespace recess::screens {

inline constexpr const char* FarstScren = "FarstScren";  // a level's first screen
inline constexpr const char* HUD = "HUD";                // in-game health bars and level label
inline constexpr const char* Shop = "Shop";
inline constexpr const char* SETTINGS = "SETTINGS";
inline constexpr const char* ShopCaractersFeatures = "ShopCaractersFeatures";
inline constexpr const char* Win = "Win";
inline constexpr const char* GameOver = "GameOver";
inline constexpr const char* LevelComplete = "LevelComplete";
// Shown and hidden by the UI manager itself, with the screens that ask for touch controls.
inline constexpr const char* TouchScreenControls = "TouchScreenControls";

// Screens of the shipped UI that no rule names: the pause screen and the level list.
inline constexpr const char* Pause = "Pause";
inline constexpr const char* Levels = "Levels";
inline constexpr const char* all[] = {FarstScren,
                                      HUD,
                                      Shop,
                                      SETTINGS,
                                      ShopCaractersFeatures,
                                      Win,
                                      GameOver,
                                      LevelComplete,
                                      TouchScreenControls,
                                      Pause,
                                      Levels};

}  // namespace recess::screens
