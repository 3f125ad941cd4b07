/*
 * Records input to files, plays it back and checks that a World gets the same input on the same
 * frames. A source (script, queue or replay) feeds an InputService, each World frame advances it,
 * and its state is read after the frame. A recording is text with a header on the first line and
 * then one line for each frame, numbered from 1. The damage tests hand such text straight to
 * InputRecording::parse and look for the file name, line and reason in the log. Where a test
 * writes a file, the recorder's scope ends before the file is loaded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_record.h"
#include "engine/input/input_script.h"
#include "tests/frame_step.h"

using recess::test::kDt;

namespace recess {
namespace {

// The process id keeps test processes apart; within one process, each test has to pick names of
// its own.
std::string temp_path(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("recess_input_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

// Opened as binary so that two files are compared byte for byte, with no newline translation.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Uneven frame lengths, overlapping fingers, a tap inside one frame, sticks and the mouse.
const char* kBusyScript = R"({"frame": 1, "key": "Left Shift", "down": true}
{"frame": 2, "touch": 0, "phase": "began", "x": 10.5, "y": 700.25}
{"frame": 3, "touch": 1, "phase": "began", "x": 900, "y": 300}
{"frame": 3, "touch": 0, "phase": "moved", "x": 14.75, "y": 690}
{"frame": 4, "key": "J", "down": true}
{"frame": 4, "key": "J", "down": false}
{"time": 0.07, "axis": "Joypad Up-Down", "value": 0.333}
{"frame": 6, "touch": 0, "phase": "ended", "x": 15, "y": 688}
{"frame": 6, "mouse": [640.5, 360.125]}
{"frame": 7, "key": "Mouse Left", "down": true}
{"frame": 8, "mouse": [650, 371]}
{"frame": 9, "key": "Mouse Left", "down": false}
{"frame": 9, "touch": 1, "phase": "ended", "x": 905, "y": 310}
{"frame": 10, "key": "Pad Down", "down": true}
{"frame": 11, "key": "Left Shift", "down": false}
)";

// Frames 3, 6, 9 and so on are longer. This also moves the script's timed event: the running total
// is about 0.064 after frame 3 and 0.081 after frame 4, so 0.07 falls within frame 4. With even
// frames of 1/60 it would fall within frame 5.
float frame_dt(int i) {
    return i % 3 == 0 ? 0.031f : 1.0f / 60;
}

// Counts from 1, as scripts and recordings do, so the state of frame n is at index n - 1. Each
// state is copied, because the service's own one changes with the next frame.
std::vector<InputState> run_and_collect(InputService& svc, World& w, int frames) {
    std::vector<InputState> states;
    for (int i = 1; i <= frames; ++i) {
        w.frame(frame_dt(i));
        states.push_back(svc.state());
    }
    return states;
}

TEST(InputReplay, ReplayGivesTheSameStateEveryFrame) {
    std::string rec_path = temp_path("busy.rec"), again_path = temp_path("again.rec");
    std::vector<InputState> original, replayed;
    {
        // Each run has a World and a scope of its own, so the first recording is finished before
        // the second run loads it.
        World w(WorldOptions{.log_to_stderr = false});
        auto& svc = w.add_service<InputService>();
        svc.set_source(ScriptSource::parse(kBusyScript, "busy", w.log()));
        ASSERT_TRUE(svc.start_recording(w, rec_path, {{"seed", 42}}));
        // The script's last event is on frame 11, so the run also covers a few frames in which
        // nothing new happens.
        original = run_and_collect(svc, w, 14);
    }
    {
        World w(WorldOptions{.log_to_stderr = false});
        LogCapture cap(w.log());
        auto& svc = w.add_service<InputService>();
        auto replay = ReplaySource::load(rec_path, w.log());
        ASSERT_TRUE(replay);
        EXPECT_EQ(replay->recording().header["seed"], 42);
        // dt() takes the frame number, not an index, and frame 3 is one of the long ones. The
        // comparison is exact: a frame length must survive being written as text and read back
        // without any rounding.
        EXPECT_EQ(replay->dt(3), 0.031f);
        // The header and frame length are checked before this line, since the move leaves the
        // local pointer null.
        svc.set_source(std::move(replay));
        // Uses the same header values as the first run, without which the two files could not be
        // equal.
        ASSERT_TRUE(svc.start_recording(w, again_path, {{"seed", 42}}));
        replayed = run_and_collect(svc, w, 14);
        EXPECT_TRUE(cap.errors.empty()) << cap.errors.front();
    }
    // Stops here if the lengths differ, because the loop indexes both lists by the size of the
    // first.
    ASSERT_EQ(original.size(), replayed.size());
    for (size_t i = 0; i < original.size(); ++i)
        EXPECT_TRUE(original[i] == replayed[i]) << "frame " << i + 1;
    // Something happened: the run is not trivially equal.
    EXPECT_NE(original[2], original[1]);
    // Recording the replay writes the same file.
    EXPECT_EQ(read_file(rec_path), read_file(again_path));
    std::remove(rec_path.c_str());
    std::remove(again_path.c_str());
}

TEST(InputReplay, ADifferentFrameLengthIsReported) {
    World w(WorldOptions{.log_to_stderr = false});
    LogCapture cap(w.log());
    auto rec = InputRecording::parse(
        "{\"format\": \"recess input\", \"version\": 1}\n"
        "{\"frame\": 1, \"dt\": 0.02, \"events\": [{\"key\": \"J\", \"down\": true}]}\n",
        "r", w.log());
    ASSERT_TRUE(rec);
    auto& svc = w.add_service<InputService>();
    // The recorded length is 0.02 and the World is stepped by kDt. The difference is only logged:
    // the frame's event is still delivered, so J is down afterwards.
    svc.set_source(std::make_unique<ReplaySource>(std::move(*rec), &w.log()));
    w.frame(kDt);
    EXPECT_TRUE(svc.state().key(Key::J));
    EXPECT_TRUE(cap.contains("will not match the recording"));
}

// The name becomes part of the test's name, so it must be unique and free of spaces. The message
// is a piece of the expected error, not the whole line.
struct BadRecording {
    const char* name;
    const char* text;
    const char* message;
};

class DamagedRecordings : public ::testing::TestWithParam<BadRecording> {};

TEST_P(DamagedRecordings, AreRefusedWithTheLine) {
    World w(WorldOptions{.log_to_stderr = false});
    LogCapture cap(w.log());
    EXPECT_FALSE(InputRecording::parse(GetParam().text, "run.rec", w.log()));
    // Exactly one error is wanted, so a damaged line must not set off a string of further
    // complaints. The assert also guards the index below.
    ASSERT_EQ(cap.errors.size(), 1u);
    EXPECT_NE(cap.errors[0].find(GetParam().message), std::string::npos) << cap.errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Input, DamagedRecordings,
    ::testing::Values(
        BadRecording{"Empty", "", "run.rec:1: the file is empty"},
        BadRecording{"NoHeader", "{\"frame\": 1, \"dt\": 0.02}\n",
                     "run.rec:1: not an input recording"},
        BadRecording{"NewerVersion", "{\"format\": \"recess input\", \"version\": 4}\n",
                     "version 4 is not one this build reads"},
        BadRecording{"StoreValueNotANumber",
                     "{\"format\": \"recess input\", \"version\": 3, \"store\": "
                     "{\"Coins\": 5, \"Level\": \"two\"}}\n",
                     "run.rec:1: \"store\": \"Level\" must be a whole number"},
        BadRecording{"StoreNotAnObject",
                     "{\"format\": \"recess input\", \"version\": 3, \"store\": [1]}\n",
                     "\"store\" must be an object"},
        BadRecording{"FrameScreenWithoutASize",
                     "{\"format\": \"recess input\", \"version\": 3}\n"
                     "{\"frame\": 1, \"dt\": 0.02, \"screen\": {\"width\": 390}}\n",
                     "run.rec:2: \"screen\" needs a width and height"},
        BadRecording{"FocusNotAList",
                     "{\"format\": \"recess input\", \"version\": 3}\n"
                     "{\"frame\": 1, \"dt\": 0.02, \"focus\": false}\n",
                     "run.rec:2: \"focus\" must be a list of true and false"},
        BadRecording{"FramesOutOfOrder",
                     "{\"format\": \"recess input\", \"version\": 2}\n"
                     "{\"frame\": 1, \"dt\": 0.02}\n{\"frame\": 2, \"dt\": 0.02}\n"
                     "{\"frame\": 1, \"dt\": 0.02}\n",
                     "run.rec:4: frame 1 comes after frame 2: the frame lines are out of order"},
        BadRecording{"FrameLineMissing",
                     "{\"format\": \"recess input\", \"version\": 2}\n"
                     "{\"frame\": 1, \"dt\": 0.02}\n{\"frame\": 3, \"dt\": 0.02}\n",
                     "run.rec:3: frame 3 where frame 2 was due: a frame line is missing"},
        BadRecording{"FirstFramesMissingInAnOldFile",
                     "{\"format\": \"recess input\", \"version\": 1}\n"
                     "{\"frame\": 4, \"dt\": 0.02}\n",
                     "run.rec:2: frame 4 where frame 1 was due: 3 frame lines are missing"},
        BadRecording{"ScreenWithoutASize",
                     "{\"format\": \"recess input\", \"version\": 2, \"screen\": "
                     "{\"width\": 0, \"height\": 720}}\n",
                     "run.rec:1: \"screen\" needs a width and height"},
        BadRecording{"AbsurdDensity",
                     "{\"format\": \"recess input\", \"version\": 2, \"screen\": "
                     "{\"width\": 800, \"height\": 600, \"density\": 1e9}}\n",
                     "\"density\" must be from 0.25 to 8"},
        BadRecording{
            "BadEvent",
            "{\"format\": \"recess input\", \"version\": 1}\n"
            "{\"frame\": 1, \"dt\": 0.02, \"events\": [{\"key\": \"Nope\", \"down\": true}]}\n",
            "run.rec:2: event 0: unknown key"},
        BadRecording{"GarbledMiddleLine",
                     "{\"format\": \"recess input\", \"version\": 1}\n"
                     "{\"frame\": 1, \"dt\": 0.0\n{\"frame\": 2, \"dt\": 0.02}\n",
                     "run.rec:2: not a JSON object"}),
    [](const auto& info) { return info.param.name; });

TEST(InputReplay, ACutOffLastLineIsDropped) {
    World w(WorldOptions{.log_to_stderr = false});
    LogCapture cap(w.log());
    auto rec = InputRecording::parse(
        "{\"format\": \"recess input\", \"version\": 1}\n"
        "{\"frame\": 1, \"dt\": 0.02}\n{\"frame\": 2, \"dt\": 0.0",
        "run.rec", w.log());
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->frames.size(), 1u);
    EXPECT_TRUE(cap.errors.empty());
    EXPECT_TRUE(cap.contains("run.rec:3: the last line is incomplete"));
}

// A phone turned mid-run and the app sent away and back: the frame lines carry the new screen
// (only when it changed) and the focus changes in order, and the replay gives them back on the
// same frames; the header carries the store the run began with.
TEST(InputReplay, ScreenAndFocusChangesComeBackOnTheirFrames) {
    std::string path = temp_path("turned.rec");
    World w(WorldOptions{.log_to_stderr = false});
    LogCapture cap(w.log());
    const RecordedScreen wide{844, 390, 3.0}, upright{390, 844, 3.0};
    {
        // The scope ends the recorder, so the file is complete before it is loaded below.
        auto recorder = InputRecorder::open(path,
                                            {{"screen", screen_to_json(wide)},
                                             {"store", store_to_json({{"Coins", 40}, {"Num", 2}})}},
                                            w.log());
        ASSERT_TRUE(recorder);
        recorder->write(1, 0.02f, {}, wide);
        // A focus change carries no frame number; it is kept until the next write and goes out on
        // that line. Both changes noted here therefore belong to frame 2.
        recorder->note_focus(false);
        recorder->note_focus(true);
        recorder->write(2, 0.02f, {}, upright);
        recorder->write(3, 0.02f, {InputEvent::key_change(Key::J, true)}, upright);
        recorder->write(4, 0.02f, {}, wide);
    }
    auto rec = InputRecording::load(path, w.log());
    // The loaded recording holds everything in memory, so the file can go before the checks, and a
    // failing one leaves nothing behind.
    std::remove(path.c_str());
    ASSERT_TRUE(rec);
    ASSERT_TRUE(rec->store);
    EXPECT_EQ(*rec->store, (RecordedStore{{"Coins", 40}, {"Num", 2}}));
    ASSERT_EQ(rec->frames.size(), 4u);
    EXPECT_FALSE(rec->frames[0].screen) << "the header's screen is not said again";
    EXPECT_EQ(rec->frames[1].screen, upright);
    EXPECT_EQ(rec->frames[1].focus, (std::vector<bool>{false, true}));
    // Frame 3 has the same screen as frame 2, so nothing is written, although it differs from the
    // header's. The comparison is with the last screen written.
    EXPECT_FALSE(rec->frames[2].screen);
    EXPECT_TRUE(rec->frames[2].focus.empty());
    // Back to the header's screen, yet it must be written, because the screen before it was the
    // upright one.
    EXPECT_EQ(rec->frames[3].screen, wide);

    auto& svc = w.add_service<InputService>();
    // set_source hands back a reference to the replay it now owns, which is how the callbacks can
    // be set after the move. The recording has been moved out too, so its frames are checked
    // above.
    auto& replay = svc.set_source(std::make_unique<ReplaySource>(std::move(*rec), &w.log()));
    std::vector<std::string> heard;
    // The frame number is read inside the callback, so each entry shows the frame during which the
    // change was delivered.
    replay.on_screen = [&](const RecordedScreen& s) {
        heard.push_back("frame " + std::to_string(w.frame_count()) + ": " +
                        std::to_string(s.width) + "x" + std::to_string(s.height));
    };
    replay.on_focus = [&](bool has) {
        heard.push_back("frame " + std::to_string(w.frame_count()) + ": focus " +
                        (has ? "back" : "lost"));
    };
    for (int i = 0; i < 4; ++i) w.frame(0.02f);
    // Frames 1 and 3 say nothing. Within frame 2 the screen comes before the focus changes, and
    // those keep the order in which they were noted.
    EXPECT_EQ(heard, (std::vector<std::string>{"frame 2: 390x844", "frame 2: focus lost",
                                               "frame 2: focus back", "frame 4: 844x390"}));
    // Pressed on frame 3 and never released, so it is still held after frame 4.
    EXPECT_TRUE(svc.state().key(Key::J));
    EXPECT_TRUE(cap.errors.empty());
}

TEST(InputReplay, TheHeaderCarriesTheScreenAndOlderFilesStillRead) {
    std::string path = temp_path("screen.rec");
    World w(WorldOptions{.log_to_stderr = false});
    LogCapture cap(w.log());
    const RecordedScreen phone{1170, 2532, 3.0};
    {
        auto recorder =
            InputRecorder::open(path, {{"seed", 7}, {"screen", screen_to_json(phone)}}, w.log());
        ASSERT_TRUE(recorder);
        // Written without a screen, so only the header carries one.
        recorder->write(1, 0.02f, {});
        recorder->write(2, 0.02f, {InputEvent::key_change(Key::J, true)});
    }
    auto rec = InputRecording::load(path, w.log());
    ASSERT_TRUE(rec);
    // The recorder writes the current version; the older ones below have to be given as text.
    EXPECT_EQ(rec->version, kInputRecordVersion);
    ASSERT_TRUE(rec->screen);
    EXPECT_EQ(*rec->screen, phone);
    EXPECT_EQ(rec->frames.size(), 2u);
    std::remove(path.c_str());

    auto old = InputRecording::parse(
        "{\"format\": \"recess input\", \"version\": 1, \"seed\": 3}\n"
        "{\"frame\": 1, \"dt\": 0.02}\n{\"frame\": 2, \"dt\": 0.02}\n",
        "old.rec", w.log());
    ASSERT_TRUE(old);
    EXPECT_EQ(old->version, 1);
    // A missing screen is left unset instead of being filled with a default, so a caller can tell
    // that none was recorded.
    EXPECT_FALSE(old->screen);
    EXPECT_EQ(old->frames.size(), 2u);

    auto two = InputRecording::parse(
        "{\"format\": \"recess input\", \"version\": 2, \"screen\": "
        "{\"width\": 844, \"height\": 390, \"density\": 2}}\n"
        "{\"frame\": 1, \"dt\": 0.02, \"events\": [{\"key\": \"J\", \"down\": true}]}\n",
        "two.rec", w.log());
    ASSERT_TRUE(two);
    EXPECT_EQ(two->version, 2);
    EXPECT_FALSE(two->store) << "no store recorded: the replay keeps the one it is given";
    ASSERT_EQ(two->frames.size(), 1u);
    // The header's screen stays in the header and is not copied into the first frame.
    EXPECT_FALSE(two->frames[0].screen);
    EXPECT_EQ(two->frames[0].events.size(), 1u);
    EXPECT_TRUE(cap.errors.empty());
}

// A source that goes away can no longer send releases for what it pressed, so without this a key
// would stay held for good. A key, a finger and a stick are all left active here to cover each
// kind.
TEST(InputService, ChangingSourceReleasesWhatTheOldOneHeld) {
    World w(WorldOptions{.log_to_stderr = false});
    auto& svc = w.add_service<InputService>();
    auto& q = svc.set_source(std::make_unique<QueueSource>());
    q.push(InputEvent::key_change(Key::Right, true));
    q.push(InputEvent::touch_change(2, TouchPhase::Began, {5, 5}));
    q.push(InputEvent::pad_axis(PadAxis::LeftX, 1));
    w.frame(0.02f);
    ASSERT_TRUE(svc.state().key(Key::Right));
    svc.clear_source();
    // The release is seen through a frame, as with other input, so the checks come after this one.
    w.frame(0.02f);
    // For this one frame the key counts as just released and no longer as held, so code waiting
    // for a release gets its turn.
    EXPECT_TRUE(svc.state().key_up(Key::Right));
    EXPECT_FALSE(svc.state().key(Key::Right));
    // The finger is still listed, with its phase set to ended, so whoever followed it sees the end
    // instead of a touch that vanishes.
    EXPECT_EQ(svc.state().touch(2)->phase, TouchPhase::Ended);
    EXPECT_EQ(svc.state().axis("Joypad Left-Right"), 0);
}

}  // namespace
}  // namespace recess
