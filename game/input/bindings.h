#pragma once
// The player's keys and pad buttons for each game action. Kept in the progress store beside the
// touch layout; a recording carries the ones it was made with, so its replay presses the same
// actions whatever the store holds. Return, Escape and the keypad's Enter belong to the menus
// and are never bound; the pad's A and B stay the menus' own whatever they also do in a fight.
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/key.h"

namespace recess {

class ProgressStore;
class World;
struct InputControl;

struct Bindings {
    static constexpr std::array<const char*, 10> kActions = {
        "Up", "Down", "Left", "Right", "Punch", "Kick", "Jump", "Defend", "Run", "Pause"};
    static constexpr int kPause = 9;

    std::array<Key, kActions.size()> keys{};  // the key shown and rebound
    std::array<Key, kActions.size()> alt{};   // a second key (WASD beside the arrows)
    std::array<Key, kActions.size()> pad{};

    static Bindings defaults();
    static int index_of(const std::string& action);  // -1 when not bindable

    static bool bindable_key(Key k);  // a keyboard key the menus do not own
    static bool bindable_pad(Key k);

    // Gives `action` the key `k` as its first key. A key that another action holds moves to
    // the action that gave it up, so no key does two things. False when `k` cannot be bound.
    bool bind_key(int action, Key k);
    bool bind_pad(int action, Key k);

    // The rows the input manager polls, in action order (the pause is read by the menus).
    std::vector<InputControl> keyboard_rows() const;
    std::vector<InputControl> pad_rows() const;

    bool operator==(const Bindings&) const = default;

    // Nullopt when the store holds none (the content's rows stand). Keys that cannot be bound
    // there (an edited save) read as the defaults.
    static std::optional<Bindings> load(const ProgressStore& store);
    void save(ProgressStore& store) const;
    static void clear(ProgressStore& store);

    // {"keys": {"Punch": ["J", "None"], ...}, "pad": {"Punch": "Pad X", ...}}, by key names.
    nlohmann::json to_json() const;
    static std::optional<Bindings> from_json(const nlohmann::json& j);
};

// The assist that repeats a held punch or kick: 1 in the store when chosen (off unless chosen).
inline constexpr const char* kHoldToRepeatKey = "HoldToRepeat";

// The bindings a World plays with: those of the recording it replays, else the store's.
struct LiveBindings {
    std::optional<Bindings> bindings;  // nullopt: the content's rows
    int version = 0;                   // bumped on every change
    bool loaded = false;
    std::optional<bool>
        replayed_hold;  // a replay's hold-to-repeat, which the store's cannot change
};
// Whether a held punch or kick repeats: the store's choice, or the replayed run's.
bool hold_to_repeat(World& world);
void set_hold_to_repeat(World& world, bool on);
LiveBindings& live_bindings(World& world);
// The keys and buttons the fighter answers to now (the shipped ones when none were changed).
Bindings bindings_in_play(World& world);
// How a key or button is written on the screens: "LEFT SHIFT", "PAD X".
std::string binding_label(Key k);
// A change from the controls screen: kept in the store and heard by every input manager.
void set_live_bindings(World& world, const std::optional<Bindings>& bindings);
// What a recording's header carries: {"bindings": ..., "holdToRepeat": true}, each only when
// it differs from the shipped game.
nlohmann::json recording_controls(World& world);

}  // namespace recess
