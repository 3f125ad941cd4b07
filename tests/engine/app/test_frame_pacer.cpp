// How the drivers pace frames to the World's target frame rate (the player's frame cap).
#include <gtest/gtest.h>

#include "engine/app/frame_pacer.h"

namespace recess {
namespace {

// The window waits out the rest of each frame; unlimited waits for nothing, not even the display.
TEST(FramePacer, TheWindowWaitsOutTheRestOfEachFrameUnlessUnlimited) {
    EXPECT_DOUBLE_EQ(frame_wait(30, 0.010), 1.0 / 30 - 0.010);
    EXPECT_DOUBLE_EQ(frame_wait(60, 0.010), 1.0 / 60 - 0.010);
    EXPECT_EQ(frame_wait(60, 0.020), 0) << "a slow frame waits no more";
    EXPECT_EQ(frame_wait(0, 0.001), 0);
    EXPECT_EQ(frame_wait(-1, 0.001), 0);
    EXPECT_TRUE(frame_vsync(30) && frame_vsync(60));
    EXPECT_FALSE(frame_vsync(0));
}

// The page draws when the display asks: at a cap below the display's rate it lets the frames in
// between go, and it never drops a frame the cap allows to the timer's jitter.
TEST(FramePacer, ThePageSkipsTheDisplaysFramesBetweenTheCapsOnly) {
    struct Case {
        const char* what;
        int rate;
        double since_ms;
        bool due;
    };
    const Case cases[] = {
        {"30 on a 60 Hz display: one frame later", 30, 16.7, false},
        {"30 on a 60 Hz display: two frames later", 30, 33.3, true},
        {"30, a two-frame gap come a little early", 30, 31.5, true},
        {"30, just under the margin", 30, 28.0, false},
        {"60 on a 60 Hz display, early by the jitter", 60, 15.0, true},
        {"60 on a 120 Hz display: one frame later", 60, 8.3, false},
        {"60 on a 120 Hz display: two frames later", 60, 16.7, true},
        {"unlimited", 0, 4.0, true},
    };
    for (const Case& c : cases) EXPECT_EQ(frame_due(c.rate, c.since_ms / 1000.0), c.due) << c.what;
}

}  // namespace
}  // namespace recess
