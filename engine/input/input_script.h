#pragma once
// A hand-written input script: one JSON object a line, each an event and when it happens.
//   {"frame": 30, "key": "Right", "down": true}
//   {"time": 1.5, "touch": 1, "phase": "began", "x": 100, "y": 600}
//   {"frame": 40, "axis": "Joypad Left-Right", "value": -1}
//   {"frame": 41, "mouse": [640, 360]}
// Frames count from 1; a time fires on the first frame that ends at or after it. Blank lines
// and lines starting with '#' are skipped; events due on the same frame come in file order.
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_source.h"

namespace recess {

class Log;

class ScriptSource : public InputSource {
  public:
    // Null with an error line when the file cannot be read; a bad line is reported with its
    // number and skipped, the rest still plays.
    static std::unique_ptr<ScriptSource> load(const std::string& path, Log& log);
    static std::unique_ptr<ScriptSource> parse(const std::string& text, const std::string& name,
                                               Log& log);

    void poll(const InputFrame& frame, std::vector<InputEvent>& out) override;
    bool finished() const override;
    size_t event_count() const { return by_frame_.size() + by_time_.size(); }

  private:
    struct Timed {
        uint64_t frame = 0;
        double time = 0;
        size_t line = 0;
        InputEvent event;
    };
    std::vector<Timed> by_frame_;  // sorted by frame, then line
    std::vector<Timed> by_time_;   // sorted by time, then line
    size_t next_frame_ = 0;
    size_t next_time_ = 0;
    std::vector<const Timed*> due_;
};

}  // namespace recess
