// The opening of a street level gives the player room to breathe, and nobody who stands at the
// fighter's side stands there idle, whatever the frame rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/world.h"
#include "engine/physics/queries.h"
#include "engine/platform/ads/ad_views.h"
#include "engine/store/progress_store.h"
#include "game/autoplay/taps.h"
#include "game/body/health_system.h"
#include "game/body/unit_model.h"
#include "game/enemies/enemy_ai.h"
#include "game/game.h"
#include "game/input/input_manager.h"
#include "game/player/player_combat.h"

namespace recess {
namespace {

constexpr float kStartWallFace = 57.5f;  // the street's start wall, its inner face

struct Opening {
    float dt;
    int level;
    bool crowd_at_start;  // the first wave stands right beside the fighter when the fight begins
    bool punching;        // the fighter throws a punch every half second, and every one is guarded
    const char* what;
};

struct Watch {
    double fight_began = -1;
    double first_blow = -1;
    double longest_idle_beside = 0;  // the longest any enemy stood beside the fighter, not striking
    double longest_guard = 0;        // the longest any enemy held its guard
    double clear_left = 0, clear_right = 0;  // room around the fighter as the level starts
    double nearest_enemy = 0;  // along the street, from the fighter to the first wave's nearest
};

float room_along(World& world, Vec3 from, Vec3 dir) {
    const LayerMask walls = layer_mask(world, {layers::Environment});
    const auto hit = ray_cast(world, from, dir, 30.0f, walls, QueryTriggers::Ignore);
    return hit ? hit->distance : 30.0f;
}

// Plays the level with the fighter standing against the start wall (still, or punching) until
// it dies or a minute has gone by.
Watch play_idle(const Opening& c) {
    auto world = make_game_world(WorldOptions{.log_to_stderr = false});
    World& w = *world;
    w.store().set("GDPR", 1);
    w.store().set("Num", c.level);
    EXPECT_TRUE(w.load_scene_now("LEVEL 1"));
    Watch out;
    auto run = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / c.dt + 0.5); ++i) w.frame(c.dt);
    };
    run(0.1);
    Entity* fighter = w.find_with_tag(tags::Player);
    if (!fighter) {
        ADD_FAILURE() << "no fighter";
        return out;
    }
    const Vec3 chest = fighter->position() + Vec3::up();
    out.clear_left = room_along(w, chest, Vec3::right());
    out.clear_right = room_along(w, chest, -Vec3::right());
    out.nearest_enemy = 1e9;
    for (Entity* e : w.find_all_with_tag(tags::Enemy))
        out.nearest_enemy =
            std::min(out.nearest_enemy, double(std::fabs(e->position().x - chest.x)));
    fighter->set_position({kStartWallFace - 0.35f, 0, 0});
    if (c.crowd_at_start) {
        float x = kStartWallFace - 1.5f;
        for (Entity* e : w.find_all_with_tag(tags::Enemy))
            if (e->active_in_hierarchy()) {
                e->set_position({x, 0, 0});
                x -= 0.9f;
            }
    }
    Entity* play = button_with_label(*shown_screen(w, "FarstScren"), "play");
    if (!play) {
        ADD_FAILURE() << "no play button";
        return out;
    }
    tap_button(w, *play);
    if (c.punching)
        for (EnemyAI* ai : w.find_all<EnemyAI>()) ai->defendChance = 100;
    auto* input = w.find_first<InputManager>();
    double next_punch = 0;
    std::map<Entity*, double> guard_since;

    auto* health = fighter->get<HealthSystem>();
    auto* combat = fighter->get<PlayerCombat>();
    const int full = health->CurrentHp;
    std::map<Entity*, double> beside_since;  // since when each stands beside without striking
    const int enemy_layer = w.project().layers.index_of(layers::Enemy);
    while (w.time() < 60) {
        w.frame(c.dt);
        if (auto* ad = w.find_first<AdInterstitialView>()) {
            run(ad->countdown + 0.5);
            ad->Close();
            continue;
        }
        if (out.fight_began < 0 && screen_shown(w, "HUD")) out.fight_began = w.time();
        if (out.fight_began < 0) continue;
        if (out.first_blow < 0 && health->CurrentHp < full) out.first_blow = w.time();
        if (combat->isDead) break;
        const Vec3 me = fighter->position();
        if (c.punching && input && w.time() >= next_punch) {
            next_punch = w.time() + 0.5;
            input->OnTouchScreenInputEvent("Punch", BUTTONSTATE::PRESS);
            input->OnTouchScreenInputEvent("Punch", BUTTONSTATE::RELEASE);
        }
        for (Entity* e : w.find_all_with_tag(tags::Enemy)) {
            auto* ai = e->get<EnemyAI>();
            if (!ai || ai->isDead || e->layer() != enemy_layer) continue;
            const Vec3 d = e->position() - me;
            const bool beside = std::fabs(d.x) < 1.2f && std::fabs(d.z) < 0.8f;
            if (ai->enemyState == UNITSTATE::DEFEND) {
                auto [g, fresh_guard] = guard_since.emplace(e, w.time());
                out.longest_guard = std::max(out.longest_guard, w.time() - g->second);
            } else {
                guard_since.erase(e);
            }
            // Striking, or reeling from the fighter's blows: not standing there idle.
            const UNITSTATE st = ai->enemyState;
            const bool acting = st == UNITSTATE::ATTACK || st == UNITSTATE::HIT ||
                                st == UNITSTATE::KNOCKDOWN || st == UNITSTATE::KNOCKDOWNGROUNDED ||
                                st == UNITSTATE::GROUNDHIT || st == UNITSTATE::STANDUP;
            if (!beside || acting) {
                beside_since.erase(e);
                continue;
            }
            auto [it, fresh] = beside_since.emplace(e, w.time());
            out.longest_idle_beside = std::max(out.longest_idle_beside, w.time() - it->second);
        }
    }
    return out;
}

TEST(LevelOpening, RoomToBreatheAndNobodyIdlesBesideTheFighter) {
    const Opening cases[] = {
        {1.0f / 30, 1, false, false, "level 1, 30 frames a second"},
        {1.0f / 60, 1, false, false, "level 1, 60 frames a second"},
        {1.0f / 144, 1, false, false, "level 1, 144 frames a second"},
        {1.0f / 30, 6, true, false, "level 6, a crowd at the start, 30 frames a second"},
        {1.0f / 60, 4, true, false, "level 4, a crowd at the start, 60 frames a second"},
        {1.0f / 144, 6, true, false, "level 6, a crowd at the start, 144 frames a second"},
        {1.0f / 30, 2, true, true, "level 2, punching a guarding crowd, 30 frames a second"},
        {1.0f / 60, 2, true, true, "level 2, punching a guarding crowd, 60 frames a second"},
        {1.0f / 144, 2, true, true, "level 2, punching a guarding crowd, 144 frames a second"},
    };
    for (const Opening& c : cases) {
        SCOPED_TRACE(c.what);
        const Watch r = play_idle(c);
        // The fighter starts clear of the start wall, with the first wave a few steps off.
        EXPECT_GE(r.clear_left, 8.0f);
        EXPECT_GE(r.clear_right, 3.0f);
        EXPECT_GE(r.nearest_enemy, 3.5);
        EXPECT_GE(r.fight_began, 0);
        EXPECT_GE(r.first_blow, 0) << "an idle fighter is struck";
        // Two seconds to get one's bearings, and no more than that with a crowd at hand.
        EXPECT_GE(r.first_blow - r.fight_began, 2.0);
        if (c.crowd_at_start) {
            EXPECT_LT(r.first_blow - r.fight_began, 3.5);
        }
        EXPECT_LE(r.longest_idle_beside, 3.0);
        if (c.punching) {
            EXPECT_LT(r.longest_guard, 1.5) << "a guard comes down after a blow";
        }
    }
}

}  // namespace
}  // namespace recess
