#pragma once
// The input layer: keys, touches, the pointer, controller buttons and named axes, read by game
// code through `input(world)`; sources (devices, scripts, replays) and recordings behind it.
//
//   if (input(world()).key_down(Key::Space)) Jump();
//   float x = input(world()).axis("Joypad Left-Right");
#include <string_view>
#include <vector>

#include "engine/input/input_service.h"
#include "engine/input/input_state.h"
#include "engine/input/key.h"

namespace recess {

class World;

// Input has no components of its own; the app calls this like every module's.
void register_input_types();

// A read-only view of this frame's input. With no input service everything reads as idle.
class Input {
  public:
    explicit Input(const World& world);

    bool key(Key k) const { return state_->key(k); }
    bool key_down(Key k) const { return state_->key_down(k); }
    bool key_up(Key k) const { return state_->key_up(k); }
    bool any_key_down() const { return state_->any_key_down(); }
    float axis(std::string_view name) const { return state_->axis(name); }
    const std::vector<Touch>& touches() const { return state_->touches; }
    const Touch* touch(int id) const { return state_->touch(id); }
    // The primary pointer button: the left mouse button or the first finger.
    bool pointer_down() const { return state_->pointer.went_down; }
    bool pointer_held() const { return state_->pointer.held; }
    bool pointer_up() const { return state_->pointer.went_up; }
    Vec2 pointer_position() const { return state_->pointer.position; }
    Vec2 mouse_position() const { return state_->mouse_position; }
    InputDevice last_device() const { return state_->last_device; }
    const InputState& state() const { return *state_; }

  private:
    const InputState* state_;
};

inline Input input(const World& world) {
    return Input(world);
}

}  // namespace recess
