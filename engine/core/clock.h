#pragma once
// Game time runs under the time scale (0 freezes it and the physics steps); real time does not.
#include <cstdint>

namespace recess {

struct Clock {
    static constexpr float kFixedStep = 0.02f;

    double time = 0;            // game time, seconds
    double real_time = 0;       // real seconds since start-up
    float delta_time = 0;       // this frame's game-time length
    float real_delta_time = 0;  // this frame's real length
    float time_scale = 1;
    float fixed_delta_time = kFixedStep;
    double physics_time = 0;  // game time of the last physics step
    uint64_t frame_count = 0;
    uint64_t physics_step_count = 0;
    int target_frame_rate = 60;
    bool in_physics_step = false;  // delta_time reads the fixed step inside a physics step
};

}  // namespace recess
