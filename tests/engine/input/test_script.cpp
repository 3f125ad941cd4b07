/*
 * Plays JSON-lines input scripts through a real World and checks what game code reads back through
 * input() on each frame. A script is parsed against the world's log, handed to the InputService as
 * its source, and then advanced by world.frame(kDt), so input is read after the frame that
 * delivers it. Parse and load problems are checked through the log capture.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "tests/frame_step.h"

namespace recess {
namespace {

using test::kDt;

// The world is declared before the capture because the capture is built from the world's log and
// must be destroyed first. The service pointer refers to what add_service returned and is only
// used while the world lives.
struct Scripted {
    Scripted() : world(WorldOptions{.log_to_stderr = false}), cap(world.log()) {
        service = &world.add_service<InputService>();
    }
    World world;
    LogCapture cap;
    InputService* service;
};

TEST(InputScript, DrivesKeysTouchesAndAxesOnTheirFrames) {
    Scripted r;
    // The axis line for frame 4 comes after frame 8 in the text, so events must be ordered by
    // frame rather than played as read. The remark and the blank line must parse without an error.
    r.service->set_source(ScriptSource::parse(R"(# a short fight
{"frame": 3, "key": "Right", "down": true}
{"frame": 5, "key": "Right", "down": false}
{"time": 0.1, "touch": 1, "phase": "began", "x": 100, "y": 600}
{"frame": 7, "touch": 1, "phase": "moved", "x": 130, "y": 600}
{"frame": 8, "touch": 1, "phase": "ended", "x": 130, "y": 600}

{"frame": 4, "axis": "Joypad Left-Right", "value": -1}
)",
                                              "fight.jsonl", r.world.log()));
    struct Seen {
        bool right_down, right_held, right_up;
        bool touch_began;
        float touch_dx;
        float pad;
    };
    std::vector<Seen> seen;
    // Nine frames run one past the last event, which lets the ended touch be seen to disappear.
    for (int i = 0; i < 9; ++i) {
        r.world.frame(kDt);
        Input in = input(r.world);
        const Touch* t = in.touch(1);
        seen.push_back({in.key_down(Key::Right), in.key(Key::Right), in.key_up(Key::Right),
                        t && t->phase == TouchPhase::Began, t ? t->delta.x : 0,
                        in.axis("Joypad Left-Right")});
    }
    // Frames are counted from 1; frame index i here is frame i + 1.
    EXPECT_TRUE(seen[2].right_down);
    EXPECT_FALSE(seen[1].right_held);
    EXPECT_TRUE(seen[3].right_held && !seen[3].right_down);
    EXPECT_TRUE(seen[4].right_up && !seen[4].right_held);
    // 0.1 s is the end of frame 6 at 60 frames a second.
    EXPECT_FALSE(seen[4].touch_began);
    EXPECT_TRUE(seen[5].touch_began);
    // The delta is the step between the two positions, 130 - 100.
    EXPECT_EQ(seen[6].touch_dx, 30);
    EXPECT_EQ(seen[2].pad, 0);
    EXPECT_EQ(seen[3].pad, -1);
    EXPECT_EQ(input(r.world).touches().size(), 0u);  // ended on frame 8, gone on frame 9
    EXPECT_TRUE(r.service->source()->finished());
    EXPECT_TRUE(r.cap.errors.empty());
}

TEST(InputScript, SameFrameEventsKeepFileOrder) {
    Scripted r;
    r.service->set_source(
        ScriptSource::parse("{\"frame\": 2, \"key\": \"J\", \"down\": false}\n"
                            "{\"frame\": 1, \"key\": \"J\", \"down\": true}\n"
                            "{\"frame\": 2, \"key\": \"J\", \"down\": true}\n",
                            "order.jsonl", r.world.log()));
    r.world.frame(kDt);
    r.world.frame(kDt);
    // Released then pressed again on frame 2: both flags, and held at the end.
    EXPECT_TRUE(input(r.world).key_up(Key::J));
    EXPECT_TRUE(input(r.world).key_down(Key::J));
    // Sorting by frame must be stable: a press followed by the release on frame 2 would set both
    // flags too, but leave the key up.
    EXPECT_TRUE(input(r.world).key(Key::J));
}

TEST(InputScript, FramesCountFromWhenTheScriptStarts) {
    Scripted r;
    for (int i = 0; i < 10; ++i) r.world.frame(kDt);
    r.service->set_source(ScriptSource::parse("{\"frame\": 2, \"key\": \"Space\", \"down\": true}",
                                              "late", r.world.log()));
    // The world's eleventh frame is the script's first, so the key goes down on the twelfth.
    r.world.frame(kDt);
    EXPECT_FALSE(input(r.world).key(Key::Space));
    r.world.frame(kDt);
    EXPECT_TRUE(input(r.world).key_down(Key::Space));
}

TEST(InputScript, BadLinesAreReportedWithTheirNumberAndSkipped) {
    Scripted r;
    auto script = ScriptSource::parse(R"({"frame": 1, "key": "Right", "down": true}
{"frame": 1, "key": "Rihgt", "down": true}
{"key": "Left", "down": true}
{"frame": 0, "key": "Left", "down": true}
{"frame": 2, "time": 1, "key": "Left", "down": true}
{"frame": 2, "touch": 1, "phase": "stationary", "x": 1, "y": 1}
{"frame": 2, "key": "Left"}
{"frame": 2, "axis": "Sideways", "value": 1}
{"frame": 2, "mouse": [1]}
not json
{"frame": 2, "key": "Up", "down": true}
)",
                                      "bad.jsonl", r.world.log());
    ASSERT_TRUE(script);
    EXPECT_EQ(script->event_count(), 2u);
    ASSERT_EQ(r.cap.errors.size(), 9u);
    EXPECT_NE(r.cap.errors[0].find("bad.jsonl:2: unknown key \"Rihgt\""), std::string::npos)
        << r.cap.errors[0];
    EXPECT_NE(r.cap.errors[8].find("bad.jsonl:10:"), std::string::npos);
}

TEST(InputScript, MissingFileIsAnErrorNotAnEmptyScript) {
    Scripted r;
    EXPECT_EQ(ScriptSource::load("/nonexistent/input.jsonl", r.world.log()), nullptr);
    EXPECT_TRUE(r.cap.contains("cannot be read"));
}

}  // namespace
}  // namespace recess
