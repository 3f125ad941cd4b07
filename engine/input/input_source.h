#pragma once
// Where a frame's input events come from: the devices, a script file or a replay.
#include <cstdint>
#include <vector>

#include "engine/input/input_event.h"

namespace recess {

// Counted from when the source was handed to the input service: the first frame is 1 and
// `time` is the real time since then, at the end of this frame.
struct InputFrame {
    uint64_t frame = 0;
    double time = 0;
    float dt = 0;
};

class InputSource {
  public:
    virtual ~InputSource() = default;
    // Appends the events of this frame, in the order they happened.
    virtual void poll(const InputFrame& frame, std::vector<InputEvent>& out) = 0;
    // Nothing more will come (a script or replay has run out).
    virtual bool finished() const { return false; }
};

// Events handed over by code, delivered on the next frame: tests, bots, the window pump.
class QueueSource : public InputSource {
  public:
    void push(const InputEvent& e) { queued_.push_back(e); }
    void poll(const InputFrame&, std::vector<InputEvent>& out) override {
        out.insert(out.end(), queued_.begin(), queued_.end());
        queued_.clear();
    }

  private:
    std::vector<InputEvent> queued_;
};

}  // namespace recess
