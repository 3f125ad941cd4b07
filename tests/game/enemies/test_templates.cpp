// The shipped enemy templates, spawned with every type the game registers, fighting a
// stand-in player on a floor: they load without a line of error, are wired as units, and their
// animations drive the attacks through to the player's damage interface.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/anim.h"
#include "engine/audio/audio_source.h"
#include "engine/core/schema_codecs.h"
#include "engine/physics/physics_service.h"
#include "engine/render/render.h"
#include "engine/scene/resources.h"
#include "engine/ui/ui.h"
#include "game/body/health_system.h"
#include "game/body/unit_animator.h"
#include "game/camera/camera.h"
#include "game/camera/camera_follow.h"
#include "game/enemies/enemies.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/fighter_spacing.h"
#include "game/frame/frame.h"
#include "game/props/props.h"
#include "game/screens/screens.h"
#include "tests/frame_step.h"

namespace recess {
void register_physics_types();
}

namespace recess::test {
namespace {

// The kinds the level's waves are built from.
constexpr const char* kEnemyKinds[] = {"EnemyBrawler", "EnemyKicker", "EnemyHeavy", "EnemyThrower",
                                       "EnemyBoss"};

class Target : public Behaviour, public IDamagable {
    RECESS_BEHAVIOUR(Target, Behaviour)
  public:
    int blows = 0;
    static void describe(Schema<Target>&) {}
    void Hit(DamageObject&) override { ++blows; }
};
RECESS_DEFINE_BEHAVIOUR(Target)

// A component by its registered name, with fields as a scene file gives them.
void add_named(World& world, Entity& e, const char* type, const nlohmann::json& fields) {
    const TypeInfo* info = TypeRegistry::global().find(type);
    ASSERT_NE(info, nullptr) << type;
    Behaviour& b = e.add(info->create());
    LoadContext ctx{.world = &world, .log = &world.log(), .file = "test", .object = e.name()};
    read_fields(*info, &b, fields, ctx);
    ASSERT_EQ(ctx.errors, 0);
}

struct Templates : ::testing::Test {
    void SetUp() override {
        register_physics_types();
        register_anim_types();
        register_audio_types();
        register_ui_types();
        register_render_types();
        register_frame_types();
        register_camera_types();
        register_screens_types();
        register_props_types();
        register_enemies_types();
        register_type<Target>();
        world = std::make_unique<World>(WorldOptions{.log_to_stderr = false});
        world->add_service<PhysicsService>(*world);
        world->add_service<AnimationService>();
        capture = std::make_unique<LogCapture>(world->log());

        Entity& floor = world->create("Floor");
        floor.set_layer(11);
        floor.set_position({0, -0.5f, 0});
        add_named(*world, floor, "BoxCollider", {{"size", {60, 1, 20}}});
        world->activate_new(floor);

        player = &world->create("Player");
        player->set_tag("Player");
        player->set_layer(8);
        add_named(*world, *player, "Body", {{"is_kinematic", true}});
        add_named(*world, *player, "CapsuleCollider",
                  {{"radius", 0.3}, {"height", 1.8}, {"centre", {0, 0.9, 0}}});
        player->add<Target>();
        world->activate_new(*player);
    }
    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> capture;
    Entity* player = nullptr;
};

TEST_F(Templates, EachKindSpawnsWiredAndFightsThroughItsAnimations) {
    for (const char* kind : kEnemyKinds) {
        SCOPED_TRACE(kind);
        Entity* e = world->spawn(kind, {3, 0, 0}, Quat::identity());
        ASSERT_NE(e, nullptr);
        auto* ai = e->get<EnemyAI>();
        ASSERT_NE(ai, nullptr);
        EXPECT_EQ(e->tag(), "Enemy");
        EXPECT_EQ(e->layer(), 9);
        EXPECT_NE(e->get<HealthSystem>(), nullptr);
        EXPECT_TRUE(ai->rb);
        EXPECT_TRUE(ai->capsule);
        ASSERT_TRUE(ai->animator);
        EXPECT_TRUE(ai->animator->animator);
        EXPECT_GE(ai->AttackList.size(), 1u);
        EXPECT_GT(ai->point, 0);

        const int before = player->get<Target>()->blows;
        for (int i = 0; i < 60 * 8; ++i) world->frame(kDt);
        EXPECT_FALSE(ai->enemyName.empty());
        EXPECT_GT(player->get<Target>()->blows, before);
        world->remove(*e);
        world->frame(kDt);
    }
    for (auto& line : capture->errors) ADD_FAILURE() << line;
}

TEST_F(Templates, TheKindsDifferInAttacksAndLook) {
    Entity* a = world->spawn("EnemyBrawler", {3, 0, 0}, Quat::identity());
    Entity* b = world->spawn("EnemyKicker", {-3, 0, 0}, Quat::identity());
    ASSERT_TRUE(a && b);
    auto* x = a->get<EnemyAI>();
    auto* y = b->get<EnemyAI>();
    EXPECT_NE(x->AttackList[0].animTrigger, y->AttackList[0].animTrigger);
    EXPECT_NE(x->PickRandomAttack, y->PickRandomAttack);
    auto* fa = dynamic_cast<FigureRenderer*>(a->find_child("Model")->get("FigureRenderer"));
    auto* fb = dynamic_cast<FigureRenderer*>(b->find_child("Model")->get("FigureRenderer"));
    ASSERT_TRUE(fa && fb);
    EXPECT_NE(fa->body, fb->body);
}

TEST_F(Templates, TheGameCameraRigFollowsThePlayer) {
    Entity* rig = world->spawn("GameCamera", {}, Quat::identity());
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(main_camera(*world), rig->find_child("Main Camera"));
    player->set_position({-7, 0, 0});
    for (int i = 0; i < 120; ++i) world->frame(kDt);
    // Over the player, shifted by the rig's offset toward the band the touch controls leave.
    const float offset = rig->get<CameraFollow>()->AdditionalOffset.x;
    EXPECT_NEAR(rig->position().x, -7 + offset, 0.1);
    EXPECT_NEAR(rig->position().y, 2, 0.1);
    EXPECT_LT(rig->forward().z, -0.99f);
    shake_main_camera(*world, 0.3f);
    world->frame(kDt);
    EXPECT_NE(rig->find_child("Main Camera")->local_position(), Vec3{});
    for (int i = 0; i < 30; ++i) world->frame(kDt);
    EXPECT_EQ(rig->find_child("Main Camera")->local_position(), Vec3{});
    for (auto& line : capture->errors) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace recess::test

namespace recess::test {
namespace {

// Every attack of every shipped enemy kind winds up for at least 0.35 s before its impact
// frame (the clip's Check4Hit, or the moment a thrown object leaves the hand), read from the
// enemy controller's states and the clips they play.
TEST_F(Templates, EveryEnemyAttackWindsUpForAtLeastASecondThird) {
    const nlohmann::json* controller = world->resources().json("resources/controllers/Enemy.json");
    ASSERT_NE(controller, nullptr);
    const nlohmann::json* clips = world->resources().json(
        "resources/clips/" + (*controller)["clips"].get<std::string>() + ".json");
    ASSERT_NE(clips, nullptr);
    int attacks = 0;
    for (const char* kind : kEnemyKinds) {
        Entity* e = world->spawn(kind, {3, 0, 0}, Quat::identity());
        ASSERT_NE(e, nullptr) << kind;
        for (const DamageObject& a : e->get<EnemyAI>()->AttackList) {
            SCOPED_TRACE(std::string(kind) + " " + a.animTrigger);
            // The state the trigger enters, its clip and its playback speed.
            const nlohmann::json* state = nullptr;
            for (const auto& t : (*controller)["transitions"])
                if (t.contains("conditions") && !t["conditions"].empty() &&
                    t["conditions"][0]["param"] == a.animTrigger)
                    for (const auto& s : (*controller)["states"])
                        if (s["name"] == t["to"]) state = &s;
            ASSERT_NE(state, nullptr);
            const float speed = state->value("speed", 1.0f);
            const auto& clip = (*clips)["clips"][(*state)["clip"].get<std::string>()];
            float impact = -1;
            for (const auto& ev : clip["events"])
                if (ev["function"] == "Check4Hit" || ev["function"] == "SpawnProjectile")
                    impact = ev["time"].get<float>() / speed;
            EXPECT_GE(impact, 0.35f);
            // The attack lasts until the clip has played out, so the swing is never cut short.
            EXPECT_GE(a.duration + 0.05f, clip["length"].get<float>() / speed);
            ++attacks;
        }
        world->remove(*e);
        world->frame(kDt);
    }
    EXPECT_GE(attacks, 9);
    for (auto& line : capture->errors) ADD_FAILURE() << line;
}

// A crowd of every kind spawned on one spot beside the fighter, against a wall: with the
// spacing on, once the first frames have spread them no two on their feet stand closer than
// its distance,
// nobody is pushed into the wall, and the blows still land. Off, the same crowd stands inside
// each other.
TEST_F(Templates, ACrowdOnOneSpotStandsApartAndStillStrikes) {
    constexpr float kApart = 0.8f;
    constexpr float kWallFace = -0.6f;  // the wall fills x below this
    Entity& wall = world->create("Wall");
    wall.set_layer(11);
    wall.set_position({kWallFace - 0.5f, 1, 0});
    add_named(*world, wall, "BoxCollider", {{"size", {1, 2, 20}}});
    world->activate_new(wall);
    player->set_position({1.5f, 0, 0});
    for (float spacing : {kApart, 0.0f}) {
        SCOPED_TRACE(spacing);
        Entity& keeper = world->create("Spacing");
        auto& keep = keeper.add<FighterSpacing>();
        keep.minDistance = spacing;
        keep.walls = LayerMask::of(11);
        world->activate_new(keeper);
        std::vector<Entity*> crowd;
        for (const char* kind : kEnemyKinds) crowd.push_back(world->spawn(kind, {0, 0, 0}, {}));
        const int before = player->get<Target>()->blows;
        float closest = 1e9f, deepest = 1e9f;
        for (int i = 0; i < 60 * 8; ++i) {
            world->frame(kDt);
            if (i < 10) continue;  // the first frames push the crowd off its one spot
            const std::vector<Entity*>& standing = keep.standing_fighters();
            for (size_t a = 0; a < standing.size(); ++a) {
                deepest = std::min(deepest, standing[a]->position().x - 0.3f - kWallFace);
                for (size_t b = a + 1; b < standing.size(); ++b) {
                    Vec3 d = standing[b]->position() - standing[a]->position();
                    if (std::fabs(d.y) > 1) continue;
                    d.y = 0;
                    closest = std::min(closest, d.length());
                }
            }
        }
        if (spacing > 0) {
            EXPECT_GE(closest, kApart) << "two fighters stood inside each other";
            EXPECT_GE(deepest, -0.01f) << "pushed into the wall";
            EXPECT_GT(player->get<Target>()->blows, before + 3) << "blows still land";
        } else {
            EXPECT_LT(closest, kApart) << "off: only their bodies keep them apart";
        }
        for (Entity* e : crowd) world->remove(*e);
        world->remove(keeper);
        world->frame(kDt);
    }
    for (auto& line : capture->errors) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace recess::test
