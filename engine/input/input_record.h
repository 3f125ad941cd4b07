#pragma once
// Recordings of a run's input: what reached the input state each frame, with the frame's
// length, so a replay feeds back exactly the same events on the same frames.
//
// The file is JSON lines. The first is the header, {"format": "recess input", "version": 3}
// plus the screen the run was laid out on, the progress store as the run began and whatever
// the program adds (its seed):
//   {"format": "recess input", "version": 3, "seed": 7,
//    "screen": {"width": 1280, "height": 720, "density": 1}, "store": {"Coins": 40}}
// then one line for every frame, numbered from 1 without a gap:
//   {"frame": 12, "dt": 0.016666668, "events": [{"key": "Right", "down": true}]}
// A frame where the screen changed (a phone turned, a window resized) carries the new one, and
// one the app lost or regained focus before carries each change in order:
//   {"frame": 40, "dt": 0.016666668, "screen": {"width": 390, ...}, "focus": [false]}
// A frame line missing or moved is refused when read, since the replay would drift from the
// run from that frame on. Version 1 files (no screen) and version 2 files (no store, no
// changes of screen or focus) are read the same way.
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/input_source.h"

namespace recess {

class Log;

inline constexpr int kInputRecordVersion = 3;

// The screen a run was laid out on: its size in pixels and pixels per point (1 on a desktop
// window or headless, 2 or 3 on a dense phone screen).
struct RecordedScreen {
    int width = 0;
    int height = 0;
    double density = 1.0;
    bool operator==(const RecordedScreen&) const = default;
};
nlohmann::json screen_to_json(const RecordedScreen& screen);

struct RecordedFrame {
    uint64_t frame = 0;
    float dt = 0;
    std::vector<InputEvent> events;
    std::optional<RecordedScreen> screen;  // the screen from this frame on, when it changed
    std::vector<bool> focus;               // focus lost (false) or regained, before this frame
};

// The progress store's values, by key.
using RecordedStore = std::vector<std::pair<std::string, int>>;
nlohmann::json store_to_json(const RecordedStore& store);

struct InputRecording {
    nlohmann::json header;  // the whole first line, format and version included
    int version = kInputRecordVersion;
    std::optional<RecordedScreen> screen;  // nullopt: an older file, or none was given
    std::optional<RecordedStore> store;    // the store as the run began; nullopt: not recorded
    std::vector<RecordedFrame> frames;

    // Nullopt with an error line naming the file and line when it is not a whole recording
    // of a version this build reads. A cut-off last line (a crash while writing) is dropped
    // with an information line.
    static std::optional<InputRecording> load(const std::string& path, Log& log);
    static std::optional<InputRecording> parse(const std::string& text, const std::string& name,
                                               Log& log);
};

class InputRecorder {
  public:
    // Null with an error line when the file cannot be created. `extra` (an object) adds
    // fields to the header; it cannot change the format or version. Give the run's screen as
    // extra["screen"] = screen_to_json(...) and its store as extra["store"] = store_to_json(...).
    static std::unique_ptr<InputRecorder> open(const std::string& path, const nlohmann::json& extra,
                                               Log& log);
    // One line a frame, written through at once so a crash keeps every finished frame. The
    // line carries the screen when it differs from the last one written (the header's first),
    // and the focus changes noted since the last line.
    void write(uint64_t frame, float dt, const std::vector<InputEvent>& events,
               const std::optional<RecordedScreen>& screen = std::nullopt);
    void note_focus(bool has_focus) { focus_.push_back(has_focus); }
    bool failed() const { return failed_; }
    const std::string& path() const { return path_; }

  private:
    InputRecorder(std::string path, Log& log) : path_(std::move(path)), log_(&log) {}
    std::string path_;
    Log* log_;
    std::ofstream out_;
    bool failed_ = false;
    std::optional<RecordedScreen> screen_;  // the last written
    std::vector<bool> focus_;
};

class ReplaySource : public InputSource {
  public:
    explicit ReplaySource(InputRecording recording, Log* log = nullptr)
        : recording_(std::move(recording)), log_(log) {}
    // Told, as a frame's events are given, of the screen and focus changes recorded with it,
    // so the run changes as the recorded one did.
    std::function<void(const RecordedScreen&)> on_screen;
    std::function<void(bool has_focus)> on_focus;
    static std::unique_ptr<ReplaySource> load(const std::string& path, Log& log);

    void poll(const InputFrame& frame, std::vector<InputEvent>& out) override;
    bool finished() const override { return next_ >= recording_.frames.size(); }
    const InputRecording& recording() const { return recording_; }
    // The recorded length of a frame (counted from 1), for the program to run it again.
    std::optional<float> dt(uint64_t frame) const;

  private:
    InputRecording recording_;
    Log* log_;
    size_t next_ = 0;
    bool warned_dt_ = false;
};

}  // namespace recess
