/*
 * Hands the course's behaviour types to the engine's type registry in one call, and keeps no state
 * of its own. Each call of register_type names a single type, so PlayerMove to PlayerMove5 have a
 * line apiece, and a new behaviour of the course needs its own line too.
 */
#include "game/course/course.h"

#include "engine/core/schema.h"
#include "game/course/course_bot.h"
#include "game/course/course_camera.h"
#include "game/course/course_ghost.h"
#include "game/course/course_hud.h"
#include "game/course/doll_rotate.h"
#include "game/course/player_move.h"
#include "game/course/player_moving.h"
#include "game/course/red_light_green_light.h"
#include "game/course/rotate.h"
#include "game/course/timer.h"

namespace recess {

void register_course_types() {
    register_type<Timer>();
    register_type<RedLightGreenLight>();
    register_type<DollRotate>();
    register_type<Rotate>();
    register_type<CourseRunner>();
    register_type<PlayerMove>();
    register_type<PlayerMove2>();
    register_type<PlayerMove3>();
    register_type<PlayerMove4>();
    register_type<PlayerMove5>();
    register_type<PlayerMoving>();
    register_type<DeathPlayer>();
    register_type<CourseHud>();
    register_type<CourseCamera>();
    register_type<CourseGhost>();
    register_type<CourseBot>();
}

}  // namespace recess
