#include "game/autoplay/fighter_bot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/schema_codecs.h"
#include "game/autoplay/prop_bot.h"
#include "game/body/unit_model.h"
#include "game/enemies/enemy_ai.h"
#include "game/input/input_manager.h"
#include "game/screens/screen_names.h"
#include "game/screens/ui_manager.h"

namespace recess {

namespace {
// How far in x a swing reaches past its attacker, with the fighter's own girth and a step to
// spare: as far as a player judges a big swing's arc.
float swing_reach(const DamageObject& blow) {
    return blow.collDistance + blow.CollSize * 0.5f + 0.3f + 0.35f;
}

// The reach of the widest swing of an enemy's that no guard stops; 0 when it has none.
float widest_unblockable(const EnemyAI& ai) {
    float widest = 0;
    for (const DamageObject& a : ai.AttackList)
        if (a.DefenceOverride) widest = std::max(widest, swing_reach(a));
    return widest;
}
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
        .field("max_wait", &AutoplayBot::max_wait)
        .field("reaction", &AutoplayBot::reaction)
        .field("read_chance", &AutoplayBot::read_chance)
        .field("dodge_chance", &AutoplayBot::dodge_chance)
        .field("greed", &AutoplayBot::greed)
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
    const std::string_view want = name;  // measured once, not at every screen
    for (const UI_Screen& s : ui->UIMenus)
        if (s.UI_Name == want)
            if (Entity* e = s.UI_Gameobject.get(); e && e->active_in_hierarchy()) return true;
    return false;
}

void AutoplayBot::stick(InputManager& input, Vec2 dir) {
    input.OnTouchScreenJoystickEvent(dir);
}

void AutoplayBot::tap(InputManager& input, const char* action) {
    input.OnTouchScreenInputEvent(action, BUTTONSTATE::PRESS);
    input.OnTouchScreenInputEvent(action, BUTTONSTATE::RELEASE);
}

bool AutoplayBot::reads(Entity& enemy, float began, bool unblockable) {
    const float chance = unblockable ? dodge_chance : read_chance;
    auto decide = [&] { return chance >= 1 || random_.value() < chance; };
    for (Reading& r : readings_)
        if (r.enemy.get() == &enemy) {
            if (r.began != began) r = Reading{enemy.ref(), began, decide()};
            return r.read;
        }
    std::erase_if(readings_, [](const Reading& r) { return !r.enemy; });
    readings_.push_back(Reading{enemy.ref(), began, decide()});
    return readings_.back().read;
}

void AutoplayBot::update() {
    // Wins and defeats are the menu bot's; this thumb fights while the HUD is up.
    if (screen_shown(screens::Win)) {
        if (!finished) log().info("autoplay: the level is won");
        finished = true;
        return;
    }
    if (!screen_shown(screens::HUD)) return;
    finished = false;
    if (!input_) input_ = ComponentRef<InputManager>(world().find_first<InputManager>());
    InputManager* input = input_.get();
    Entity* fighter = world().find_with_tag(tags::Player);
    if (input && fighter) fight(*input, *fighter);
}

void AutoplayBot::fight(InputManager& input, Entity& fighter) {
    const double now = world().time();
    const Vec3 me = fighter.position();
    const Sighting seen = look_around(me, now);
    if (answer_threat(input, fighter, seen.threat, now)) return;

    // Weapons, healing and props in the way come first when no enemy is at hand.
    if (auto* props = entity().get<PropBot>(); props && props->steer(input, fighter, seen.target))
        return;

    if (!seen.target) {
        walk_on(input, me, now);
        return;
    }
    last_x_ = me.x;
    last_moved_ = now;
    close_in_and_strike(input, me, *seen.target, seen.threat != nullptr, now);
}

// The nearest enemy in sight, standing or lying (the fallen leave the enemy layer), and the
// nearest one close by that is winding up a blow.
AutoplayBot::Sighting AutoplayBot::look_around(Vec3 me, double now) {
    const int enemy_layer = world().project().layers.index_of(layers::Enemy);
    Sighting seen;
    float best = 1e9f, closest_threat = 1e9f;
    for (Entity* e : world().find_all_with_tag(tags::Enemy)) {
        if (e->layer() != enemy_layer || std::fabs(e->position().x - me.x) > sight) continue;
        const float d = distance(e->position(), me);
        if (d < best) {
            best = d;
            seen.target = e;
        }
        const auto* ai = e->get<EnemyAI>();
        if (!ai || ai->enemyState != UNITSTATE::ATTACK) continue;
        // A blow is read from its wind-up: the guard goes up as it is about to land and comes
        // down after, and the bot strikes back in between. A glinting one no guard stops is
        // stepped away from for as long as it may still land, out of the swing's own reach.
        const double age = now - ai->lastAttackTime;
        const DamageObject* blow = const_cast<EnemyAI*>(ai)->current_attack();
        const bool unblockable = blow && blow->DefenceOverride;
        // A thrower winds up from afar: its brick is guarded the same way.
        const float reach_x = ai->attackRangeDistance > 3 ? ai->attackRangeDistance + 0.5f
                              : unblockable               ? swing_reach(*blow)
                                                          : guard_distance;
        const bool winding =
            unblockable ? age > 0.1 + reaction && age < 0.85 : age > 0.15 + reaction && age < 0.6;
        if (winding && d < closest_threat && reads(*e, ai->lastAttackTime, unblockable) &&
            std::fabs(e->position().x - me.x) < reach_x &&
            std::fabs(e->position().z - me.z) < 1.0f) {
            closest_threat = d;
            seen.threat = e;
        }
    }
    return seen;
}

// Steps out of a blow no guard stops, guards one that a guard stops, or keeps a guard up while
// it lasts. True when that is all the thumb does this frame.
bool AutoplayBot::answer_threat(InputManager& input, Entity& fighter, Entity* threat, double now) {
    const Vec3 me = fighter.position();
    const auto* state = fighter.get<UnitState>();
    const bool free = state && (state->currentState == UNITSTATE::IDLE ||
                                state->currentState == UNITSTATE::DEFEND);
    if (threat && free) {
        // A glinting wind-up no guard stops: step back out of its reach.
        const DamageObject* blow = threat->get<EnemyAI>()->current_attack();
        if (blow && blow->DefenceOverride) {
            const float tx = threat->position().x - me.x;
            stick(input, {sign_of(tx), 0});
            return true;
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
        return true;
    }
    if (guarding_) {
        if (now < guard_until_) return true;
        guarding_ = false;
        input.OnTouchScreenInputEvent(actions::Defend, BUTTONSTATE::RELEASE);
    }
    return false;
}

// Nobody in sight: on along the street. It runs from screen left (world +x, where a fighter
// facing Left looks) to screen right, so the thumb pushes the stick right. Held up by a fence
// with the wave not done, a player goes back to find who is left.
void AutoplayBot::walk_on(InputManager& input, Vec3 me, double now) {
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
}

// Gets in line with the target at striking distance, waiting out a swing no guard stops, then
// turns to it and presses; `held_back` (a wind-up read this frame) keeps the press for later.
void AutoplayBot::close_in_and_strike(InputManager& input, Vec3 me, Entity& target, bool held_back,
                                      double now) {
    const Vec3 t = target.position();
    const float dx = t.x - me.x, dz = t.z - me.z;
    const float ax = std::fabs(dx);
    const bool in_line = std::fabs(dz) <= depth_slack;
    // Pinned against a wall or a fence, stepping back gets nowhere: strike from where it stands.
    if (in_line && ax < too_close) {
        if (backing_since_ < 0) {
            backing_since_ = now;
            backing_from_ = ax;
        }
        if (ax > backing_from_ + 0.05f) backing_since_ = -1;
    } else {
        backing_since_ = -1;
    }
    const bool pinned = backing_since_ >= 0 && now - backing_since_ > 0.6;
    // An enemy with a swing no guard stops is fought by its rhythm, as a player learns it: wait
    // just outside that swing, let it come and miss, then step in and strike until the next one
    // may come. One that hangs back and does not come to swing is gone for after a while.
    if (const auto* ai = target.get<EnemyAI>(); ai && !pinned) {
        const float edge = widest_unblockable(*ai);
        const bool swinging = ai->enemyState == UNITSTATE::ATTACK;
        const double since_swing = now - ai->lastAttackTime;
        const bool after_swing =
            !swinging && since_swing < std::max(ai->attackInterval - 0.45, 1.3);
        if (edge > 0 && !swinging && !after_swing) {
            if (waiting_since_ < 0) waiting_since_ = now;
            if (now - waiting_since_ < max_wait) {
                const float sx = ax < edge ? sign_of(dx) : (ax > edge + 0.4f ? -sign_of(dx) : 0.0f);
                stick(input, {sx, in_line ? 0.0f : -sign_of(dz)});
                return;
            }
        } else {
            waiting_since_ = -1;
        }
    }
    if (!in_line || ax > reach || (ax < too_close && !pinned)) {
        // A stick x of -1 walks toward +x; a stick y of -1 walks toward +z.
        const float sx = ax > reach ? -sign_of(dx) : (ax < too_close ? sign_of(dx) : 0.0f);
        const float sy = in_line ? 0.0f : -sign_of(dz);
        stick(input, {sx, sy});
        return;
    }
    // In place: a flick of the stick toward the enemy turns the fighter, then let go.
    stick(input, {-sign_of(dx), 0});
    stick(input, {0, 0});
    // No blow thrown into a wind-up: the guard missed it this frame, and a blow now would be
    // traded for the one coming.
    if (now < next_press_) return;
    next_press_ = now + press_interval;
    // A greedy thumb goes on pressing into it now and then; a held-back press waits its turn.
    if (held_back && !(greed > 0 && random_.value() < greed)) return;
    tap(input, (++presses_ % 7 < 4) ? actions::Punch : actions::Kick);
}

}  // namespace recess

namespace recess {

std::optional<BotSkill> parse_bot_skill(std::string_view name) {
    if (name == "novice") return BotSkill::Novice;
    if (name == "casual") return BotSkill::Casual;
    if (name == "expert") return BotSkill::Expert;
    return std::nullopt;
}

const char* bot_skill_name(BotSkill skill) {
    switch (skill) {
        case BotSkill::Novice:
            return "novice";
        case BotSkill::Casual:
            return "casual";
        case BotSkill::Expert:
            break;
    }
    return "expert";
}

void apply_bot_skill(AutoplayBot& bot, BotSkill skill) {
    struct Hands {
        float press_interval, guard_chance, reaction, read_chance, dodge_chance, greed;
    };
    const AutoplayBot e;  // the expert is the bot as it always played
    const Hands hands = skill == BotSkill::Casual ? Hands{0.26f, 0.35f, 0.12f, 0.6f, 0.55f, 0.3f}
                        : skill == BotSkill::Novice
                            ? Hands{0.32f, 0.2f, 0.22f, 0.35f, 0.3f, 0.6f}
                            : Hands{e.press_interval, e.guard_chance, e.reaction,
                                    e.read_chance,    e.dodge_chance, e.greed};
    bot.press_interval = hands.press_interval;
    bot.guard_chance = hands.guard_chance;
    bot.reaction = hands.reaction;
    bot.read_chance = hands.read_chance;
    bot.dodge_chance = hands.dodge_chance;
    bot.greed = hands.greed;
}

}  // namespace recess
