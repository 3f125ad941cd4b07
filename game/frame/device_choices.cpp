/*
 * Turns the integers kept in the progress store into device settings and back; the store holds the
 * choices and nothing is cached here. The readers check what they find and fall back to a default
 * or the nearest limit. The frame-cap and render-scale setters store first and then call
 * apply_device_choices, which reads the store again, while the vibration setter only stores.
 */
#include "game/frame/device_choices.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/render_service.h"
#include "engine/store/progress_store.h"
#include "game/frame/progress_keys.h"

namespace recess {

VibrationLevel vibration_level(World& world) {
    const int stored = world.store().get(keys::Vibration);
    if (stored >= static_cast<int>(VibrationLevel::Off) &&
        stored <= static_cast<int>(VibrationLevel::High))
        return static_cast<VibrationLevel>(stored);
    return world.store().get(keys::VibrationOff) == 1 ? VibrationLevel::Off : VibrationLevel::High;
}

void set_vibration_level(World& world, VibrationLevel level) {
    world.store().set(keys::Vibration, static_cast<int>(level));
    // Kept in step, so the old key never says otherwise.
    world.store().set(keys::VibrationOff, level == VibrationLevel::Off ? 1 : 0);
}

float vibration_strength(VibrationLevel level) {
    switch (level) {
        case VibrationLevel::Off:
            return 0;
        case VibrationLevel::Low:
            return 0.5f;
        case VibrationLevel::High:
            return 1;
    }
    return 0;
}

int frame_cap(World& world) {
    const int stored = world.store().get(keys::FrameCap);
    return stored == 30 || stored == 60 || stored == -1 ? stored : 0;
}

void set_frame_cap(World& world, int fps) {
    // Any fps but 30 or 60 is stored as -1, so passing 0 chooses unlimited and does not bring back
    // the game's own rate.
    world.store().set(keys::FrameCap, fps == 30 || fps == 60 ? fps : -1);
    apply_device_choices(world);
}

float render_scale(World& world) {
    const int percent = world.store().get(keys::RenderScale);
    return percent == 0 ? 1.0f : static_cast<float>(std::clamp(percent, 50, 100)) / 100.0f;
}

void set_render_scale(World& world, float scale) {
    // Clamped before rounding to whole percent: 0.756 is stored as 76 and reads back as 0.76, and
    // 0.2 is stored as 50.
    const int percent = static_cast<int>(std::lround(std::clamp(scale, 0.5f, 1.0f) * 100));
    world.store().set(keys::RenderScale, percent);
    apply_device_choices(world);
}

void apply_device_choices(World& world) {
    const int cap = frame_cap(world);
    // Without a choice the target rate set earlier stays; the stored -1 is handed over as 0.
    if (cap != 0) world.set_target_frame_rate(cap < 0 ? 0 : cap);
    world.global<RenderChoices>().scene_scale = render_scale(world);
}

}  // namespace recess
