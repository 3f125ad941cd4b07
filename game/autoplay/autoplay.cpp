/*
 * Puts the bot's parts on one entity that outlives scene loads. They have to share it: AdBot rests
 * the siblings it finds there, and the fighter's part looks up PropBot on its own entity.
 */
#include "game/autoplay/autoplay.h"

#include "engine/core/schema.h"
#include "engine/core/world.h"
#include "game/autoplay/ad_bot.h"
#include "game/autoplay/fighter_bot.h"
#include "game/autoplay/menu_bot.h"
#include "game/autoplay/prop_bot.h"
#include "game/course/course_bot.h"

namespace recess {

void start_autoplay(World& world) {
    Entity& e = world.create("Autoplay");
    world.keep_alive(e);
    e.add<MenuBot>();
    e.add<AutoplayBot>();
    e.add<PropBot>();
    e.add<AdBot>();
    e.add<CourseBot>();
    world.activate_new(e);
    world.log().info("autoplay: the bot plays the fighter through the touch controls");
}

void register_autoplay_types() {
    register_type<MenuBot>();
    register_type<AutoplayBot>();
    register_type<PropBot>();
    register_type<AdBot>();
}

}  // namespace recess
