#pragma once
// A bot that plays a fighting level the way a player's thumbs would: it taps the screens'
// buttons and drives the fighter through the input manager's touch entry points, looking only
// at what is on screen (where the figures stand, which screen is shown).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

namespace recess {

class World;
class Entity;
class InputManager;
class UIManager;

class AutoplayBot : public Behaviour {
    RECESS_BEHAVIOUR(AutoplayBot, Behaviour)
  public:
    float reach = 1.15f;          // how far off in x it stands to strike
    float too_close = 0.5f;       // nearer than this it steps back
    float depth_slack = 0.45f;    // how far off in depth still counts as in line
    float sight = 14.0f;          // enemies farther off in x are not looked at
    float press_interval = 0.2f;  // between two attack presses
    float guard_chance = 0.6f;    // per frame, the guard goes up against a blow being wound up
    float guard_distance = 1.9f;  // how near in x a winding-up enemy must be to be guarded
    float max_wait = 1.5f;        // seconds it waits outside an unguardable swing for it to come
    // How a person plays, beside the thumbs' speed above; the defaults are an expert's.
    float reaction = 0;      // seconds a wind-up has gone on before it is seen
    float read_chance = 1;   // the chance that a given wind-up is read at all
    float dodge_chance = 1;  // the chance that a given swing no guard stops is stepped out of
    float greed = 0;         // the chance that a press goes on into a wind-up that was read
    bool finished = false;   // the win screen is up

    static void describe(Schema<AutoplayBot>& s);
    void awake() override;
    void update() override;

  private:
    ComponentRef<UIManager> ui_;
    ComponentRef<InputManager> input_;
    UIManager* ui();  // the scene's UI manager, looked up again only when gone
    bool screen_shown(const char* name);
    // One frame of a fight, in its steps: look around, answer a blow being wound up, pick up
    // what lies about, then walk on when nobody is in sight or close in on the nearest and strike.
    void fight(InputManager& input, Entity& fighter);
    struct Sighting {
        Entity* target = nullptr;  // the nearest enemy in sight
        Entity* threat = nullptr;  // the nearest one close by winding up a blow it has read
    };
    Sighting look_around(Vec3 me, double now);
    bool answer_threat(InputManager& input, Entity& fighter, Entity* threat, double now);
    void walk_on(InputManager& input, Vec3 me, double now);
    void close_in_and_strike(InputManager& input, Vec3 me, Entity& target, bool held_back,
                             double now);
    void stick(InputManager& input, Vec2 dir);
    void tap(InputManager& input, const char* action);
    // Whether this wind-up of `enemy` (begun at `began`) is read; decided once per wind-up.
    bool reads(Entity& enemy, float began, bool unblockable);

    // The bot's own numbers, so that it does not change what the game draws from its stream.
    Random random_;
    double next_press_ = 0;
    double guard_until_ = 0;
    bool guarding_ = false;
    int presses_ = 0;
    float last_x_ = 0;  // where the fighter stood when it last moved
    double last_moved_ = 0;
    double search_until_ = 0;    // walking back to find enemies left behind
    double backing_since_ = -1;  // stepping back from an enemy too close, since when
    float backing_from_ = 0;
    double waiting_since_ = -1;  // waiting outside an unguardable swing, since when
    struct Reading {
        EntityRef enemy;
        float began = 0;
        bool read = true;
    };
    std::vector<Reading> readings_;  // the wind-ups it has seen, one per enemy
};

// How well the balance bot plays: a novice reacts late, guards and dodges seldom and presses
// into wind-ups; a casual player is in between; the expert is the bot at its best.
enum class BotSkill { Novice, Casual, Expert };
std::optional<BotSkill> parse_bot_skill(std::string_view name);
const char* bot_skill_name(BotSkill skill);
void apply_bot_skill(AutoplayBot& bot, BotSkill skill);

}  // namespace recess
