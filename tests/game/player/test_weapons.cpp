// The fighter's weapons: taking one from the street, swinging it, its wear and its end.
#include <string>
#include <vector>

#include "engine/core/schema_codecs.h"
#include "fixture.h"
#include "game/frame/audio_player.h"
#include "game/player/player_combat.h"
#include "game/props/weapon.h"

namespace recess::test {
namespace {

// Follows a weapon from the pickup through its swings to its breaking. `configure` gives the
// fighter a hand to carry it in and a list of named sounds; `pipe` makes the record, and
// `lay_pickup` puts one into the world. A weapon comes into the hand through `equipWeapon`, a
// punch beside a pickup, or `GiveWeaponToPlayer`, and each later punch swings it. The tests then
// look at `currentWeapon`, count entities by name and ask which sounds were requested. Since
// swings and pick-ups take time, the waits between press and check are part of what is tested.
class Weapons : public PlayerWorld {
  protected:
    void configure() override {
        Entity* model = fighter->find_child("Model");
        hand = &world->create("Hand", model);
        hand->set_local_position({0.2f, 1.0f, 0.3f});
        // The copy of the weapon's model is hung on this bone, as the Wear test asserts.
        combat->weaponBone = EntityRef(hand);
        Entity& a = world->create("AudioPlayer");
        sounds = &a.add<AudioPlayer>();
        // The list has to hold the names that pipe() and lay_pickup() use; played() can only
        // answer for names listed here.
        for (const char* name : {"Swing", "Whack", "Break", "Pickup"})
            sounds->AudioList.push_back(AudioItem{.name = name});
        world->activate_new(a);
    }
    // How often the sound `name` was asked for (the list entries carry no clip).
    bool played(const std::string& name) const {
        // The answer is yes or no: the first entry with the name decides by a play time above 0. A
        // sound asked for at world time 0 would not show, so tests run a frame or more before they
        // rely on it.
        for (const AudioItem& item : sounds->AudioList)
            if (item.name == name) return item.lastTimePlayed > 0;
        return false;
    }
    // The hit sound and the break sound differ, so a test can see when one has replaced the other.
    // The two model names differ as well, which lets count() tell a carried weapon from the
    // remains of a broken one.
    static Weapon pipe(DEGENERATETYPE wear, int uses) {
        Weapon w;
        w.weaponName = "Pipe";
        w.playerHandModel.name = "HandPipe";
        w.WeaponEndState.name = "Remnant";
        w.timesToUse = uses;
        w.degenerateType = wear;
        w.damageObject = attack("UseWeapon", 3);
        w.damageObject.hitSFX = "Whack";
        w.useSound = "Swing";
        w.breakSound = "Break";
        return w;
    }
    Entity& lay_pickup(Vec3 at, const Weapon& w) {
        Entity& e = world->create("Pipe Pickup");
        e.set_position(at);
        auto& p = e.add<WeaponPickup>();
        // The pickup holds its own copy of the record, filled in before activation so that it
        // starts complete.
        p.weapon = w;
        p.SFX = "Pickup";
        world->activate_new(e);
        return e;
    }
    int count(const std::string& name) const {
        int n = 0;
        world->each_entity([&](Entity& e) {
            // An entity already marked for removal can still be visited, so it is left out; a
            // weapon that has just broken then counts as gone.
            if (e.name() == name && !e.removal_pending()) ++n;
        });
        return n;
    }

    // Both pointers are set in configure() and point to things the world owns; the fixture must
    // not delete them.
    Entity* hand = nullptr;
    AudioPlayer* sounds = nullptr;
};

struct WearCase {
    const char* name;
    DEGENERATETYPE wear;
    int uses;
    bool target;
    // Its length is also the number of swings. The entry for the breaking swing is never compared,
    // because the test returns from that branch: with {2, 1, 0} and a break on swing 3, only the 2
    // and the 1 are checked.
    std::vector<int> uses_after;  // after each swing, while the weapon is still carried
    int breaks_on;                // the swing (1-based) after which it is gone; 0 = never
    bool break_sound;             // the weapon's own break sound at its end
    bool hit_sounds_like_break;   // after the swings, a landing blow sounds like breaking
};
// The suite below is given no name function, so its tests are numbered; this print is what shows
// which case failed.
void PrintTo(const WearCase& c, std::ostream* os) {
    *os << c.name;
}

class Wear : public Weapons, public ::testing::WithParamInterface<WearCase> {};

TEST_P(Wear, SpendsUsesAndBreaksOneDurationAfterTheLastSwing) {
    const WearCase& c = GetParam();
    // Within reach in front of the fighter, so each swing lands; without it each one misses.
    if (c.target) target(fighter->position() + Vec3{0.8f, 0, 0});
    face_left();
    frames(1);
    combat->equipWeapon(pipe(c.wear, c.uses));
    ASSERT_EQ(count("HandPipe"), 1);
    ASSERT_EQ(world->find("HandPipe")->parent(), hand) << "the copy sits in the hand";

    for (size_t i = 0; i < c.uses_after.size(); ++i) {
        const int swing = static_cast<int>(i) + 1;
        ASSERT_NE(combat->currentWeapon, nullptr) << "swing " << swing;
        press("Punch");
        EXPECT_EQ(unit->currentState, UNITSTATE::USEWEAPON);
        EXPECT_EQ(combat->lastAttackInput, "WeaponAttack");
        // Checks either side of the record's end: at 0.35 s the weapon must still be there, at
        // 0.45 s it must be gone. A swing that does not break it is read at 0.5 s instead.
        run(0.35);  // the record lasts 0.4 s: still in hand
        if (swing == c.breaks_on) {
            ASSERT_NE(combat->currentWeapon, nullptr) << "gone before the swing ended";
            run(0.1);
            EXPECT_EQ(combat->currentWeapon, nullptr) << "swing " << swing;
            EXPECT_EQ(count("HandPipe"), 0);
            EXPECT_EQ(count("Remnant"), 1);
            // True for the use-worn rows and false for the hit-worn ones, which end without the
            // weapon's own break sound.
            EXPECT_EQ(played("Break"), c.break_sound);
            EXPECT_TRUE(log->contains("Pipe broke"));
            EXPECT_EQ(unit->currentState, UNITSTATE::IDLE);
            press("Punch");  // punches again
            EXPECT_EQ(unit->currentState, UNITSTATE::PUNCH);
            // Ends the test here, as the checks after the loop are for weapons that survive.
            return;
        }
        run(0.15);
        EXPECT_EQ(combat->currentWeapon->timesToUse, c.uses_after[i]) << "swing " << swing;
        EXPECT_EQ(unit->currentState, UNITSTATE::IDLE);
    }
    // Reached only when no swing broke the weapon, so a row that names a breaking swing fails here
    // if its list is too short to reach it.
    EXPECT_EQ(c.breaks_on, 0) << "not broken when it should be";
    ASSERT_NE(combat->currentWeapon, nullptr);
    // A hit-worn weapon with one use left has its hit sound replaced by the break sound. Going 3,
    // 2, 1 by two landed blows is enough to see it.
    EXPECT_EQ(combat->currentWeapon->damageObject.hitSFX == "Break", c.hit_sounds_like_break);
    EXPECT_EQ(count("Remnant"), 0);
}

// Use-worn weapons lose a use per swing, landed or not: 3 uses go 2, 1, 0 and the third swing is
// the last. Hit-worn ones pay only for landed blows, so three misses leave 3. When a hit-worn
// weapon is swung with one use left, it goes at the end of that swing even on a miss. A use-worn
// weapon that starts at 0 still gets one swing and then breaks, without going below zero.
INSTANTIATE_TEST_SUITE_P(Cases, Wear,
                         ::testing::Values(WearCase{"UseWornMissingBreaksOnTheThirdSwing",
                                                    DEGENERATETYPE::DEGENERATEONUSE,
                                                    3,
                                                    false,
                                                    {2, 1, 0},
                                                    3,
                                                    true,
                                                    false},
                                           WearCase{"UseWornLandingBreaksOnTheThirdSwing",
                                                    DEGENERATETYPE::DEGENERATEONUSE,
                                                    3,
                                                    true,
                                                    {2, 1, 0},
                                                    3,
                                                    true,
                                                    false},
                                           WearCase{"HitWornMissesCostNothing",
                                                    DEGENERATETYPE::DEGENERATEONHIT,
                                                    3,
                                                    false,
                                                    {3, 3, 3},
                                                    0,
                                                    false,
                                                    false},
                                           WearCase{"HitWornSecondLandingSoundsLikeBreaking",
                                                    DEGENERATETYPE::DEGENERATEONHIT,
                                                    3,
                                                    true,
                                                    {2, 1},
                                                    0,
                                                    false,
                                                    true},
                                           WearCase{"HitWornLastHitBreaksAfterTheSwingThatLands",
                                                    DEGENERATETYPE::DEGENERATEONHIT,
                                                    3,
                                                    true,
                                                    {2, 1, 0},
                                                    3,
                                                    false,
                                                    false},
                                           WearCase{"HitWornLastHitBreaksEvenOnAMiss",
                                                    DEGENERATETYPE::DEGENERATEONHIT,
                                                    1,
                                                    false,
                                                    {1},
                                                    1,
                                                    false,
                                                    false},
                                           WearCase{"UsesNeverGoBelowZero",
                                                    DEGENERATETYPE::DEGENERATEONUSE,
                                                    0,
                                                    false,
                                                    {0},
                                                    1,
                                                    true,
                                                    false}));

TEST_F(Weapons, UsesClampAtZeroAndAThousand) {
    Weapon w = pipe(DEGENERATETYPE::DEGENERATEONUSE, 0);
    w.useWeapon();
    EXPECT_EQ(w.timesToUse, 0);
    w.timesToUse = 5000;
    // The limit applies after the subtraction: 5000 becomes 4999 and then 1000. Clamping first
    // would give 999.
    w.useWeapon();
    EXPECT_EQ(w.timesToUse, 1000);
}

TEST_F(Weapons, PunchNextToAPickupTakesItAndTheHandShowsIt) {
    face_left();
    Entity& item = lay_pickup(fighter->position() + Vec3{0.5f, 0, 0},
                              pipe(DEGENERATETYPE::DEGENERATEONUSE, 3));
    // The pickup notices the fighter during a frame, so one has to run before itemInRange is set.
    frames(1);
    ASSERT_EQ(combat->itemInRange.get(), &item);
    press("Punch");
    EXPECT_EQ(unit->currentState, UNITSTATE::PICKUPITEM);
    // The pick-up in three steps: at 0.15 s nothing is taken yet, at 0.25 s the weapon is in hand,
    // and at 0.35 s the fighter is free again.
    run(0.15);
    EXPECT_EQ(combat->currentWeapon, nullptr) << "taken 0.2 s into the pick-up";
    run(0.1);
    ASSERT_NE(combat->currentWeapon, nullptr);
    EXPECT_EQ(combat->currentWeapon->weaponName, "Pipe");
    // The carried copy gets the fighter as its inflictor, so its blows are credited to the one who
    // swings it.
    EXPECT_EQ(combat->currentWeapon->damageObject.inflictor.get(), fighter);
    EXPECT_TRUE(played("Pickup"));
    EXPECT_EQ(count("Pipe Pickup"), 0);
    EXPECT_EQ(combat->itemInRange.get(), nullptr) << "the pickup is gone";
    EXPECT_EQ(count("HandPipe"), 1);
    run(0.1);
    EXPECT_EQ(unit->currentState, UNITSTATE::IDLE);
}

TEST_F(Weapons, WithAWeaponInHandAPunchSwingsItAndTheItemStays) {
    face_left();
    combat->equipWeapon(pipe(DEGENERATETYPE::DEGENERATEONUSE, 3));
    lay_pickup(fighter->position() + Vec3{0.5f, 0, 0}, pipe(DEGENERATETYPE::DEGENERATEONUSE, 5));
    frames(1);
    ASSERT_TRUE(combat->itemInRange);
    press("Punch");
    EXPECT_EQ(unit->currentState, UNITSTATE::USEWEAPON);
    run(0.5);
    EXPECT_EQ(count("Pipe Pickup"), 1);
    // The held weapon started at 3 and the one on the ground at 5, so a 2 shows that it was the
    // held one that was swung and that no swap took place.
    EXPECT_EQ(combat->currentWeapon->timesToUse, 2);
    EXPECT_TRUE(played("Swing"));
}

TEST_F(Weapons, APunchInTheAirNextToAnItemIsAJumpKick) {
    face_left();
    press("Jump");
    run(0.1);
    ASSERT_FALSE(combat->isGrounded);
    // In reach at the height the fighter has reached.
    lay_pickup(fighter->position() + Vec3{0.3f, 0, 0}, pipe(DEGENERATETYPE::DEGENERATEONUSE, 3));
    // The assert after this frame matters: without an item in range, the jump kick would prove
    // nothing about which of the two wins.
    frames(1);
    ASSERT_TRUE(combat->itemInRange);
    press("Punch");
    EXPECT_EQ(unit->currentState, UNITSTATE::JUMPKICK);
    run(0.5);
    EXPECT_EQ(count("Pipe Pickup"), 1);
    EXPECT_EQ(combat->currentWeapon, nullptr);
}

TEST_F(Weapons, WalkingOutOfRangeAndBackTellsTheFighterBothTimes) {
    Entity& item = lay_pickup(fighter->position() + Vec3{0.5f, 0, 0},
                              pipe(DEGENERATETYPE::DEGENERATEONUSE, 3));
    frames(1);
    EXPECT_EQ(combat->itemInRange.get(), &item);
    // The item is moved and not the fighter, so the change of range comes without input or
    // walking. 0.5 lies inside the range and 3 outside.
    item.set_position(fighter->position() + Vec3{3, 0, 0});
    frames(1);
    EXPECT_EQ(combat->itemInRange.get(), nullptr);
    item.set_position(fighter->position() + Vec3{0.5f, 0, 0});
    frames(1);
    EXPECT_EQ(combat->itemInRange.get(), &item);
}

// The fighter wears a copy of its own: one record given by two pickups wears once per pickup,
// and the pickup's record is never changed.
TEST_F(Weapons, OneRecordInTwoPickupsWearsIndependently) {
    face_left();
    const Weapon record = pipe(DEGENERATETYPE::DEGENERATEONUSE, 2);
    // Both lie 20 m off, so neither comes into range; the weapons are handed over by direct calls.
    Entity& first = lay_pickup(fighter->position() + Vec3{20, 0, 0}, record);
    Entity& second = lay_pickup(fighter->position() + Vec3{-20, 0, 0}, record);
    first.get<WeaponPickup>()->GiveWeaponToPlayer(*fighter);
    // Two uses and two swings: 2, 1, 0, and the weapon breaks. Each wait of 0.5 s outlasts the 0.4
    // s record, so the second press starts a swing of its own.
    for (int i = 0; i < 2; ++i) {
        press("Punch");
        run(0.5);
    }
    EXPECT_EQ(combat->currentWeapon, nullptr) << "worn out after two swings";
    // Wear falls on the fighter's copy, so the pickup's record still shows 2. If the two shared
    // one record, it would show 0 here.
    EXPECT_EQ(first.get<WeaponPickup>()->weapon.timesToUse, 2);
    EXPECT_FALSE(first.get<WeaponPickup>()->weapon.playerHandModel.object)
        << "the pickup's hand model is still the template";
    second.get<WeaponPickup>()->GiveWeaponToPlayer(*fighter);
    ASSERT_NE(combat->currentWeapon, nullptr);
    EXPECT_EQ(combat->currentWeapon->timesToUse, 2);
    // One and not two: the first copy went when it broke, and only the second is in the hand.
    EXPECT_EQ(count("HandPipe"), 1);
}

TEST_F(Weapons, AThrowCarriesTheWeaponsRecord) {
    // Null is the answer with an empty hand, so a caller has to check before reading the damage.
    EXPECT_EQ(combat->held_weapon_damage(), nullptr);
    combat->equipWeapon(pipe(DEGENERATETYPE::DEGENERATEONUSE, 3));
    ASSERT_NE(combat->held_weapon_damage(), nullptr);
    EXPECT_EQ(combat->held_weapon_damage()->damage, 3);
}

}  // namespace
}  // namespace recess::test
