#include "game/course/course_bot.h"

#include <cmath>

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_event_service.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "game/autoplay/fighter_bot.h"
#include "game/autoplay/prop_bot.h"
#include "game/course/course_hud.h"
#include "game/course/doll_rotate.h"
#include "game/course/red_light_green_light.h"
#include "game/course/timer.h"
#include "game/input/touch_joystick.h"
#include "game/screens/screen_names.h"
#include "game/screens/ui_manager.h"

namespace recess {

namespace {

bool centre_on_screen(World& world, const Entity& e, Vec2& at) {
    UiEventService* events = ui_events(world);
    UiPlacement place;
    if (!events || !ui_placement(e, events->screen_size(), place)) return false;
    at = place.to_screen(place.local.center());
    return true;
}
}  // namespace

RECESS_DEFINE_BEHAVIOUR(CourseBot)

void CourseBot::describe(Schema<CourseBot>& s) {
    s.field("reaction", &CourseBot::reaction)
        .field("playing", &CourseBot::playing)
        .field("walking", &CourseBot::walking)
        .field("redPhases", &CourseBot::redPhases);
}

bool CourseBot::light_is_red() const {
    if (const auto* lights = world().find_first<RedLightGreenLight>())
        if (const Entity* red = lights->RedLight.get(); red && red->active_in_hierarchy())
            return true;
    // Facing the field is a yaw near +90; while she turns, half way is already watching.
    if (const auto* doll = world().find_first<DollRotate>()) return doll->yaw() > 0;
    return false;
}

void CourseBot::rest_fighting_parts(bool rest) {
    // The fighting parts of the bot: they would push the stick on red.
    Behaviour* parts[] = {entity().get<AutoplayBot>(), entity().get<PropBot>()};
    for (Behaviour* part : parts)
        if (part && part->enabled() == rest) part->set_enabled(!rest);
}

void CourseBot::update() {
    const CourseHud* course = world().find_first<CourseHud>();
    const UIManager* ui = world().find_first<UIManager>();
    const bool hud = course && ui && screen_is_up(*ui, screens::HUD);
    const bool won = course && ui && screen_is_up(*ui, screens::Win);
    if (!won) finished_said_ = false;
    if (won && !finished_said_) {
        finished_said_ = true;
        std::string clock = "?";
        if (const Entity* c = course->clock.get())
            if (const auto* timer = c->get<Timer>())
                if (const UiLabel* text = timer->TimerText.get()) clock = text->text;
        log().info("autoplay: the course is won with " + clock + " on the clock");
    }
    if (hud != playing) {
        playing = hud;
        if (!playing) {
            rest_fighting_parts(false);
            let_go();
        }
        saw_red_ = false;
        changed_at_ = world().time();
    }
    if (!playing) return;
    // Every frame: another part (the one for ads) may have woken them meanwhile.
    rest_fighting_parts(true);

    const bool red = light_is_red();
    const double now = world().time();
    if (red != saw_red_) {
        saw_red_ = red;
        changed_at_ = now;
        if (red) ++redPhases;
        log().info(red ? "autoplay: red light, the bot stands still"
                       : "autoplay: green light, the bot walks");
    }
    // Red is answered at once, green after a look that the doll has really turned away.
    const bool go = !red && now - changed_at_ >= reaction;
    auto* stick = world().find_first<UIJoystick>();
    if (go && stick)
        hold_stick(*stick);
    else
        let_go();
}

// The thumb on the stick's centre, then pushed up: the course runs away from the camera,
// toward the doll, and up on the stick walks there as it does for a player.
void CourseBot::hold_stick(UIJoystick& stick) {
    UiEventService* events = ui_events(world());
    Vec2 at;
    if (!events || !centre_on_screen(world(), stick.entity(), at)) return;
    if (!walking || held_.get() != &stick.entity()) {
        let_go();
        events->pointer_down(kFinger, at);
        held_ = stick.entity().ref();
        walking = true;
    }
    events->pointer_move(kFinger, at + Vec2{0, -200});  // screen points run down
}

void CourseBot::let_go() {
    if (!walking) return;
    walking = false;
    Vec2 at;
    UiEventService* events = ui_events(world());
    Entity* stick = held_.get();
    if (events && stick && centre_on_screen(world(), *stick, at)) events->pointer_up(kFinger, at);
    held_ = EntityRef();
}

}  // namespace recess
