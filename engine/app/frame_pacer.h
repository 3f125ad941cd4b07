#pragma once
// How the window paces its frames to the World's target frame rate (the player's frame cap):
// at 30 or 60 each frame waits out the rest of its share of the second (the swap may also wait
// for the display); at 0 or less it runs unlimited, the swap not waiting for the display either.
#include <algorithm>

namespace recess {

// The seconds one frame lasts at `target_frame_rate`; 0 for unlimited.
inline double frame_period(int target_frame_rate) {
    return target_frame_rate > 0 ? 1.0 / target_frame_rate : 0.0;
}
// How long to wait after a frame that took `spent` seconds.
inline double frame_wait(int target_frame_rate, double spent) {
    return std::max(0.0, frame_period(target_frame_rate) - spent);
}
// Whether the swap waits for the display.
inline bool frame_vsync(int target_frame_rate) {
    return target_frame_rate > 0;
}

}  // namespace recess
