#pragma once
// Fills the input state at the start of every frame from one source (the devices, a script
// or a replay) and, when asked, records what reached it.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/service.h"
#include "engine/input/input_record.h"
#include "engine/input/input_source.h"
#include "engine/input/input_state.h"
#include "engine/input/input_tape.h"

namespace recess {

class InputService : public Service {
  public:
    InputService();
    ~InputService() override;

    const InputState& state() const { return state_; }
    InputState& state() { return state_; }  // tuning (dead zone); events belong to sources
    // This frame's events, in the order they were applied; the UI routes its notices from them.
    const std::vector<InputEvent>& events() const { return events_; }
    // The World frame these events belong to (0 before the first).
    uint64_t events_frame() const { return events_frame_; }

    // Replaces the source, which counts its frames and time from the next frame. Null reads
    // no input. Keys and fingers held under the old source are released on the next frame.
    template <class S>
    S& set_source(std::unique_ptr<S> source) {
        S& ref = *source;
        replace_source(std::move(source));
        return ref;
    }
    void clear_source() { replace_source(nullptr); }
    InputSource* source() const { return source_.get(); }

    // Records every later frame to `path` (replacing the file); `extra` adds header fields.
    // `screen`, when given, tells each frame the screen the run lays out on, and the focus
    // changes the app reports are kept too, so a replay changes where the run changed.
    bool start_recording(World& world, const std::string& path, const nlohmann::json& extra,
                         std::function<RecordedScreen()> screen = {});
    void stop_recording();
    bool recording() const { return recorder_ != nullptr; }

    // The run's input in memory, from the first frame, whatever the source; off for a World
    // that only plays a tape back.
    const InputTape& tape() const { return tape_; }
    InputTape& tape() { return tape_; }
    bool taping = true;

    void on_input(World& world) override;
    void on_scene_unloaded(World& world) override;

  private:
    void replace_source(std::unique_ptr<InputSource> source);
    void release_everything(std::vector<InputEvent>& out) const;

    InputState state_;
    std::vector<InputEvent> events_;
    uint64_t events_frame_ = 0;
    std::unique_ptr<InputSource> source_;
    bool release_pending_ = false;
    uint64_t source_frame_ = 0;
    double source_time_ = 0;
    std::unique_ptr<InputRecorder> recorder_;
    uint64_t record_frame_ = 0;
    InputTape tape_;
    Subscription focus_;
    bool focus_heard_ = false;
    std::function<RecordedScreen()> record_screen_;
    Subscription record_focus_;
};

}  // namespace recess
