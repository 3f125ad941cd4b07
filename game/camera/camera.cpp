/*
 * Registers the camera components and passes shake and slow motion requests to whichever entity
 * main_camera picks during that call, so a change of camera takes effect with the next request.
 */
#include "game/camera/camera.h"

#include "engine/core/schema_codecs.h"
#include "engine/render/render_components.h"
#include "game/camera/cam_shake.h"
#include "game/camera/cam_slow_motion_delay.h"
#include "game/camera/camera_follow.h"
#include "game/camera/simple_blob_shadow.h"
#include "game/camera/watch_camera.h"

namespace recess {

void register_camera_types() {
    register_type<CameraFollow>();
    register_type<CamShake>();
    register_type<CamSlowMotionDelay>();
    register_type<SimpleBlobShadow>();
    register_type<WatchCamera>();
}

Entity* main_camera(World& world) {
    // The tag wins outright: this function checks neither that the object is active nor that it
    // carries a Camera.
    if (Entity* tagged = world.find_with_tag("MainView")) return tagged;
    Entity* found = nullptr;
    world.each_entity([&](Entity& e) {
        // Once a camera is found, later visits return here, so the first match is not replaced.
        if (found || !e.live() || !e.active_in_hierarchy()) return;
        if (Behaviour* cam = e.get<Camera>(); cam && cam->enabled()) found = &e;
    });
    return found;
}

void shake_main_camera(World& world, float intensity) {
    if (Entity* cam = main_camera(world))
        if (auto* shake = cam->get<CamShake>()) shake->Shake(intensity);
}

bool main_camera_slow_motion(World& world, float duration) {
    Entity* cam = main_camera(world);
    auto* slow = cam ? cam->get<CamSlowMotionDelay>() : nullptr;
    if (!slow) return false;
    slow->StartSlowMotionDelay(duration);
    return true;
}

}  // namespace recess
