#pragma once
// The real devices: the window's event pump hands SDL events here and they come out as input
// events on the next frame. Headless runs never make one.
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/input/input_source.h"

union SDL_Event;

namespace recess {

class SdlInputSource : public InputSource {
  public:
    SdlInputSource();
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    // The window in SDL's units (mouse) and in drawable pixels (what the UI is drawn in).
    void set_window_size(int logical_width, int logical_height, int pixel_width, int pixel_height);
    // True when the event was input (taken); window and quit events are left to the caller.
    bool handle(const SDL_Event& event);
    void poll(const InputFrame& frame, std::vector<InputEvent>& out) override;
    // Every open controller that can rumbles at `strength` (0..1) for `milliseconds`.
    void rumble(float strength, int milliseconds);

  private:
    struct Controller;
    void queue(const InputEvent& e);
    void press(Key k, bool down);
    void release_everything();
    void controller_button(int32_t instance, int button, bool down);
    void controller_axis(int32_t instance, int axis, int16_t value);
    void controller_added(int device_index);
    void controller_removed(int32_t instance);
    int finger_id(int64_t device, int64_t finger, bool create);

    std::vector<InputEvent> queued_;
    std::vector<std::unique_ptr<Controller>> controllers_;
    struct Finger {
        int64_t device;
        int64_t finger;
        int id;
        Vec2 position;
    };
    std::vector<Finger> fingers_;
    std::bitset<kKeyCount> held_;  // merged over keyboard, mouse and every controller
    int32_t last_axis_mover_[kPadAxisCount];
    float axes_[kPadAxisCount] = {};
    Vec2 mouse_{};
    float mouse_scale_x_ = 1, mouse_scale_y_ = 1;
    float pixel_width_ = 1280, pixel_height_ = 720;
};

}  // namespace recess
