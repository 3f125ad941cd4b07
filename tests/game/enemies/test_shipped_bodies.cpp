// The shipped street and practice yard as the bot plays them: fighters, enemies and the
// training dummy keep their bodies apart while on their feet, at every frame rate; and no
// enemy goes by the name of a fighter the shop sells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/ui/ui.h"
#include "game/body/unit_model.h"
#include "game/enemies/enemy_actions.h"
#include "game/game.h"
#include "game/props/training_dummy.h"
#include "game/screens/ui_manager.h"

namespace recess::test {
namespace {

// Walking, standing, striking, guarding: on the feet. Down, flying, in the air or dying: not.
bool on_their_feet(UNITSTATE s) {
    switch (s) {
        case UNITSTATE::JUMPING:
        case UNITSTATE::JUMPKICK:
        case UNITSTATE::DEATH:
        case UNITSTATE::KNOCKDOWN:
        case UNITSTATE::KNOCKDOWNGROUNDED:
        case UNITSTATE::GROUNDHIT:
        case UNITSTATE::GROUNDPUNCH:
        case UNITSTATE::GROUNDKICK:
        case UNITSTATE::STANDUP:
            return false;
        default:
            return true;
    }
}

struct Standing {
    const Entity* e;
    float radius;
};

std::vector<Standing> standing_bodies(World& w) {
    std::vector<Standing> out;
    auto add = [&](const Entity& e) {
        const auto* c = e.get<CapsuleCollider>();
        out.push_back({&e, c ? c->radius * std::max(e.world_scale().x, e.world_scale().z) : 0.3f});
    };
    for (const UnitState* u : w.find_all<UnitState>())
        if (u->entity().has_tag("Player") && on_their_feet(u->currentState)) add(u->entity());
    for (const EnemyActions* a : w.find_all<EnemyActions>())
        if (!a->isDead && on_their_feet(a->enemyState)) add(a->entity());
    for (const TrainingDummy* d : w.find_all<TrainingDummy>()) add(d->entity());
    return out;
}

struct Run {
    const char* scene;
    int fps;
};

class BodiesApart : public ::testing::TestWithParam<Run> {};

// The deepest two bodies on their feet go into each other, over a minute of the bot's play.
TEST_P(BodiesApart, WhileOnTheirFeet) {
    constexpr float kMargin = 0.1f;  // metres two capsules may press into each other
    auto w = make_game_world(WorldOptions{.log_to_stderr = false});
    ASSERT_TRUE(w->load_scene_now(GetParam().scene));
    game_hooks().start_autoplay(*w);
    const float dt = 1.0f / GetParam().fps;
    float deepest = 0;
    std::string who;
    int pairs = 0;
    for (int i = 0; i < 60 * GetParam().fps; ++i) {
        w->frame(dt);
        const auto bodies = standing_bodies(*w);
        for (size_t a = 0; a < bodies.size(); ++a)
            for (size_t b = a + 1; b < bodies.size(); ++b) {
                Vec3 d = bodies[b].e->position() - bodies[a].e->position();
                if (std::fabs(d.y) > 0.5f) continue;  // one on a step or a crate above the other
                d.y = 0;
                const float into = bodies[a].radius + bodies[b].radius - d.length();
                if (d.length() < 2) ++pairs;
                if (into > deepest) {
                    deepest = into;
                    who = bodies[a].e->name() + " and " + bodies[b].e->name() +
                          " at t=" + std::to_string(w->time());
                }
            }
    }
    EXPECT_GT(pairs, 0) << "the bot came close to someone";
    EXPECT_LE(deepest, kMargin) << who;
}

INSTANTIATE_TEST_SUITE_P(Shipped, BodiesApart,
                         ::testing::Values(Run{"LEVEL 1", 30}, Run{"LEVEL 1", 60},
                                           Run{"LEVEL 1", 144}, Run{"PRACTICE", 30},
                                           Run{"PRACTICE", 60}, Run{"PRACTICE", 144}),
                         [](const auto& info) {
                             std::string s = std::string(info.param.scene) + "_" +
                                             std::to_string(info.param.fps);
                             std::replace(s.begin(), s.end(), ' ', '_');
                             return s;
                         });

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void collect(const nlohmann::json& j, const char* key, std::vector<std::string>& out) {
    if (j.is_object()) {
        for (auto& [k, v] : j.items()) {
            if (k == key && v.is_string()) out.push_back(v.get<std::string>());
            collect(v, key, out);
        }
    } else if (j.is_array()) {
        for (auto& v : j) collect(v, key, out);
    }
}

// The enemies' names (the list they draw from and the names templates give) and the shop's
// fighters: every name once, whatever its case.
TEST(ShippedNames, EnemiesAndShopFightersAreAllNamedApart) {
    namespace fs = std::filesystem;
    const fs::path res = fs::path(RECESS_CONTENT_DIR) / "resources";
    std::vector<std::string> enemies;
    std::ifstream list(res / "EnemyNames.txt");
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line != "\r") enemies.push_back(line);
    ASSERT_GT(enemies.size(), 5u);
    for (const auto& f : fs::directory_iterator(res))
        if (f.path().filename().string().rfind("Enemy", 0) == 0 && f.path().extension() == ".json")
            collect(nlohmann::json::parse(std::ifstream(f.path())), "enemyName", enemies);

    // The shop's cards, as the player reads them.
    auto w = make_game_world(WorldOptions{.log_to_stderr = false});
    ASSERT_TRUE(w->load_scene_now("LEVEL 1"));
    std::vector<std::string> fighters;
    Entity* shop = nullptr;
    for (auto& s : w->find_first<UIManager>()->UIMenus)
        if (s.UI_Name == "Shop") shop = s.UI_Gameobject.get();
    ASSERT_NE(shop, nullptr);
    std::function<void(Entity&)> walk = [&](Entity& e) {
        if (e.name() == "Name")
            if (const auto* l = e.get<UiLabel>(); l && !l->text.empty())
                fighters.push_back(l->text);
        for (EntityId id : e.child_ids())
            if (Entity* c = w->get(id)) walk(*c);
    };
    walk(*shop);
    ASSERT_GE(fighters.size(), 7u);

    std::set<std::string> seen;
    for (const auto* names : {&fighters, &enemies})
        for (const std::string& n : *names)
            EXPECT_TRUE(seen.insert(upper(n)).second) << "'" << n << "' is named twice";
}

}  // namespace
}  // namespace recess::test
