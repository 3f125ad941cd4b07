#pragma once
// The player's choices of how the device buzzes and how hard the game drives it, kept in the
// progress store: the strength of the buzz on blows taken and knockdowns (phones, pads that
// rumble), a frame-rate cap and the share of the screen's pixels the 3D scene is drawn at.
namespace recess {

class World;

enum class VibrationLevel { Off = 1, Low = 2, High = 3 };

// "Vibration" in the store; a save from before it holds only "VibrationOff" (1: off), which
// reads as OFF, any other as HIGH, the strength the buzz always had.
VibrationLevel vibration_level(World& world);
void set_vibration_level(World& world, VibrationLevel level);
// How strong a buzz is at the level, 0 (none) to 1.
float vibration_strength(VibrationLevel level);

// Frames a second the window shows at most: 30, 60 or 0 for unlimited ("FrameCap": 30, 60,
// -1 for unlimited; 0 or absent: the game's own rate from GameSettings).
int frame_cap(World& world);  // 0 when the player chose none
void set_frame_cap(World& world, int fps);

// The 3D scene's share of the screen's width and height, 0.5 to 1 ("RenderScale" in percent;
// 0 or absent: 1). The menus and the HUD stay at the screen's full sharpness.
float render_scale(World& world);
void set_render_scale(World& world, float scale);

// Hands the frame cap and the render scale to the window (the World's target frame rate and
// the renderer's scene scale); each level's start-up calls it after the game's own settings.
void apply_device_choices(World& world);

}  // namespace recess
