#pragma once
// The course's process-wide flags: each piece that acts on a mailbox of the store sets its own
// flag, the countdown folds the flags back into the store in the same frame, and each owner
// clears its flags when it starts, so a reloaded course begins clean.
#include <array>

namespace recess {

class World;

struct CourseRunnerFlags {
    std::array<bool, 5> playAudio{};  // runner N (index N - 1) has been shot
};

struct CourseSignalFlags {
    std::array<bool, 12> playAudio{};  // signal N (index N - 1) has been given
};

CourseRunnerFlags& course_runner_flags(World& world);
CourseSignalFlags& course_signal_flags(World& world);

}  // namespace recess
