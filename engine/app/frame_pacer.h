#pragma once
// How the drivers pace their frames to the World's target frame rate (the player's frame cap):
// the window waits out the rest of each frame at 30 or 60 (the swap may also wait for the
// display) and at 0 or less runs unlimited, the swap not waiting for the display either; the
// page, called by the display at its own rate, lets the display's frames between the cap's go.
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
// For a driver the display calls at its own rate (the page): whether a frame is due `since`
// seconds after the last one drawn. A frame up to 4 ms early counts, so the timer's jitter never
// drops one the cap allows.
inline bool frame_due(int target_frame_rate, double since) {
    return since >= frame_period(target_frame_rate) - 0.004;
}

}  // namespace recess
