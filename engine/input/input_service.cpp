/*
 * Runs the input side of a frame: on_input clears the one-frame state, gathers events from pending
 * releases and then the source, and applies them in that order. The same list then goes to the
 * tape and the file recorder, so both hold exactly what the state received. Source, tape and
 * recording count their frames separately.
 */
#include "engine/input/input_service.h"

#include "engine/core/app_events.h"
#include "engine/core/world.h"
#include "engine/input/input_record.h"

namespace recess {

InputService::InputService() = default;
InputService::~InputService() = default;

void InputService::replace_source(std::unique_ptr<InputSource> source) {
    source_ = std::move(source);
    source_frame_ = 0;
    source_time_ = 0;
    // A key held under the old source would otherwise stay down for good.
    release_pending_ = true;
}

// Makes ordinary events instead of clearing the state, so the releases also reach the tape and the
// recording.
void InputService::release_everything(std::vector<InputEvent>& out) const {
    for (int i = 0; i < kKeyCount; ++i)
        if (state_.held.test(static_cast<size_t>(i)))
            out.push_back(InputEvent::key_change(static_cast<Key>(i), false));
    for (const Touch& t : state_.touches)
        if (t.phase != TouchPhase::Ended)
            out.push_back(InputEvent::touch_change(t.id, TouchPhase::Ended, t.position));
    for (int i = 0; i < kPadAxisCount; ++i)
        if (state_.pad_axes[static_cast<size_t>(i)] != 0)
            out.push_back(InputEvent::pad_axis(static_cast<PadAxis>(i), 0));
}

bool InputService::start_recording(World& world, const std::string& path,
                                   const nlohmann::json& extra,
                                   std::function<RecordedScreen()> screen) {
    recorder_ = InputRecorder::open(path, extra, world.log());
    // Recording may start mid-run, yet its lines must count from 1.
    record_frame_ = 0;
    record_screen_ = std::move(screen);
    // Focus comes between frames, from the driver: the next frame line says so.
    record_focus_ = app_events(world).focus.subscribe([this](bool has_focus) {
        if (recorder_) recorder_->note_focus(has_focus);
    });
    return recorder_ != nullptr;
}

void InputService::stop_recording() {
    recorder_.reset();
    record_focus_ = {};
}

void InputService::on_input(World& world) {
    state_.begin_frame();
    events_.clear();
    if (release_pending_) {
        release_pending_ = false;
        // Goes ahead of the source's events: if the new source presses a key held under the old
        // one, the release comes first and the key ends up held.
        release_everything(events_);
    }
    // Focus comes between frames, from the driver; the tape keeps it with the frame it precedes.
    if (!focus_heard_ && taping) {
        focus_heard_ = true;
        focus_ = app_events(world).focus.subscribe([this](bool has) { tape_.note_focus(has); });
    }
    float dt = world.clock().real_delta_time;
    if (source_) {
        // Advanced before the poll, so with a dt of 0.5 the first poll sees frame 1 at time 0.5.
        ++source_frame_;
        source_time_ += dt;
        source_->poll({source_frame_, source_time_, dt}, events_);
    }
    for (const InputEvent& e : events_) state_.apply(e);
    events_frame_ = world.frame_count();
    if (taping) tape_.add_frame(dt, events_);
    if (recorder_) {
        recorder_->write(++record_frame_, dt, events_,
                         record_screen_ ? std::optional(record_screen_()) : std::nullopt);
        // Dropping a failed recorder makes recording() false.
        if (recorder_->failed()) recorder_.reset();
    }
}

void InputService::on_scene_unloaded(World&) {
    // With 130 frames taped, the next scene's first frame is 131.
    tape_.scene_loaded_after = tape_.frames();
}

}  // namespace recess
