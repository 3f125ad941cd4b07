#include "game/autoplay/fighter_bot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "engine/core/schema_codecs.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_event_service.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_push_button.h"
#include "engine/ui/ui_rect.h"
#include "game/autoplay/prop_bot.h"
#include "game/enemies/enemy_ai.h"
#include "game/frame/unit_model.h"
#include "game/input/input_manager.h"
#include "game/screens/screen_names.h"
#include "game/screens/ui_manager.h"

namespace recess {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The words a thumb looks for on a screen's buttons, best first.
constexpr const char* kWanted[] = {"play", "restart", "again", "next"};

}  // namespace

RECESS_DEFINE_BEHAVIOUR(AutoplayBot)

void AutoplayBot::describe(Schema<AutoplayBot>& s) {
    s.field("reach", &AutoplayBot::reach)
        .field("too_close", &AutoplayBot::too_close)
        .field("depth_slack", &AutoplayBot::depth_slack)
        .field("sight", &AutoplayBot::sight)
        .field("press_interval", &AutoplayBot::press_interval)
        .field("guard_chance", &AutoplayBot::guard_chance)
        .field("guard_distance", &AutoplayBot::guard_distance)
        .field("finished", &AutoplayBot::finished);
}

void AutoplayBot::awake() {
    random_.reseed(world().seed() ^ 0xB07B07ull);
}

// Looking the UI up scans every component of the World; the bot asks several times a frame.
UIManager* AutoplayBot::ui() {
    if (!ui_) ui_ = ComponentRef<UIManager>(world().find_first<UIManager>());
    return ui_.get();
}

bool AutoplayBot::screen_shown(const char* name) {
    UIManager* ui = this->ui();
    if (!ui) return false;
    for (const UI_Screen& s : ui->UIMenus)
        if (s.UI_Name == name)
            if (Entity* e = s.UI_Gameobject.get(); e && e->active_in_hierarchy()) return true;
    return false;
}

// Taps the button of a shown screen whose label reads best, at its place on the screen.
bool AutoplayBot::tap_button(const char* screen) {
    UIManager* ui = this->ui();
    if (!ui) return false;
    UiPushButton* best = nullptr;
    int best_rank = 1 << 20;
    for (const UI_Screen& s : ui->UIMenus) {
        Entity* root = s.UI_Gameobject.get();
        if (s.UI_Name != screen || !root || !root->active_in_hierarchy()) continue;
        for (UiPushButton* b : root->get_all_in_children<UiPushButton>()) {
            if (!b->is_active_and_enabled()) continue;
            UiLabel* label = b->entity().get_in_children<UiLabel>();
            const std::string text = lower(label ? label->text : "");
            int rank = 100;
            for (int i = 0; i < static_cast<int>(std::size(kWanted)); ++i)
                if (text.find(kWanted[i]) != std::string::npos) {
                    rank = i;
                    break;
                }
            if (rank < best_rank) {
                best = b;
                best_rank = rank;
            }
        }
    }
    if (!best) return false;
    const int before = best->press_count();
    if (UiEventService* events = ui_events(world())) {
        UiPlacement place;
        if (ui_placement(best->entity(), events->screen_size(), place)) {
            const Vec2 at = place.to_screen(place.local.center());
            events->pointer_down(0, at);
            events->pointer_up(0, at);
        }
    }
    // Something drawn over the button took the tap: press it as a last resort.
    if (best->press_count() == before) best->Press();
    return true;
}

void AutoplayBot::stick(InputManager& input, Vec2 dir) {
    input.OnTouchScreenJoystickEvent(dir);
}

void AutoplayBot::tap(InputManager& input, const char* action) {
    input.OnTouchScreenInputEvent(action, BUTTONSTATE::PRESS);
    input.OnTouchScreenInputEvent(action, BUTTONSTATE::RELEASE);
}

void AutoplayBot::update() {
    const double now = world().time();
    if (finished) {
        // Time to look at the win screen, then the run is over.
        if (now - finished_at_ >= 3.0) world().request_quit();
        return;
    }
    if (screen_shown(screens::Win)) {
        finished = true;
        finished_at_ = now;
        log().info("autoplay: the level is won");
        return;
    }
    if (now < screen_wait_) return;
    if (screen_shown(screens::FarstScren)) {
        if (tap_button(screens::FarstScren))
            log().info("autoplay: pressed play on the first screen");
        screen_wait_ = now + 1.0;
        return;
    }
    if (screen_shown(screens::GameOver)) {
        if (tap_button(screens::GameOver))
            log().info("autoplay: pressed restart on the game-over screen");
        screen_wait_ = now + 1.5;
        return;
    }
    InputManager* input = world().find_first<InputManager>();
    Entity* fighter = world().find_with_tag(tags::Player);
    if (input && fighter) fight(*input, *fighter);
}

void AutoplayBot::fight(InputManager& input, Entity& fighter) {
    const double now = world().time();
    const int enemy_layer = world().project().layers.index_of(layers::Enemy);
    const Vec3 me = fighter.position();

    // The nearest enemy in sight, standing or lying (the fallen leave the enemy layer), and the
    // nearest one close by that is winding up a blow.
    Entity* target = nullptr;
    Entity* threat = nullptr;
    float best = 1e9f, closest_threat = 1e9f;
    for (Entity* e : world().find_all_with_tag(tags::Enemy)) {
        if (e->layer() != enemy_layer || std::fabs(e->position().x - me.x) > sight) continue;
        const float d = distance(e->position(), me);
        if (d < best) {
            best = d;
            target = e;
        }
        const auto* ai = e->get<EnemyAI>();
        // A blow is read from its wind-up: the guard goes up as it is about to land and comes
        // down after, and the bot strikes back in between.
        const double age = ai ? now - ai->lastAttackTime : 1e9;
        if (ai && ai->enemyState == UNITSTATE::ATTACK && age > 0.15 && age < 0.6 &&
            d < closest_threat && std::fabs(e->position().x - me.x) < guard_distance &&
            std::fabs(e->position().z - me.z) < 1.0f) {
            closest_threat = d;
            threat = e;
        }
    }

    const auto* state = fighter.get<UnitState>();
    const bool free = state && (state->currentState == UNITSTATE::IDLE ||
                                state->currentState == UNITSTATE::DEFEND);
    if (threat && free) {
        // A glinting wind-up no guard stops: step back out of its reach.
        const auto* ai = threat->get<EnemyAI>();
        const DamageObject* blow = ai ? const_cast<EnemyAI*>(ai)->current_attack() : nullptr;
        if (blow && blow->DefenceOverride) {
            const float tx = threat->position().x - me.x;
            stick(input, {sign_of(tx), 0});
            return;
        }
    }
    if (threat && free && random_.value() < guard_chance) {
        // Turn to the blow and keep the guard up while it lasts.
        const float tx = threat->position().x - me.x;
        stick(input, {-sign_of(tx), 0});
        stick(input, {0, 0});
        if (!guarding_) input.OnTouchScreenInputEvent(actions::Defend, BUTTONSTATE::PRESS);
        guarding_ = true;
        guard_until_ = now + 0.25;
        return;
    }
    if (guarding_) {
        if (now < guard_until_) return;
        guarding_ = false;
        input.OnTouchScreenInputEvent(actions::Defend, BUTTONSTATE::RELEASE);
    }

    // Weapons, healing and props in the way come first when no enemy is at hand.
    if (auto* props = entity().get<PropBot>(); props && props->steer(input, fighter, target))
        return;

    if (!target) {
        // Nobody in sight: on along the street. It runs from screen left (world +x, where a
        // fighter facing Left looks) to screen right, so the thumb pushes the stick right.
        // Held up by a fence with the wave not done, a player goes back to find who is left.
        if (now >= search_until_ && std::fabs(me.x - last_x_) < 0.05f && now - last_moved_ > 1.5) {
            search_until_ = now + 4.0;
            last_moved_ = now;
        }
        if (std::fabs(me.x - last_x_) >= 0.05f) {
            last_x_ = me.x;
            last_moved_ = now;
        }
        stick(input, {now < search_until_ ? -1.0f : 1.0f, 0});
        if (random_.value() < 0.003f) tap(input, actions::Jump);
        return;
    }
    last_x_ = me.x;
    last_moved_ = now;

    const Vec3 t = target->position();
    const float dx = t.x - me.x, dz = t.z - me.z;
    const float ax = std::fabs(dx);
    const bool in_line = std::fabs(dz) <= depth_slack;
    if (!in_line || ax > reach || ax < too_close) {
        // A stick x of -1 walks toward +x; a stick y of -1 walks toward +z.
        const float sx = ax > reach ? -sign_of(dx) : (ax < too_close ? sign_of(dx) : 0.0f);
        const float sy = in_line ? 0.0f : -sign_of(dz);
        stick(input, {sx, sy});
        return;
    }
    // In place: a flick of the stick toward the enemy turns the fighter, then let go.
    stick(input, {-sign_of(dx), 0});
    stick(input, {0, 0});
    if (now < next_press_) return;
    next_press_ = now + press_interval;
    tap(input, (++presses_ % 7 < 4) ? actions::Punch : actions::Kick);
}

}  // namespace recess
