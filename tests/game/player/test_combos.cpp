// The fighter's attacks: which record each press starts, and when.
#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/input.h"
#include "engine/physics/body.h"
#include "engine/store/progress_store.h"
#include "fixture.h"
#include "game/enemies/enemy_ai.h"
#include "game/input/bindings.h"
#include "game/input/input_manager.h"
#include "game/player/player_combat.h"

namespace recess::test {
namespace {

// Equality compares the times exactly, which works because both recorders round them before
// storing: 4.0 / 10 is the same double as the literal 0.4 in a table.
struct Start {
    double at;          // seconds after the first press
    std::string label;  // which record: P0..P2, K0, K1, RP, JK, GP
    bool operator==(const Start&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Start& s) {
    return os << s.label << "@" << s.at;
}

// Finds the record by address, not by content, since lastAttack points into the PlayerCombat's own
// records. That also lets a test change a record's fields without changing its label. A record not
// listed here gives "?", and null, before any attack, gives "none".
std::string label(const PlayerCombat& c, const DamageObject* d) {
    const char* digits[] = {"0", "1", "2", "3"};
    for (size_t i = 0; i < c.PunchCombo.size() && i < 4; ++i)
        if (d == &c.PunchCombo[i]) return std::string("P") + digits[i];
    for (size_t i = 0; i < c.KickCombo.size() && i < 4; ++i)
        if (d == &c.KickCombo[i]) return std::string("K") + digits[i];
    if (d == &c.RunningPunch) return "RP";
    if (d == &c.JumpKickData) return "JK";
    if (d == &c.GroundPunchData) return "GP";
    return d ? "?" : "none";
}

// One timed script of presses and the complete list of starts it must produce; an extra start
// fails the case just as a missing one does.
struct ComboCase {
    const char* name;
    bool target_in_reach;
    bool reset_on_change;
    std::vector<std::pair<double, const char*>> presses;  // seconds after the first, action
    std::vector<Start> starts;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const ComboCase& c, std::ostream* os) {
    *os << c.name;
}

class Combos : public PlayerWorld, public ::testing::WithParamInterface<ComboCase> {
  protected:
    // Presses at the given offsets and notes every attack start, to the nearest frame.
    std::vector<Start> play(const std::vector<std::pair<double, const char*>>& presses,
                            double length) {
        std::vector<Start> starts;
        const double t0 = now();
        float seen = combat->lastAttackTime;
        size_t next = 0;
        while (now() < t0 + length) {
            // Presses that are due go out before the frame runs. The small tolerance keeps
            // rounding in the summed frame times from delaying a press by one frame.
            while (next < presses.size() && now() >= t0 + presses[next].first - 1e-6)
                press(presses[next++].second);
            // A changed lastAttackTime marks a new start. An attack begun by the press above is
            // seen at once; a queued one begins inside frames(1) and is seen on the next pass, but
            // its time comes from the combat and is not late.
            if (combat->lastAttackTime > 0 && combat->lastAttackTime != seen) {
                // Rounded to a tenth of a second, so a queued step that begins a frame after 0.4
                // still compares equal to 0.4.
                double at = std::round((combat->lastAttackTime - t0) * 10) / 10;
                starts.push_back({at, label(*combat, combat->lastAttack)});
            }
            seen = combat->lastAttackTime;
            frames(1);
        }
        return starts;
    }
};

TEST_P(Combos, StartsTheExpectedSteps) {
    const ComboCase& c = GetParam();
    combat->resetComboChainOnChangeCombo = c.reset_on_change;
    // The post stands at the attack's collDistance of 0.8 on the +x side, which is ahead once
    // face_left has run. Without it each blow misses.
    if (c.target_in_reach) target(fighter->position() + Vec3{0.8f, 0, 0});
    face_left();
    frames(1);
    // The latest press in the table is at 1.5 s and its attack lasts 0.4 s, so 2.5 s leaves time
    // for the fighter to become idle again.
    EXPECT_EQ(play(c.presses, 2.5), c.starts);
    EXPECT_EQ(unit->currentState, UNITSTATE::IDLE) << "the fighter is free again";
}

// In the first case the presses at 0.2 and 0.6 fall inside P0 and P1 and are queued, so P1 starts
// at 0.4 and P2 at 0.8. The press at 1.0 falls inside the last step and is lost. The one at 1.5 is
// only 0.7 s after P2 began, yet gives P0 because the chain is complete. After a miss, a press at
// 0.7 also gives P0, although 0.7 is below the 0.9 s window.
INSTANTIATE_TEST_SUITE_P(
    Chains, Combos,
    ::testing::Values(
        ComboCase{"ThreePunchesBackToBackAFourthNotQueuedThenANewChain",
                  true,
                  false,
                  {{0, "Punch"}, {0.2, "Punch"}, {0.6, "Punch"}, {1.0, "Punch"}, {1.5, "Punch"}},
                  {{0, "P0"}, {0.4, "P1"}, {0.8, "P2"}, {1.5, "P0"}}},
        ComboCase{"AMissDropsTheQueuedPunchAndClosesTheWindow",
                  false,
                  false,
                  {{0, "Punch"}, {0.2, "Punch"}, {0.7, "Punch"}},
                  {{0, "P0"}, {0.7, "P0"}}},
        ComboCase{"APressWithinDurationAndResetContinuesTheChain",
                  true,
                  false,
                  {{0, "Punch"}, {0.6, "Punch"}},
                  {{0, "P0"}, {0.6, "P1"}}},
        ComboCase{"APressAfterTheWindowStartsOver",
                  true,
                  false,
                  {{0, "Punch"}, {1.0, "Punch"}},
                  {{0, "P0"}, {1.0, "P0"}}},
        ComboCase{"TheOtherButtonDuringAnAttackDoesNothing",
                  true,
                  false,
                  {{0, "Punch"}, {0.2, "Kick"}},
                  {{0, "P0"}}},
        ComboCase{"TheKickChainQueuesItsSecondStep",
                  true,
                  false,
                  {{0, "Kick"}, {0.2, "Kick"}, {0.5, "Kick"}},
                  {{0, "K0"}, {0.4, "K1"}}},
        ComboCase{"TheCounterIsSharedAPunchAfterAKickIsPunchStepOne",
                  true,
                  false,
                  {{0, "Kick"}, {0.6, "Punch"}},
                  {{0, "K0"}, {0.6, "P1"}}},
        ComboCase{"ChangingButtonsRestartsTheChainWhenAsked",
                  true,
                  true,
                  {{0, "Kick"}, {0.6, "Punch"}},
                  {{0, "K0"}, {0.6, "P0"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerWorld, TheHitFrameStrikesWhatIsInTheBoxAhead) {
    // Facing Right with collDistance 0.8 puts the box toward -x: the post on the +x side is safe.
    Entity& ahead = target(fighter->position() + Vec3{-0.8f, 0, 0});
    Entity& behind = target(fighter->position() + Vec3{0.8f, 0, 0});
    stick({1, 0});
    stick({0, 0});
    press("Punch");
    // Long enough for the hit frame at 0.1 s, but shorter than the 0.4 s attack.
    run(0.3);
    EXPECT_EQ(ahead.get<Target>()->blows, 1);
    EXPECT_EQ(behind.get<Target>()->blows, 0);
    EXPECT_TRUE(combat->targetHit);
    // The strike writes the fighter into the record as its inflictor, so whoever is hit can tell
    // where the blow came from.
    EXPECT_EQ(combat->PunchCombo[0].inflictor.get(), fighter);
}

TEST_F(PlayerWorld, RunningAttacksOnlyWithATrigger) {
    face_left();
    // The stick stays pushed this time, because Run needs a direction to move in.
    stick({-1, 0});
    press("Run");
    run(0.2);
    ASSERT_EQ(unit->currentState, UNITSTATE::RUN);
    press("Kick");  // RunningKick has no trigger
    EXPECT_EQ(unit->currentState, UNITSTATE::RUN);
    // The refused kick must leave no trace: neither the state nor lastAttack may change, or the
    // punch below would not start from a clean run.
    EXPECT_EQ(combat->lastAttack, nullptr);
    press("Punch");
    EXPECT_EQ(unit->currentState, UNITSTATE::ATTACK);
    EXPECT_EQ(combat->lastAttack, &combat->RunningPunch);
}

TEST_F(PlayerWorld, OneJumpKickPerJumpStrikingEachTargetOnce) {
    Entity& post = target(fighter->position() + Vec3{0.8f, 0, 0});
    combat->JumpKickData.collHeight = 0;  // the box reaches down to the post all the way up
    face_left();
    press("Jump");
    run(0.1);
    ASSERT_FALSE(combat->isGrounded);
    // In the air a punch picks JumpKickData instead of the punch chain.
    press("Punch");
    EXPECT_EQ(unit->currentState, UNITSTATE::JUMPKICK);
    const float started = combat->lastAttackTime;
    run(0.3);
    press("Kick");  // JUMPKICK is not a state that takes attacks
    EXPECT_EQ(combat->lastAttackTime, started);
    // The box covers the post for many frames of the kick, so a single blow shows that a target
    // already struck is skipped.
    EXPECT_EQ(post.get<Target>()->blows, 1);
    run(2.0);
    EXPECT_EQ(unit->currentState, UNITSTATE::IDLE) << "landing ends the kick";
}

// The expected text is a label() result: "GP" for the ground punch, "P0" when the press falls back
// to the normal chain.
struct GroundCase {
    const char* name;
    float dx;  // where the enemy lies, along x from the fighter (the fighter faces +x)
    bool lying;
    const char* expected;
};
void PrintTo(const GroundCase& c, std::ostream* os) {
    *os << c.name;
}

class GroundAttacks : public PlayerWorld, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(GroundAttacks, OnlyTheNearestFacedEnemyInReachLyingDown) {
    const GroundCase& c = GetParam();
    Entity& e = world->create("Enemy");
    e.set_tag("Enemy");
    e.set_layer(world->project().layers.index_of("Enemy"));
    e.set_position(fighter->position() + Vec3{c.dx, 0, 0});
    auto& ai = e.add<EnemyAI>();
    ai.randomizeValues = false;
    world->activate_new(e);
    face_left();
    frames(2);  // the enemy registers itself
    // Set after the frames above and directly before the press, so the enemy's own update has no
    // chance to replace the state.
    ai.enemyState = c.lying ? UNITSTATE::KNOCKDOWNGROUNDED : UNITSTATE::IDLE;
    press("Punch");
    EXPECT_EQ(label(*combat, combat->lastAttack), c.expected);
}

// Each of the last three cases breaks one condition of the first: the enemy stands, lies 2.0 away
// instead of 1.0, or lies on the side the fighter has its back to.
INSTANTIATE_TEST_SUITE_P(Reach, GroundAttacks,
                         ::testing::Values(GroundCase{"LyingInReach", 1.0f, true, "GP"},
                                           GroundCase{"StandingInReach", 1.0f, false, "P0"},
                                           GroundCase{"LyingOutOfReach", 2.0f, true, "P0"},
                                           GroundCase{"LyingBehind", -1.0f, true, "P0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Holding punch or kick with the hold-to-repeat assist: the same steps at the same moments as
// pressing its key at the assist's pace; without the assist a hold is one press.
class HoldToRepeat : public PlayerWorld {
  protected:
    // The base set-up must come first, since it creates the world and the input manager used here.
    // The service owns the source; queue only points to it.
    void SetUp() override {
        PlayerWorld::SetUp();
        queue = &world->add_service<InputService>().set_source(std::make_unique<QueueSource>());
        input->keyBoardControls = {{"Punch", INPUTTYPE::KEYBOARD, Key::J},
                                   {"Kick", INPUTTYPE::KEYBOARD, Key::K}};
    }
    void key(Key k, bool down) { queue->push(InputEvent::key_change(k, down)); }
    // Notes every attack start while `each_frame(frame number)` plays.
    template <class F>
    std::vector<Start> starts(int length, F each_frame) {
        std::vector<Start> out;
        const double t0 = now();
        float seen = combat->lastAttackTime;
        for (int f = 0; f < length; ++f) {
            // Keys are queued before the frame that reads them, so unlike in play() a start is
            // looked for after the frame.
            each_frame(f);
            frames(1);
            if (combat->lastAttackTime > 0 && combat->lastAttackTime != seen)
                out.push_back({std::round((combat->lastAttackTime - t0) * 100) / 100,
                               label(*combat, combat->lastAttack)});
            seen = combat->lastAttackTime;
        }
        // 1.5 s exceeds the 0.9 s window, so the next recording begins with step 0 again.
        run(1.5);  // back to readiness, the chain's window closed
        return out;
    }
    QueueSource* queue = nullptr;
};

TEST_F(HoldToRepeat, HoldingGivesTheChainThatMashingAtThePaceGives) {
    // A miss would drop the queued steps, so the full chain needs a post in reach.
    target(fighter->position() + Vec3{0.8f, 0, 0});
    face_left();
    frames(1);
    const int pace = static_cast<int>(std::lround(input->holdRepeatInterval / kDt));
    // The key goes down on remainder 0 and up on remainder 1; with a pace of 1 the remainder is
    // always 0 and the key would never be released.
    ASSERT_GT(pace, 1);
    constexpr int kHeld = 100, kLength = 150;  // frames
    for (Key k : {Key::J, Key::K}) {
        const std::string step = k == Key::J ? "P" : "K";
        SCOPED_TRACE(step);
        world->store().set(kHoldToRepeatKey, 0);
        const auto mashed = starts(kLength, [&](int f) {
            // Only the presses stop at kHeld. Releases go on, so a press on frame 99 is still let
            // go on frame 100.
            if (f < kHeld && f % pace == 0) key(k, true);
            if (f % pace == 1) key(k, false);
        });
        const size_t chain = k == Key::J ? combat->PunchCombo.size() : combat->KickCombo.size();
        ASSERT_GE(chain, 2u);
        // Makes sure the recording holds the whole chain, so that the comparison below covers more
        // than the first step.
        for (size_t n = 0; n < chain; ++n)
            EXPECT_TRUE(
                std::any_of(mashed.begin(), mashed.end(),
                            [&](const Start& st) { return st.label == step + std::to_string(n); }))
                << "mashing reaches every step, " << n << " too";
        const auto one_hold = [&](int f) {
            if (f == 0) key(k, true);
            if (f == kHeld) key(k, false);
        };
        world->store().set(kHoldToRepeatKey, 1);
        EXPECT_EQ(starts(kLength, one_hold), mashed);
        world->store().set(kHoldToRepeatKey, 0);
        // Guards the front() call below, which is undefined on an empty vector.
        ASSERT_FALSE(mashed.empty());
        EXPECT_EQ(starts(kLength, one_hold), std::vector<Start>{mashed.front()})
            << "without the assist a hold is one press";
    }
}

}  // namespace
}  // namespace recess::test
