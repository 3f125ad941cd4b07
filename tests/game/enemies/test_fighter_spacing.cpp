// The spacing at the edge of a drop: two enemies on one spot beside a pit part without either
// being pushed over the edge, and the player is one of the fighters kept apart.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "game/enemies/fighter_spacing.h"

namespace recess::test {
namespace {

struct Spacing : EnemyWorld {
    FighterSpacing& keeper(float apart) {
        Entity& e = world->create("Spacing");
        auto& keep = e.add<FighterSpacing>();
        keep.minDistance = apart;
        keep.walls = LayerMask::of(11);
        world->activate_new(e);
        return keep;
    }
    static float ground_distance(const Entity& a, const Entity& b) {
        Vec3 d = b.position() - a.position();
        d.y = 0;
        return d.length();
    }
};

TEST_F(Spacing, NobodyIsPushedOverTheEdgeOfAPit) {
    constexpr float kEdge = 0.3f;  // the floor ends here; beyond it, nothing to stand on
    floor(-20, kEdge);
    player({-3, 0, 0});
    EnemyAI& a = enemy("A", {0, 0, 0});
    EnemyAI& b = enemy("B", {0, 0, 0});
    a.enableAI = b.enableAI = false;
    keeper(0.8f);
    frames(20);
    for (const EnemyAI* e : {&a, &b})
        EXPECT_LE(e->entity().position().x, kEdge) << e->entity().name() << " over the edge";
    EXPECT_GE(ground_distance(a.entity(), b.entity()), 0.8f);
}

TEST_F(Spacing, ThePlayerIsKeptApartToo) {
    floor();
    player({0, 0, 0});
    EnemyAI& a = enemy("A", {0.2f, 0, 0});
    a.enableAI = false;
    keeper(0.8f);
    frames(5);
    EXPECT_GE(ground_distance(*the_player, a.entity()), 0.8f);
}

}  // namespace
}  // namespace recess::test
