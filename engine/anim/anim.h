#pragma once
// Animation: controller assets (parameters, states with clips, transitions), the Animator
// component that plays one on its object, and the service that advances them each frame.
//   register_anim_types();                       // once, before loading scenes
//   world.add_service<AnimationService>();       // once per World
// Game code registers its state behaviour types (state_behaviour.h) before scenes load.
#include "engine/anim/animation_service.h"
#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/anim/controller_loader.h"
#include "engine/anim/pose.h"
#include "engine/anim/state_behaviour.h"

namespace recess {

void register_anim_types();

}  // namespace recess
