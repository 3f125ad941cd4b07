// Menus with keys only and with a pad only, on the shipped content: every screen and panel,
// however it is opened, has a selected button, every button of it can be reached, the back
// key closes only the topmost, a panel keeps every device to itself, and locks hold for
// every device.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "engine/core/world.h"
#include "engine/input/input_event.h"
#include "engine/input/input_service.h"
#include "engine/input/input_source.h"
#include "engine/platform/ads/ad_views.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_component.h"
#include "game/autoplay/taps.h"
#include "game/frame/global_game_settings.h"
#include "game/game.h"
#include "game/input/input_manager.h"
#include "game/screens/ui_manager.h"
#include "tests/frame_step.h"

namespace recess {
namespace {

using test::kDt;

struct Device {
    const char* name;
    Key up, down, left, right, submit, back, pause;
};
const Device kKeys{"keys",     Key::Up,     Key::Down,   Key::Left,
                   Key::Right, Key::Return, Key::Escape, Key::Escape};
const Device kPad{"pad",         Key::PadUp, Key::PadDown, Key::PadLeft,
                  Key::PadRight, Key::PadA,  Key::PadB,    Key::PadStart};

const UiDirection kDirections[] = {UiDirection::Up, UiDirection::Down, UiDirection::Left,
                                   UiDirection::Right};

struct Menus {
    explicit Menus(const Device& d) : device(d) {
        world = make_game_world(WorldOptions{.seed = 1, .log_to_stderr = false});
        log = std::make_unique<LogCapture>(world->log());
    }
    void load(const char* scene) {
        ASSERT_TRUE(world->load_scene_now(scene));
        keys = &world->service<InputService>()->set_source(std::make_unique<QueueSource>());
        run(0.2);
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5); ++i) world->frame(kDt);
    }
    void press(Key k) {
        keys->push(InputEvent::key_change(k, true));
        run(0.1);
        keys->push(InputEvent::key_change(k, false));
        run(0.1);
    }
    Key key_for(UiDirection d) const {
        switch (d) {
            case UiDirection::Up:
                return device.up;
            case UiDirection::Down:
                return device.down;
            case UiDirection::Left:
                return device.left;
            case UiDirection::Right:
                return device.right;
        }
        return device.up;
    }
    UiEventService& ui() { return *ui_events(*world); }
    Entity* selected() { return ui_selected(*world); }
    // What has the input now: the topmost panel, else the last screen shown.
    Entity* top() {
        if (Entity* m = ui().modal()) return m;
        Entity* last = nullptr;
        if (UIManager* manager = world->find_first<UIManager>())
            for (const UI_Screen& s : manager->UIMenus)
                if (Entity* e = s.UI_Gameobject.get();
                    e && e->active_self() && s.UI_Name != "TouchScreenControls")
                    last = e;
        return last;
    }
    std::string top_name() {
        Entity* t = top();
        return t ? t->name() : "nothing";
    }
    // Every button the topmost panel or screen offers to keys and pads.
    std::set<Entity*> buttons() {
        std::set<Entity*> out;
        Entity* t = top();
        if (!t) return out;
        for (UiSelectable* b : t->get_all_in_children<UiSelectable>())
            if ((ui_is<UiPushButton>(*b) || ui_is<UiSlider>(*b)) && b->usable() && b->navigable &&
                ui().in_modal(b->entity()))
                out.insert(&b->entity());
        return out;
    }
    // A slider takes the directions along it: they move its value, not the selection.
    static bool slides(const UiSelectable& s, UiDirection d) {
        if (!ui_is<UiSlider>(s)) return false;
        const bool horizontal =
            static_cast<const UiSlider&>(s).direction == UiFillDirection::LeftToRight ||
            static_cast<const UiSlider&>(s).direction == UiFillDirection::RightToLeft;
        return horizontal == (d == UiDirection::Left || d == UiDirection::Right);
    }
    // The moves from `from`, as the direction keys make them.
    std::map<Entity*, std::pair<Entity*, UiDirection>> paths(Entity* from) {
        std::map<Entity*, std::pair<Entity*, UiDirection>> came;
        came[from] = {nullptr, UiDirection::Up};
        std::deque<Entity*> todo{from};
        while (!todo.empty()) {
            Entity* at = todo.front();
            todo.pop_front();
            auto* s = at->get<UiSelectable>();
            if (!s) continue;
            for (UiDirection d : kDirections)
                if (UiSelectable* n = s->neighbour(d);
                    n && !came.count(&n->entity()) && !slides(*s, d)) {
                    came[&n->entity()] = {at, d};
                    todo.push_back(&n->entity());
                }
        }
        return came;
    }
    // Walks to the button that reads `word` with the direction keys, and presses it.
    void choose(const std::string& word) {
        Entity* t = top();
        ASSERT_TRUE(t);
        Entity* target = button_with_label(*t, word);
        ASSERT_TRUE(target) << top_name() << ": " << word;
        Entity* from = selected();
        ASSERT_TRUE(from) << top_name() << ": nothing selected";
        auto came = paths(from);
        ASSERT_TRUE(came.count(target)) << word << " cannot be reached from " << from->name();
        std::vector<UiDirection> moves;
        for (Entity* at = target; came[at].first; at = came[at].first)
            moves.insert(moves.begin(), came[at].second);
        for (UiDirection d : moves) {
            Entity* before = selected();
            press(key_for(d));
            ASSERT_NE(selected(), before) << "a move from " << before->name();
        }
        ASSERT_EQ(selected(), target);
        press(device.submit);
    }

    const Device& device;
    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> log;
    QueueSource* keys = nullptr;
};

struct Way {
    const char* what;
    const char* scene;
    int consent;                     // the stored answer; 0 asks
    std::vector<std::string> steps;  // labels pressed by keys; "<pause>" presses pause
    const char* opened;              // the panel or screen that has the input then
    const char* back_to;             // after the back key; null: the back key does nothing
};

const Way kWays[] = {
    {"the first screen", "LEVEL 1", 1, {}, "FarstScren", nullptr},
    {"the consent panel of a first launch", "LEVEL 1", 0, {}, "Consent", nullptr},
    {"the consent answered", "LEVEL 1", 0, {"ok"}, "FarstScren", nullptr},
    {"the shop", "LEVEL 1", 1, {"shop"}, "Shop", "FarstScren"},
    {"the fighters panel", "LEVEL 1", 1, {"fighters"}, "Select Character", "FarstScren"},
    {"the level list", "LEVEL 1", 1, {"levels"}, "Levels", "FarstScren"},
    {"the extras", "LEVEL 1", 1, {"extras"}, "ShopCaractersFeatures", "FarstScren"},
    {"the settings", "LEVEL 1", 1, {"settings"}, "SETTINGS", "FarstScren"},
    {"the controls screen", "LEVEL 1", 1, {"settings", "controls"}, "ControlsScreen", "SETTINGS"},
    {"the controls screen's pad page",
     "LEVEL 1",
     1,
     {"settings", "controls", "pad"},
     "ControlsScreen",
     "SETTINGS"},
    {"the sound and display panel",
     "LEVEL 1",
     1,
     {"settings", "sound & display"},
     "SoundDisplay",
     "SETTINGS"},
    {"the touch layout editor",
     "LEVEL 1",
     1,
     {"settings", "controls", "touch layout"},
     "TouchLayoutEditor",
     "ControlsScreen"},
    {"the pause", "LEVEL 1", 1, {"play", "<pause>"}, "Pause", "HUD"},
    {"the moves page", "LEVEL 1", 1, {"play", "<pause>", "moves"}, "MovesPage", "Pause"},
    {"the course's first screen", "COURSE 1", 1, {}, "FarstScren", nullptr},
    {"the level list from the course", "COURSE 1", 1, {"levels"}, "Levels", "FarstScren"},
    {"the settings from the course", "COURSE 1", 1, {"settings"}, "SETTINGS", "FarstScren"},
};

void walk(const Device& device) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(std::string(device.name) + ": " + way.what);
        Menus m(device);
        m.world->store().set("GDPR", way.consent);
        m.world->store().set("Num", 8);
        m.load(way.scene);
        for (const std::string& step : way.steps) {
            if (step == "<pause>") {
                m.press(device.pause);
            } else {
                m.choose(step);
                if (::testing::Test::HasFatalFailure()) return;
            }
            m.run(0.6);
        }
        ASSERT_EQ(m.top_name(), way.opened);
        Entity* sel = m.selected();
        ASSERT_TRUE(sel) << way.opened << " has no selected button";
        Entity* top = m.top();
        EXPECT_TRUE(sel == top || sel->is_descendant_of(*top)) << sel->name();
        // Every button of it can be reached from there.
        auto reach = m.paths(sel);
        for (Entity* b : m.buttons())
            EXPECT_TRUE(reach.count(b))
                << b->name() << " in " << way.opened << " cannot be reached";
        // Nothing behind a panel is reached from it.
        if (top == m.ui().modal()) {
            for (auto& [e, _] : reach)
                EXPECT_TRUE(e == top || e->is_descendant_of(*top)) << e->name() << " is behind";
        }
        m.press(device.back);
        m.run(0.6);
        if (!way.back_to) {
            EXPECT_EQ(m.top_name(), way.opened) << "the back key closed it";
            continue;
        }
        EXPECT_EQ(m.top_name(), way.back_to);
        Entity* again = m.selected();
        if (std::string(way.back_to) != "HUD") {
            ASSERT_TRUE(again) << way.back_to << " has no selected button";
            EXPECT_TRUE(again->is_descendant_of(*m.top())) << again->name();
        }
        EXPECT_TRUE(m.log->errors.empty()) << m.log->errors.front();
    }
}

TEST(MenuWalk, EveryScreenByKeysOnly) {
    walk(kKeys);
}

TEST(MenuWalk, EveryScreenByPadOnly) {
    walk(kPad);
}

// How a player presses a button: the keys or the pad walk to it and press, the mouse and a
// finger tap its middle.
enum class Hand { Keys, Pad, Mouse, Touch };
const char* hand_name(Hand h) {
    switch (h) {
        case Hand::Keys:
            return "keys";
        case Hand::Pad:
            return "pad";
        case Hand::Mouse:
            return "mouse";
        case Hand::Touch:
            return "touch";
    }
    return "";
}

void press_with(Menus& m, Hand hand, Entity& button, const std::string& word) {
    if (hand == Hand::Keys || hand == Hand::Pad) {
        m.choose(word);
        return;
    }
    UiPlacement place;
    ASSERT_TRUE(ui_placement(button, m.ui().screen_size(), place));
    const Vec2 at = place.to_screen(place.local.center());
    const int pointer = hand == Hand::Mouse ? -1 : 0;
    m.ui().pointer_down(pointer, at);
    m.ui().pointer_up(pointer, at);
    m.run(0.2);
}

// A locked level is not loaded by any device, and the one just opened is: "Num" 4 leaves
// RED LIGHT 2 ("Reach level 5") shut, "Num" 5 opens it. A key or pad that reaches the shut
// entry finds the reason drawn on it.
TEST(MenuWalk, LocksHoldForEveryDevice) {
    struct Case {
        int num;
        bool opens;
    };
    for (Hand hand : {Hand::Keys, Hand::Pad, Hand::Mouse, Hand::Touch})
        for (const Case& c : {Case{4, false}, Case{5, true}}) {
            SCOPED_TRACE(std::string(hand_name(hand)) + ", level " + std::to_string(c.num));
            Menus m(hand == Hand::Pad ? kPad : kKeys);
            m.world->store().set("GDPR", 1);
            m.world->store().set("Num", c.num);
            m.load("LEVEL 1");
            m.choose("levels");
            m.run(0.6);
            ASSERT_EQ(m.top_name(), "Levels");
            Entity* entry = m.top()->find_child("Panel/Grid/RED LIGHT 2");
            ASSERT_TRUE(entry);
            press_with(m, hand, *entry, "red light 2");
            if (::testing::Test::HasFatalFailure()) return;
            if (hand == Hand::Keys || hand == Hand::Pad) {
                EXPECT_EQ(m.selected(), entry);
                Entity* why = m.top()->find_child("Panel/Locks/Alock5/Why");
                ASSERT_TRUE(why);
                EXPECT_EQ(why->active_in_hierarchy(), !c.opens);
                EXPECT_EQ(why->get<UiLabel>()->text, "Reach level 5");
            }
            m.run(1.5);
            EXPECT_EQ(m.world->scene_name(), c.opens ? "COURSE 1" : "LEVEL 1");
        }
}

// The shop's fighters and the extras hold their locks for keys and pads as for a tap: a card
// the balance has not reached buys nothing, one just reached buys.
TEST(MenuWalk, ShopLocksHoldForKeysAndPads) {
    for (const Device* d : {&kKeys, &kPad})
        for (int best : {1199, 1200}) {
            SCOPED_TRACE(std::string(d->name) + ", balance " + std::to_string(best));
            Menus m(*d);
            m.world->store().set("GDPR", 1);
            m.world->store().set("Best", best);
            m.world->store().set("Best2", best);
            m.load("LEVEL 1");
            m.choose("shop");
            m.run(0.6);
            ASSERT_EQ(m.top_name(), "Shop");
            m.choose("buy");  // the first card, 1200
            m.run(0.3);
            EXPECT_EQ(m.world->store().get("Selected"), best >= 1200 ? 1 : 0);
            EXPECT_EQ(m.world->store().get("Best"), best >= 1200 ? 0 : best);
        }
}

// A panel over a screen keeps every device to itself: under the consent panel neither keys,
// the pad, the mouse nor a finger reach SETTINGS behind it.
TEST(MenuWalk, APanelKeepsEveryDeviceToItself) {
    for (Hand hand : {Hand::Keys, Hand::Pad, Hand::Mouse, Hand::Touch}) {
        SCOPED_TRACE(hand_name(hand));
        Menus m(hand == Hand::Pad ? kPad : kKeys);
        m.load("LEVEL 1");
        ASSERT_EQ(m.top_name(), "Consent");
        Entity* settings = button_with_label(*shown_screen(*m.world, "FarstScren"), "settings");
        ASSERT_TRUE(settings);
        if (hand == Hand::Keys || hand == Hand::Pad) {
            for (Key k : {m.device.right, m.device.down, m.device.right, m.device.left, m.device.up,
                          m.device.back}) {
                m.press(k);
                Entity* sel = m.selected();
                ASSERT_TRUE(sel);
                EXPECT_TRUE(sel->is_descendant_of(*m.top())) << sel->name();
            }
        } else {
            press_with(m, hand, *settings, "");
        }
        m.run(0.6);
        EXPECT_FALSE(screen_shown(*m.world, "SETTINGS"));
        EXPECT_EQ(m.top_name(), "Consent");
        EXPECT_EQ(m.world->store().get("GDPR"), 0);
    }
}

// The direction keys and the stick steer the menu, not the fighter standing behind it; in
// play they drive the fighter again. The ad banner never takes the selection.
TEST(MenuWalk, DirectionsInAMenuLeaveTheFighterAlone) {
    for (const Device* d : {&kKeys, &kPad}) {
        SCOPED_TRACE(d->name);
        Menus m(*d);
        m.world->store().set("GDPR", 1);
        m.load("LEVEL 1");
        Vec2 driven{};
        Subscription heard = InputManager::onDirectionInputEvent(*m.world).subscribe(
            [&](Vec2 dir, bool) { driven = dir; });
        m.run(5.0);  // the banner is up by now
        Entity* fighter = m.world->find_with_tag("Player");
        ASSERT_TRUE(fighter);
        const float x0 = fighter->position().x;
        for (Key k : {d->down, d->left, d->up, d->right, d->right, d->down, d->left}) {
            m.press(k);
            Entity* sel = m.selected();
            ASSERT_TRUE(sel);
            EXPECT_TRUE(sel->is_descendant_of(*shown_screen(*m.world, "FarstScren")))
                << sel->name();
        }
        // Held, and for the pad the stick pushed all the way as well.
        auto hold_right = [&] {
            m.keys->push(InputEvent::key_change(Key::Right, true));
            if (d == &kPad) m.keys->push(InputEvent::pad_axis(PadAxis::LeftX, 1));
            m.run(0.5);
            const Vec2 held = driven;
            m.keys->push(InputEvent::key_change(Key::Right, false));
            if (d == &kPad) m.keys->push(InputEvent::pad_axis(PadAxis::LeftX, 0));
            m.run(0.2);
            return held;
        };
        EXPECT_EQ(hold_right(), Vec2{});
        EXPECT_NEAR(fighter->position().x, x0, 0.01f);
        ASSERT_TRUE(m.selected());
        EXPECT_TRUE(m.selected()->is_descendant_of(*shown_screen(*m.world, "FarstScren")));

        m.choose("play");
        m.run(1.5);
        if (auto* ad = m.world->find_first<AdInterstitialView>()) {  // PLAY's own ad first
            m.run(ad->countdown + 0.5);
            ad->Close();
            m.run(0.5);
        }
        ASSERT_TRUE(screen_shown(*m.world, "HUD"));
        EXPECT_GT(hold_right().x, 0.5f);
    }
}

}  // namespace
}  // namespace recess
