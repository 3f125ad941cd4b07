/*
 * Exercises the binding table by rebinding actions, saving and reloading them, and comparing the
 * defaults with the shipped content. An action's index selects its entry in the parallel lists
 * keys, alt and pad, so each check names an action and reads the same position in those lists. The
 * tests start from Bindings::defaults(), and the expected swaps follow from those rows: a changed
 * default key changes the expected values too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "game/input/bindings.h"
#include "game/input/input_manager.h"

namespace recess::test {
namespace {

// The result is used as an array index without a check, so a test may pass only names that
// index_of knows.
int at(const char* action) {
    return Bindings::index_of(action);
}

TEST(Bindings, AKeyInUseIsSwappedNeverHeldTwice) {
    struct Case {
        const char* action;
        Key key;
        bool bound;
        Key first, second;  // the action's two keys after
        const char* loser;  // the action that held the key, and what it holds after
        Key loser_first, loser_second;
    };
    // The third row shows a swap through a second slot: A was the alt of Left, Jump gives up
    // Space, and Space lands in the slot A came from. In the Pause row Escape is not handed over,
    // so Punch ends with no key at all.
    const Case cases[] = {
        {"Punch", Key::U, true, Key::U, Key::None, nullptr, {}, {}},                // free key
        {"Punch", Key::K, true, Key::K, Key::None, "Kick", Key::J, Key::None},      // taken
        {"Jump", Key::A, true, Key::A, Key::None, "Left", Key::Left, Key::Space},   // an alt
        {"Left", Key::A, true, Key::A, Key::Left, nullptr, {}, {}},                 // own alt
        {"Pause", Key::J, true, Key::J, Key::None, "Punch", Key::None, Key::None},  // Escape stays
        {"Punch", Key::Return, false, Key::J, Key::None, nullptr, {}, {}},          // the menus'
        {"Punch", Key::Escape, false, Key::J, Key::None, nullptr, {}, {}},
        {"Punch", Key::PadA, false, Key::J, Key::None, nullptr, {}, {}},  // not a key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " <- " + key_name(c.key));
        // A fresh table for each row, so one row's swap can't change what the next one expects.
        Bindings b = Bindings::defaults();
        EXPECT_EQ(b.bind_key(at(c.action), c.key), c.bound);
        EXPECT_EQ(b.keys[at(c.action)], c.first);
        EXPECT_EQ(b.alt[at(c.action)], c.second);
        if (c.loser) {
            EXPECT_EQ(b.keys[at(c.loser)], c.loser_first);
            EXPECT_EQ(b.alt[at(c.loser)], c.loser_second);
        }
        // Whatever happened, no key does two things.
        std::vector<Key> held;
        // Both slots of every action go into one list. None is left out because several slots may
        // be empty at once.
        for (size_t i = 0; i < Bindings::kActions.size(); ++i)
            for (Key k : {b.keys[i], b.alt[i]})
                if (k != Key::None) {
                    EXPECT_EQ(std::count(held.begin(), held.end(), k), 0) << key_name(k);
                    held.push_back(k);
                }
    }

    Bindings pad = Bindings::defaults();
    EXPECT_TRUE(pad.bind_pad(at("Punch"), Key::PadB));
    EXPECT_EQ(pad.pad[at("Punch")], Key::PadB);
    // Punch starts on PadX and Defend on PadB, so taking PadB is a straight exchange.
    EXPECT_EQ(pad.pad[at("Defend")], Key::PadX) << "the button given up goes to the one that lost";
    // Both refusals come back as false: a keyboard key on the pad list, and PadBack.
    EXPECT_FALSE(pad.bind_pad(at("Punch"), Key::J));
    EXPECT_FALSE(pad.bind_pad(at("Punch"), Key::PadBack));
}

TEST(Bindings, KeptInTheStoreAndResetToTheContentsRows) {
    auto store = ProgressStore::open(":memory:");
    EXPECT_FALSE(Bindings::load(*store)) << "nothing bound: the content's rows stand";
    Bindings b = Bindings::defaults();
    b.bind_key(at("Punch"), Key::U);
    b.bind_pad(at("Jump"), Key::PadLeftShoulder);
    b.save(*store);
    // Stops the test here on failure, since the next line dereferences the result.
    ASSERT_TRUE(Bindings::load(*store));
    EXPECT_EQ(*Bindings::load(*store), b);

    // An edited save: a code out of range, a menu key, a key on the pad list.
    store->set("Bindings.Kick.Key", 100000);
    store->set("Bindings.Jump.Key", static_cast<int>(Key::Return));
    store->set("Bindings.Run.Pad", static_cast<int>(Key::J));
    // Each bad entry falls back to its own default, while the saved U for Punch survives beside
    // them.
    const Bindings odd = *Bindings::load(*store);
    const Bindings d = Bindings::defaults();
    EXPECT_EQ(odd.keys[at("Kick")], d.keys[at("Kick")]);
    EXPECT_EQ(odd.keys[at("Jump")], d.keys[at("Jump")]);
    EXPECT_EQ(odd.pad[at("Run")], d.pad[at("Run")]);
    EXPECT_EQ(odd.keys[at("Punch")], Key::U);

    Bindings::clear(*store);
    EXPECT_FALSE(Bindings::load(*store));

    // A recording's header carries them by name.
    EXPECT_EQ(Bindings::from_json(b.to_json()), b);
    // JSON of the wrong shape gives an empty result.
    EXPECT_FALSE(Bindings::from_json(nlohmann::json::array()));
}

TEST(Bindings, TheDefaultsAreTheShippedRows) {
    // Reset must give back what the shipped input manager binds, row for row.
    std::ifstream f(default_content_dir() + "/resources/InputManager.json");
    ASSERT_TRUE(f) << "InputManager.json";
    // The rows are found by position, so the input manager must stay the first component of the
    // first object in that file.
    const auto fields = nlohmann::json::parse(f)["objects"][0]["components"][0]["fields"];
    // Sets make the comparison blind to row order. An action with two keys gives two pairs.
    auto rows = [](const nlohmann::json& list) {
        std::set<std::pair<std::string, std::string>> out;
        for (const auto& r : list)
            out.insert({r["Action"].get<std::string>(), r["key"].get<std::string>()});
        return out;
    };
    // Keys are compared by name, so key_name must spell them as the content file does.
    auto named = [](const std::vector<InputControl>& list) {
        std::set<std::pair<std::string, std::string>> out;
        for (const InputControl& r : list) out.insert({r.Action, key_name(r.key)});
        return out;
    };
    const Bindings d = Bindings::defaults();
    EXPECT_EQ(named(d.keyboard_rows()), rows(fields["keyBoardControls"]));
    EXPECT_EQ(named(d.pad_rows()), rows(fields["joypadControls"]));
}

}  // namespace
}  // namespace recess::test
