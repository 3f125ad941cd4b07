/*
 * Replays taped events on their own frames, using a cursor that moves only forward through changes
 * stored in frame order.
 */
#include "engine/input/input_tape.h"

namespace recess {

void TapeSource::poll(const InputFrame& frame, std::vector<InputEvent>& out) {
    const auto& changes = tape_->changes();
    while (next_ < changes.size() && changes[next_].frame < frame.frame) ++next_;
    for (; next_ < changes.size() && changes[next_].frame == frame.frame; ++next_)
        out.push_back(changes[next_].event);
}

}  // namespace recess
