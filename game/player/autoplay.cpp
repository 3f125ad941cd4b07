/*
 * Plays the game by itself through the touch controls. start_autoplay creates one object carrying
 * the bot, whose update deals with screens first: a win ends the run, and the first and game-over
 * screens get a button pressed. Otherwise it picks the nearest enemy, lines up with it and
 * attacks, sending stick and button events to the InputManager. Managers, fighter and target are
 * looked up afresh, so no pointer is kept from one update to the next.
 */
#include "game/player/autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_handlers.h"
#include "game/economy/screen_names.h"
#include "game/economy/ui_manager.h"
#include "game/input/input_manager.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(AutoplayBot)

void AutoplayBot::describe(Schema<AutoplayBot>& s) {
    s.field("reach", &AutoplayBot::reach)
        .field("depth_slack", &AutoplayBot::depth_slack)
        .field("press_interval", &AutoplayBot::press_interval);
}

bool AutoplayBot::screen_shown(const char* name) const {
    UIManager* ui = world().find_first<UIManager>();
    if (!ui) return false;
    for (auto& s : ui->UIMenus)
        if (s.UI_Name == name)
            if (Entity* e = s.UI_Gameobject.get(); e && e->active_in_hierarchy()) return true;
    return false;
}

// Presses the first usable button of a screen, preferring one whose label reads like "play".
bool AutoplayBot::press_first_button(const char* screen) {
    UIManager* ui = world().find_first<UIManager>();
    if (!ui) return false;
    for (auto& s : ui->UIMenus) {
        Entity* root = s.UI_Gameobject.get();
        if (s.UI_Name != screen || !root || !root->active_in_hierarchy()) continue;
        std::vector<Entity*> all;
        std::vector<Entity*> stack{root};
        // Walks the screen depth first and drops an inactive object with all beneath it. Children
        // are pushed in reverse so they pop in their own order: a root with A (holding A1) and B
        // gives root, A, A1, B.
        while (!stack.empty()) {
            Entity* e = stack.back();
            stack.pop_back();
            if (!e->active_in_hierarchy()) continue;
            all.push_back(e);
            auto kids = e->children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
        }
        UiSelectHandler* first = nullptr;
        for (Entity* e : all) {
            for (auto& c : e->components()) {
                auto* h = dynamic_cast<UiSelectHandler*>(c.get());
                if (!h || !c->is_active_and_enabled()) continue;
                // Kept as the fallback, pressed only after the whole screen has been searched
                // without a matching label.
                if (!first) first = h;
                auto* label = e->get_in_children<UiLabel>();
                std::string text = label ? label->text : "";
                std::transform(text.begin(), text.end(), text.begin(), ::tolower);
                if (text.find("play") != std::string::npos || text.find("again") != std::string::npos) {
                    h->on_submit();
                    return true;
                }
            }
        }
        if (first) {
            first->on_submit();
            return true;
        }
    }
    return false;
}

void AutoplayBot::stick(InputManager& input, Vec2 dir) {
    // The stick is only moved when the thumb moves; holding still sends the same direction.
    last_stick_ = dir;
    input.OnTouchScreenJoystickEvent(dir);
}

void AutoplayBot::update() {
    if (finished) return;
    double now = world().time();
    if (screen_shown(screens::Win)) {
        finished = true;
        log().info("autoplay: the level is won");
        return;
    }
    // Holds the bot back after a try at a button, so it doesn't press again on the next update.
    // The win test stands above it and is noticed even during the wait.
    if (now < screen_wait_) return;
    if (screen_shown(screens::FarstScren)) {
        if (press_first_button(screens::FarstScren)) log().info("autoplay: pressed play on the first screen");
        screen_wait_ = now + 1.0;
        return;
    }
    if (screen_shown(screens::GameOver)) {
        if (press_first_button(screens::GameOver)) log().info("autoplay: pressed the game-over screen's button");
        screen_wait_ = now + 1.5;
        return;
    }
    InputManager* input = world().find_first<InputManager>();
    Entity* fighter = world().find_with_tag("Player");
    if (!input || !fighter) return;
    fight(*input, *fighter);
}

void AutoplayBot::fight(InputManager& input, Entity& fighter) {
    double now = world().time();
    Random& rnd = world().random();
    Vec3 me = fighter.position();
    Entity* target = nullptr;
    float best = 1e9f;
    for (Entity* e : world().find_all_with_tag("Enemy")) {
        if (e->layer() != world().project().layers.index_of("Enemy")) continue;  // the fallen
        float d = distance(e->position(), me);
        if (d < best && std::fabs(e->position().x - me.x) < 14.0f) {
            best = d;
            target = e;
        }
    }
    // Comes before the target test, so Defend is released on time even when no enemy is left.
    // While the guard is up the bot sends nothing else.
    if (guarding_ && now >= guard_until_) {
        guarding_ = false;
        input.OnTouchScreenInputEvent("Defend", BUTTONSTATE::RELEASE);
    }
    if (guarding_) return;

    if (!target) {
        // Nobody in sight: walk on along the street (toward +x, so the stick goes left).
        stick(input, {-1, 0});
        // Drawn once per update, so a jump comes about once in 250 updates.
        if (rnd.value() < 0.004f) {
            input.OnTouchScreenInputEvent("Jump", BUTTONSTATE::PRESS);
            input.OnTouchScreenInputEvent("Jump", BUTTONSTATE::RELEASE);
        }
        return;
    }
    Vec3 t = target->position();
    float dx = t.x - me.x, dz = t.z - me.z;
    bool in_line = std::fabs(dz) <= depth_slack;
    bool in_reach = std::fabs(dx) <= reach && std::fabs(dx) >= 0.35f;
    // With reach 1, an enemy at dx 3 gives a stick x of -1, to close in; at dx 0.2 it gives 1, to
    // back off to at least 0.35. In between, x is 0 and only the depth is corrected.
    if (!in_line || !in_reach) {
        // A stick x of -1 walks toward +x; a stick y of -1 walks toward +z.
        float sx = std::fabs(dx) > reach ? -sign_of(dx) : (std::fabs(dx) < 0.35f ? sign_of(dx) : 0.0f);
        float sy = in_line ? 0.0f : -sign_of(dz);
        stick(input, {sx, sy});
        return;
    }
    // Face the enemy with a tap of the stick, then let go and fight.
    stick(input, {-sign_of(dx) * 0.2f, 0});
    // Both pushes are sent on each update spent in position, even between presses, so the fighter
    // keeps facing an enemy that changes sides.
    stick(input, {0, 0});
    if (now < next_press_) return;
    next_press_ = now + press_interval;
    float roll = rnd.value();
    if (roll < 0.05f) {
        guarding_ = true;
        guard_until_ = now + 0.6;
        input.OnTouchScreenInputEvent("Defend", BUTTONSTATE::PRESS);
        return;
    }
    // Remainders 0 to 3 punch and 4 to 6 kick, so seven presses hold four punches and three kicks.
    // A guard returns earlier and doesn't advance the count.
    const char* action = (++presses_ % 7 < 4) ? "Punch" : "Kick";
    input.OnTouchScreenInputEvent(action, BUTTONSTATE::PRESS);
    input.OnTouchScreenInputEvent(action, BUTTONSTATE::RELEASE);
}

void start_autoplay(World& world) {
    Entity& e = world.create("Autoplay");
    world.keep_alive(e);
    e.add<AutoplayBot>();
    world.activate_new(e);
    world.log().info("autoplay: the bot plays the fighter through the touch controls");
}

void register_autoplay_types() { register_type<AutoplayBot>(); }

}  // namespace recess
