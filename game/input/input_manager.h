#pragma once
// Turns keys, joypad buttons and the touch controls into two events every interested component
// hears: a direction (x, y and a double-tap flag) and an action (a name and a button state).
// The events and the defend flag belong to the World, so subscribers need no reference to the
// manager and outlive any one scene's manager.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/resource_refs.h"
#include "engine/input/key.h"

namespace recess {

template <class T>
class Schema;
struct InputState;

enum class INPUTTYPE : int { KEYBOARD = 0, JOYPAD = 5, TOUCHSCREEN = 10 };
// Only PRESS and RELEASE are ever raised.
enum class BUTTONSTATE : int { PRESS = 0, RELEASE = 5, HOLD = 10 };

template <>
struct EnumInfo<INPUTTYPE> {
    static constexpr std::pair<const char*, INPUTTYPE> members[] = {
        {"KEYBOARD", INPUTTYPE::KEYBOARD},
        {"JOYPAD", INPUTTYPE::JOYPAD},
        {"TOUCHSCREEN", INPUTTYPE::TOUCHSCREEN},
    };
};

template <>
struct EnumInfo<BUTTONSTATE> {
    static constexpr std::pair<const char*, BUTTONSTATE> members[] = {
        {"PRESS", BUTTONSTATE::PRESS},
        {"RELEASE", BUTTONSTATE::RELEASE},
        {"HOLD", BUTTONSTATE::HOLD},
    };
};

// One binding row: the action raised when `key` is used.
struct InputControl {
    std::string Action;
    INPUTTYPE inputType = INPUTTYPE::KEYBOARD;  // the source the row belongs to; not consulted
    Key key = Key::None;

    static void describe(Schema<InputControl>& s);
};

// x -1 left .. +1 right, y -1 down .. +1 up; then whether this frame's press was a double tap.
using DirectionInputEvent = Event<Vec2, bool>;
using ActionInputEvent = Event<const std::string&, BUTTONSTATE>;

// Action names the game raises and reacts to.
namespace actions {
inline constexpr const char* Punch = "Punch";
inline constexpr const char* Kick = "Kick";
inline constexpr const char* Jump = "Jump";
inline constexpr const char* Defend = "Defend";
inline constexpr const char* Run = "Run";
inline constexpr const char* Left = "Left";
inline constexpr const char* Right = "Right";
inline constexpr const char* Up = "Up";
inline constexpr const char* Down = "Down";
}  // namespace actions

// Set while a course clock runs in the scene. The light's keys outlive the race in the store,
// so the red-light rule asks for a running clock as well: a light left red by an earlier race
// shoots nobody in a later level.
struct CourseClock {
    bool running = false;
};
// Set while a menu or a panel is up over the game: the keys' and the pad's directions steer the
// menu then, and the fighter behind it stands still.
struct MenuOpen {
    bool open = false;
};

// A course clock runs and its light is red with the doll watching.
bool course_red_light(World& world);
// How long a push on red is forgiven, for every device alike.
inline constexpr float kRedLightGrace = 2.1f;

class InputManager : public Behaviour {
    RECESS_BEHAVIOUR(InputManager, Behaviour)
  public:
    INPUTTYPE inputType = INPUTTYPE::TOUCHSCREEN;  // set to TOUCHSCREEN when it starts
    std::vector<InputControl> keyBoardControls;
    std::vector<InputControl> joypadControls;
    float doubleTapSpeed = 0.3f;  // seconds between two presses of one action
    float lastInputTime = 0;      // game time of the last key press seen by the double-tap test
    std::string lastInputAction;
    ResourceRef Shot;  // played when a key or the pad moved the fighter on red
    // With the hold-to-repeat assist, a held punch or kick presses again this often: the pace
    // of a good player's mashing, which queues each next step of a combo in time.
    float holdRepeatInterval = 0.15f;

    static void describe(Schema<InputManager>& s);

    // Shared by every manager of the World.
    static DirectionInputEvent& onDirectionInputEvent(World& world);
    static ActionInputEvent& onInputEvent(World& world);
    static bool& defendKeyDown(World& world);

    void start() override;
    void update() override;

    // From the on-screen buttons and joystick.
    void OnTouchScreenInputEvent(const std::string& action, BUTTONSTATE buttonState);
    void OnTouchScreenJoystickEvent(Vec2 dir);  // raised at unit length
    // Raises the direction event unchanged.
    static void DirectionEvent(World& world, Vec2 dir, bool doubleTapActive);
    // True when `action` was also the last press, less than doubleTapSpeed ago; remembers it.
    bool DetectDoubleTap(const std::string& action);
    // The red-light check for the keys and the pad, scheduled by name: the on-screen stick's
    // rule, so no device is a way round it.
    void RedLightCheck();

  private:
    void follow_last_device(const InputState& in);
    void keyboard_poll(const InputState& in);
    void joypad_poll(const InputState& in);
    void drive(Vec2 dir, bool doubleTapActive);
    void follow_bindings();
    void repeat_held(const InputState* in);  // null: no devices, the touch buttons only

    Vec2 driving_{};
    // The scene's rows, which stand while the player has bound nothing.
    std::vector<InputControl> content_keys_, content_pads_;
    int bindings_seen_ = -1;
    // Punch and kick: held on the touch buttons, and when the held one presses again (< 0: not
    // held).
    bool touch_held_[2] = {false, false};
    double next_repeat_[2] = {-1, -1};  // the last direction raised from the keys or the pad
};

}  // namespace recess
