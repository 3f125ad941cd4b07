/*
 * Turns keys, pad axes and touch phases into names and back. Each enum value is used as an index
 * into a constant table in enumerator order, and the reverse lookup scans that table for an exact
 * match. Values outside a table give "?", and unknown names give nullopt.
 */
#include "engine/input/key.h"

#include <array>

namespace recess {
namespace {

constexpr const char* kKeyNames[] = {
#define RECESS_KEY_NAME(e, n) n,
    RECESS_KEYS(RECESS_KEY_NAME)
#undef RECESS_KEY_NAME
};
static_assert(std::size(kKeyNames) == kKeyCount);

// Must follow PadAxis order. A new axis without a name here would still compile, but leave a null
// pointer that the name lookup would read.
constexpr std::array<const char*, kPadAxisCount> kAxisNames = {"Left Stick X",  "Left Stick Y",
                                                               "Right Stick X", "Right Stick Y",
                                                               "Left Trigger",  "Right Trigger"};

// Indexed by TouchPhase, which has no Count to check this hand-written size against.
constexpr std::array<const char*, 4> kPhaseNames = {"began", "moved", "stationary", "ended"};

}  // namespace

const char* key_name(Key k) {
    auto i = static_cast<size_t>(k);
    return i < std::size(kKeyNames) ? kKeyNames[i] : "?";
}

std::optional<Key> key_from_name(std::string_view name) {
    for (size_t i = 0; i < std::size(kKeyNames); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    return std::nullopt;
}

const char* pad_axis_name(PadAxis a) {
    auto i = static_cast<size_t>(a);
    return i < kAxisNames.size() ? kAxisNames[i] : "?";
}

std::optional<PadAxis> pad_axis_from_name(std::string_view name) {
    for (size_t i = 0; i < kAxisNames.size(); ++i)
        if (name == kAxisNames[i]) return static_cast<PadAxis>(i);
    return std::nullopt;
}

const char* touch_phase_name(TouchPhase p) {
    auto i = static_cast<size_t>(p);
    return i < kPhaseNames.size() ? kPhaseNames[i] : "?";
}

std::optional<TouchPhase> touch_phase_from_name(std::string_view name) {
    for (size_t i = 0; i < kPhaseNames.size(); ++i)
        if (name == kPhaseNames[i]) return static_cast<TouchPhase>(i);
    return std::nullopt;
}

}  // namespace recess
