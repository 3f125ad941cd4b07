/*
 * Defines the engine's input enums and their links to text. The RECESS_KEYS list is expanded
 * several times with different macros: into the Key enum, into the name and value pairs of
 * EnumInfo<Key>, and into the name array in key.cpp, so a key's number and name cannot drift
 * apart. The names of axes, touch phases and devices are written by hand instead, and must be kept
 * in step with their enums.
 */
#pragma once
// Key codes: keyboard keys by position, the mouse buttons and the game controller's buttons,
// so one binding table can name any of them ("Left", "Space", "Mouse Left", "Pad A").
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace recess {

// Declared without a body, so using it with an enum that has no specialisation fails to compile.
template <class E>
struct EnumInfo;

// KEY(enumerator, name in content files)
// clang-format off
#define RECESS_KEYS(KEY)                                                                  \
    KEY(None, "None")                                                                     \
    KEY(A, "A") KEY(B, "B") KEY(C, "C") KEY(D, "D") KEY(E, "E") KEY(F, "F") KEY(G, "G")   \
    KEY(H, "H") KEY(I, "I") KEY(J, "J") KEY(K, "K") KEY(L, "L") KEY(M, "M") KEY(N, "N")   \
    KEY(O, "O") KEY(P, "P") KEY(Q, "Q") KEY(R, "R") KEY(S, "S") KEY(T, "T") KEY(U, "U")   \
    KEY(V, "V") KEY(W, "W") KEY(X, "X") KEY(Y, "Y") KEY(Z, "Z")                           \
    KEY(Num0, "0") KEY(Num1, "1") KEY(Num2, "2") KEY(Num3, "3") KEY(Num4, "4")            \
    KEY(Num5, "5") KEY(Num6, "6") KEY(Num7, "7") KEY(Num8, "8") KEY(Num9, "9")            \
    KEY(F1, "F1") KEY(F2, "F2") KEY(F3, "F3") KEY(F4, "F4") KEY(F5, "F5") KEY(F6, "F6")   \
    KEY(F7, "F7") KEY(F8, "F8") KEY(F9, "F9") KEY(F10, "F10") KEY(F11, "F11")             \
    KEY(F12, "F12")                                                                       \
    KEY(Space, "Space") KEY(Return, "Return") KEY(Escape, "Escape") KEY(Tab, "Tab")       \
    KEY(Backspace, "Backspace")                                                           \
    KEY(Left, "Left") KEY(Right, "Right") KEY(Up, "Up") KEY(Down, "Down")                 \
    KEY(LeftShift, "Left Shift") KEY(RightShift, "Right Shift")                           \
    KEY(LeftCtrl, "Left Ctrl") KEY(RightCtrl, "Right Ctrl")                               \
    KEY(LeftAlt, "Left Alt") KEY(RightAlt, "Right Alt")                                   \
    KEY(Insert, "Insert") KEY(Delete, "Delete") KEY(Home, "Home") KEY(End, "End")         \
    KEY(PageUp, "Page Up") KEY(PageDown, "Page Down")                                     \
    KEY(Minus, "Minus") KEY(Equals, "Equals")                                             \
    KEY(LeftBracket, "Left Bracket") KEY(RightBracket, "Right Bracket")                   \
    KEY(Backslash, "Backslash") KEY(Semicolon, "Semicolon") KEY(Quote, "Quote")           \
    KEY(Backquote, "Backquote") KEY(Comma, "Comma") KEY(Period, "Period")                 \
    KEY(Slash, "Slash")                                                                   \
    KEY(Keypad0, "Keypad 0") KEY(Keypad1, "Keypad 1") KEY(Keypad2, "Keypad 2")            \
    KEY(Keypad3, "Keypad 3") KEY(Keypad4, "Keypad 4") KEY(Keypad5, "Keypad 5")            \
    KEY(Keypad6, "Keypad 6") KEY(Keypad7, "Keypad 7") KEY(Keypad8, "Keypad 8")            \
    KEY(Keypad9, "Keypad 9") KEY(KeypadEnter, "Keypad Enter")                             \
    KEY(KeypadPlus, "Keypad Plus") KEY(KeypadMinus, "Keypad Minus")                       \
    KEY(MouseLeft, "Mouse Left") KEY(MouseRight, "Mouse Right")                           \
    KEY(MouseMiddle, "Mouse Middle")                                                      \
    KEY(PadA, "Pad A") KEY(PadB, "Pad B") KEY(PadX, "Pad X") KEY(PadY, "Pad Y")           \
    KEY(PadBack, "Pad Back") KEY(PadGuide, "Pad Guide") KEY(PadStart, "Pad Start")        \
    KEY(PadLeftStick, "Pad Left Stick") KEY(PadRightStick, "Pad Right Stick")             \
    KEY(PadLeftShoulder, "Pad Left Shoulder") KEY(PadRightShoulder, "Pad Right Shoulder") \
    KEY(PadUp, "Pad Up") KEY(PadDown, "Pad Down") KEY(PadLeft, "Pad Left")                \
    KEY(PadRight, "Pad Right")
// clang-format on

enum class Key : uint16_t {
// Enumerators count up from None = 0 in list order, so A is 1, Z is 26 and Num0 is 27. Other code
// does arithmetic on the runs A to Z, Num1 to Num9, F1 to F12, Keypad1 to Keypad9, and PadA to
// PadRight, so a new key must not be put inside one of them.
#define RECESS_KEY_ENUM(e, n) e,
    RECESS_KEYS(RECESS_KEY_ENUM)
#undef RECESS_KEY_ENUM
        Count
};

// Includes None. A bitset of this size can be indexed directly by a key's value.
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// A range test: it holds only while the three mouse keys stay next to each other in RECESS_KEYS.
constexpr bool is_mouse_key(Key k) {
    return k >= Key::MouseLeft && k <= Key::MouseMiddle;
}
// PadA must stay the first and PadRight the last of the pad buttons in the list. The analogue axes
// are not keys and have their own enum.
constexpr bool is_pad_key(Key k) {
    return k >= Key::PadA && k <= Key::PadRight;
}

// The result points to a string literal, so it never needs freeing. Key::Count and anything above
// it give "?".
const char* key_name(Key k);
// "None" is a listed name and gives Key::None, while unknown text gives nullopt, so a caller has
// to tell the two apart.
std::optional<Key> key_from_name(std::string_view name);  // exact, case-sensitive

template <>
struct EnumInfo<Key> {
    // Built from the listed keys only, so Count has no entry here.
    static constexpr std::pair<const char*, Key> members[] = {
#define RECESS_KEY_MEMBER(e, n) {n, Key::e},
        RECESS_KEYS(RECESS_KEY_MEMBER)
#undef RECESS_KEY_MEMBER
    };
};

// The controller's analogue axes, -1..1; the sticks' y is +1 pushed up.
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
// Sizes the arrays that are indexed by axis, so Count has to stay last in PadAxis.
inline constexpr int kPadAxisCount = static_cast<int>(PadAxis::Count);
const char* pad_axis_name(PadAxis a);  // "Left Stick X", ..., "Right Trigger"
// Needs the full name with its spaces and capitals, such as "Left Stick X"; otherwise the result
// is nullopt.
std::optional<PadAxis> pad_axis_from_name(std::string_view name);

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };
const char* touch_phase_name(TouchPhase p);  // "began", "moved", "stationary", "ended"
std::optional<TouchPhase> touch_phase_from_name(std::string_view name);

// A new device also needs a line in the EnumInfo table below, which is not generated from this
// enum.
enum class InputDevice : uint8_t { None, Keyboard, Touch, Pointer, Controller };

template <>
struct EnumInfo<InputDevice> {
    static constexpr std::pair<const char*, InputDevice> members[] = {
        {"None", InputDevice::None},
        {"Keyboard", InputDevice::Keyboard},
        {"Touch", InputDevice::Touch},
        {"Pointer", InputDevice::Pointer},
        {"Controller", InputDevice::Controller}};
};

}  // namespace recess
