#pragma once
// The input of the run being played, kept in memory as it goes, so the run can be played again
// in a World of its own: each frame's length, the events that reached the input state (only
// frames that had any keep them), the frames at which focus went and came back, and two
// marks the game sets (the frame a scene began, the frame a defeat happened).
//
// Frames count from 1, the first frame of the World that tapes them. A second World built as
// the first began and fed by a TapeSource from its own first frame runs the same frames.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/input/input_source.h"

namespace recess {

class InputTape {
  public:
    struct Change {
        uint64_t frame;
        InputEvent event;
    };
    struct FocusChange {
        uint64_t frame;  // given to the World before this frame
        bool has_focus;
    };
    // The screen the UI laid out on changed (a resized canvas): from this frame on.
    struct ScreenChange {
        uint64_t frame;
        float width, height;
    };

    void add_frame(float dt, const std::vector<InputEvent>& events) {
        dts_.push_back(dt);
        for (const InputEvent& e : events) changes_.push_back({dts_.size(), e});
    }
    // Focus reported between frames belongs before the next one.
    void note_focus(bool has_focus) { focus_.push_back({dts_.size() + 1, has_focus}); }
    void note_screen(float width, float height) {
        if (!screens_.empty() && screens_.back().width == width && screens_.back().height == height)
            return;
        screens_.push_back({dts_.size() + 1, width, height});
    }
    // The frame being played now (0 before the first).
    uint64_t frames() const { return dts_.size(); }
    float dt(uint64_t frame) const { return dts_[static_cast<size_t>(frame - 1)]; }
    const std::vector<Change>& changes() const { return changes_; }
    const std::vector<FocusChange>& focus_changes() const { return focus_; }
    const std::vector<ScreenChange>& screen_changes() const { return screens_; }

    // The frame whose end loaded the scene now running (0: the first scene, from frame 1).
    uint64_t scene_loaded_after = 0;
    // The frame of the last defeat, 0 when there was none.
    uint64_t end_mark = 0;
    void mark_end() { end_mark = frames(); }

  private:
    std::vector<float> dts_;
    std::vector<Change> changes_;
    std::vector<FocusChange> focus_;
    std::vector<ScreenChange> screens_;
};

// Feeds a tape back frame by frame; frame n of the source is frame n of the tape, so set it
// before the World's first frame.
class TapeSource : public InputSource {
  public:
    explicit TapeSource(std::shared_ptr<const InputTape> tape) : tape_(std::move(tape)) {}
    // A later copy of the same tape, longer: the frames played so far are the same in both.
    void extend(std::shared_ptr<const InputTape> longer) { tape_ = std::move(longer); }
    void poll(const InputFrame& frame, std::vector<InputEvent>& out) override;
    bool finished() const override { return next_ >= tape_->changes().size(); }

  private:
    std::shared_ptr<const InputTape> tape_;
    size_t next_ = 0;
};

}  // namespace recess
