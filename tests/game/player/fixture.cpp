/*
 * Builds a small street world with a ready fighter for each test and drives it through the touch
 * input. SetUp goes from type registration to the street, the floor, the input manager and the
 * fighter, which gets its attack records before it is activated. Tests then send touches through
 * the InputManager, let frames run and read the result through the pointers SetUp stored, so those
 * are usable only after SetUp. TearDown fails a test during which an error was logged.
 */
#include "fixture.h"

#include "engine/anim/anim.h"
#include "engine/anim/animation_service.h"
#include "engine/anim/animator.h"
#include "engine/core/schema_codecs.h"
#include "engine/physics/physics.h"
#include "game/body/health_system.h"
#include "game/body/unit_animator.h"
#include "game/camera/camera.h"
#include "game/enemies/enemies.h"
#include "game/frame/frame.h"
#include "game/input/input.h"
#include "game/input/input_manager.h"
#include "game/player/player.h"
#include "game/player/player_combat.h"
#include "game/player/player_movement.h"
#include "game/props/props.h"
#include "game/screens/screens.h"

namespace recess::test {

RECESS_DEFINE_BEHAVIOUR(Target)
void Target::describe(Schema<Target>&) {}

// Duration and reset add up to 0.9 s from an attack's start, the window in which a press can
// continue the chain: one at 0.6 s does, one at 1.0 s starts over.
DamageObject attack(const std::string& trigger, int damage) {
    DamageObject d;
    d.animTrigger = trigger;
    d.damage = damage;
    d.duration = 0.4f;
    d.comboResetTime = 0.5f;
    d.CollSize = 1.0f;
    d.collDistance = 0.8f;
    d.collHeight = 1.0f;
    return d;
}

void PlayerWorld::SetUp() {
    register_physics_types();
    register_anim_types();
    register_frame_types();
    register_game_input_types();
    register_camera_types();
    register_screens_types();
    register_props_types();
    register_enemies_types();
    register_player_types();
    register_type<Target>();

    open_street(TEST_CONTENT_DIR);
    log = std::make_unique<LogCapture>(world->log());
    world->add_service<AnimationService>();

    floor();

    Entity& im = world->create("InputManager");
    input = &im.add<InputManager>();
    world->activate_new(im);

    BuiltFighter built = build_fighter(*world, {.name = "Player",
                                                .tag = "Player",
                                                .layer = world->project().layers.index_of("Player"),
                                                .controller = "Fighter"});
    Entity& f = built.root;
    unit = &f.add<UnitState>();
    movement = &f.add<PlayerMovement>();
    movement->CollisionLayer = LayerMask::of(world->project().layers.index_of("Environment"));
    combat = &f.add<PlayerCombat>();
    combat->PunchCombo = {attack("Punch1"), attack("Punch2"), attack("Punch3")};
    combat->KickCombo = {attack("Kick1"), attack("Kick2")};
    combat->RunningPunch = attack("RunningPunch");
    combat->RunningKick = attack("");  // no trigger: never started
    combat->JumpKickData = attack("JumpKick");
    combat->GroundPunchData = attack("GroundPunch");
    combat->GroundKickData = attack("");
    fighter = &f;
    // Runs once the records and pointers are set, so an override can reach them, and before
    // activation, so that start-up sees its changes.
    configure();
    world->activate_new(f);

    run(0.3);  // settle on the floor; the ground flags come from the first physics steps
}

void PlayerWorld::TearDown() {
    if (log) {
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(log->errors.empty()) << log->errors.front();
    }
}

// The given position is the foot of the post: the centre at 0.9 is half the height of 1.8, so the
// capsule stands on it.
Entity& PlayerWorld::target(Vec3 at) {
    Entity& e = world->create("Target");
    e.set_layer(world->project().layers.index_of("Enemy"));
    e.set_position(at);
    auto& c = e.add<CapsuleCollider>();
    c.radius = 0.3f;
    c.height = 1.8f;
    c.centre = {0, 0.9f, 0};
    e.add<Target>();
    world->activate_new(e);
    return e;
}

Entity& PlayerWorld::attacker(Vec3 at) {
    Entity& e = world->create("Attacker");
    e.set_position(at);
    world->activate_new(e);
    return e;
}

// Returning the stick to zero keeps the fighter from walking on after the turn.
void PlayerWorld::face_left() {
    stick({-1, 0});
    stick({0, 0});
}

void PlayerWorld::press(const std::string& action) {
    input->OnTouchScreenInputEvent(action, BUTTONSTATE::PRESS);
    input->OnTouchScreenInputEvent(action, BUTTONSTATE::RELEASE);
}

void PlayerWorld::hold(const std::string& action) {
    input->OnTouchScreenInputEvent(action, BUTTONSTATE::PRESS);
}

void PlayerWorld::release(const std::string& action) {
    input->OnTouchScreenInputEvent(action, BUTTONSTATE::RELEASE);
}

void PlayerWorld::stick(Vec2 dir) {
    input->OnTouchScreenJoystickEvent(dir);
}

Vec3 PlayerWorld::velocity() const {
    return fighter->get<Body>()->velocity();
}

}  // namespace recess::test
