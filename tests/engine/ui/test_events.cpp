/*
 * Checks how touches, the mouse and keys reach UI elements and what the elements do with them.
 * Input enters either by direct calls on the UI service or as events pushed into a queue that the
 * next frame() works through. From there it goes to the element hit or selected, and the effects
 * are read back from the journal the probes write, from the calls a MenuTarget records, or from
 * the component itself. Queued input has no effect before frame(), and the order of notices is
 * part of what is checked.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/schema.h"
#include "ui_fixtures.h"

namespace recess::test {
namespace {

using Journal = std::vector<std::string>;

// Returns the added picture so that a caller can change its shape or flags in the same statement.
UiPicture& picture(Entity& e, Color c = {1, 1, 1, 1}) {
    auto& p = e.add<UiPicture>();
    p.color = c;
    return p;
}

// ---------------------------------------------------------------- hit testing

TEST(UiHitTest, TopMostVisibleElementInDrawOrder) {
    UiScene s;
    Entity& back = s.box("Back", {200, 200}, {200, 200});
    picture(back);
    Entity& front = s.box("Front", {250, 200}, {200, 200});  // later sibling: on top
    picture(front);
    Entity& ghost = s.box("Ghost", {250, 200}, {50, 50});  // lets touches through
    picture(ghost).pointer_target = false;
    Entity& hidden = s.box("Hidden", {250, 200}, {50, 50});
    picture(hidden).set_enabled(false);
    Entity& off = s.box("Off", {250, 200}, {50, 50});
    picture(off);
    off.set_active(false);
    Entity& round = s.box("Round", {600, 200}, {100, 100});
    picture(round).shape = UiShape::Circle;

    // Five elements cover this point. The ghost, the hidden one and the inactive one come later in
    // draw order than the front one but must all be passed over.
    EXPECT_EQ(s.ui->element_at(UiScene::screen({250, 200})), &front);
    EXPECT_EQ(s.ui->element_at(UiScene::screen({120, 200})), &back);
    EXPECT_EQ(s.ui->element_at(UiScene::screen({600, 200})), &round);
    // The point is 45 off the centre both ways, inside the 100 by 100 box, but about 64 away from
    // the centre of a circle of radius 50.
    EXPECT_EQ(s.ui->element_at(UiScene::screen({645, 245})), nullptr);  // the circle's corner
    EXPECT_EQ(s.ui->element_at(UiScene::screen({1000, 600})), nullptr);
}

TEST(UiHitTest, HigherCanvasWinsWhateverTheHierarchy) {
    UiScene s;
    Entity& overlay_canvas = s.world->create("Overlay");
    overlay_canvas.add<UiCanvas>().sort_order = 5;
    s.world->activate_new(overlay_canvas);
    Entity& under = s.box("Under", {300, 300}, {100, 100}, &overlay_canvas);
    picture(under);
    Entity& over = s.box("Over", {300, 300}, {100, 100});  // on the first canvas, order 0
    picture(over);
    // Despite its name, this element is on the canvas with sort order 5 and so lies on top.
    EXPECT_EQ(s.ui->element_at(UiScene::screen({300, 300})), &under);
    // Changed with no frame in between: the order is looked up anew for each hit test.
    overlay_canvas.get<UiCanvas>()->sort_order = -1;
    EXPECT_EQ(s.ui->element_at(UiScene::screen({300, 300})), &over);
}

// ---------------------------------------------------------------- pointer notices

TEST(UiPointer, PressGoesToTheNearestHandlerAndKeepsItWhileDragging) {
    UiScene s;
    Entity& pad = s.box("Pad", {200, 200}, {160, 160});
    picture(pad).shape = UiShape::Ring;
    Probe& probe = s.probe(pad, "pad");
    // The knob has a picture but no handler, so a press on it is hit there first and then goes up
    // to the pad.
    Entity& knob = s.box("Knob", {80, 80}, {40, 40}, &pad);  // the pad's centre
    picture(knob);

    // The pad's centre is at (200, 200), so this point is (10, 5) in the pad's own coordinates,
    // and it is also within the knob, which covers 180 to 220 both ways.
    s.ui->pointer_down(0, UiScene::screen({210, 205}));  // on the knob
    s.ui->pointer_move(0, UiScene::screen({230, 205}));
    s.ui->pointer_move(0, UiScene::screen({230, 205}));  // no movement: no notice
    s.ui->pointer_move(0, UiScene::screen({900, 205}));  // far outside, still the pad's
    s.ui->pointer_up(0, UiScene::screen({900, 205}));
    // Four calls after the press lead to three notices, as the repeated move gives none. The
    // release outside the pad still goes to it, marked as outside.
    EXPECT_EQ(s.journal, (Journal{"pad.down", "pad.drag", "pad.drag", "pad.up-outside"}));
    ASSERT_EQ(probe.events.size(), 4u);
    // Points arrive in the pad's own rectangle, from its centre, y up.
    EXPECT_TRUE(probe.events[0].has_local);
    EXPECT_NEAR(probe.events[0].local.x, 10, 1e-4f);
    EXPECT_NEAR(probe.events[0].local.y, 5, 1e-4f);
    // The delta is measured from the previous point, 230 - 210, and not from the centre.
    EXPECT_NEAR(probe.events[1].delta.x, 20, 1e-4f);
    // 30 from the centre is within the pad's half width of 80; the next drag, at 700, is not.
    EXPECT_TRUE(probe.events[1].inside);
    EXPECT_FALSE(probe.events[2].inside);
    EXPECT_NEAR(probe.events[2].local.x, 700, 1e-4f);
    EXPECT_NEAR(probe.events[0].rect.min.x, -80, 1e-4f);
    // The release ends the hold, so the pointer has no pressed element any more.
    EXPECT_EQ(s.ui->pressed(0), nullptr);
}

TEST(UiPointer, TouchesAndMouseReachNoticesThroughInput) {
    UiScene s;
    Entity& left = s.box("Left", {200, 200}, {200, 200});
    picture(left);
    s.probe(left, "left");
    Entity& right = s.box("Right", {900, 200}, {200, 200});
    picture(right);
    s.probe(right, "right");
    // Two fingers at once, then the mouse.
    s.queue->push(InputEvent::touch_change(0, TouchPhase::Began, UiScene::screen({200, 200})));
    // Each finger keeps its own pressed element: below, the second one drags and lifts while the
    // first is already gone.
    s.queue->push(InputEvent::touch_change(1, TouchPhase::Began, UiScene::screen({900, 200})));
    s.frame();
    s.queue->push(InputEvent::touch_change(1, TouchPhase::Moved, UiScene::screen({910, 200})));
    s.queue->push(InputEvent::touch_change(0, TouchPhase::Ended, UiScene::screen({200, 200})));
    s.frame();
    s.queue->push(InputEvent::touch_change(1, TouchPhase::Ended, UiScene::screen({910, 200})));
    // No button is down yet, so this move only places the pointer and leaves nothing in the
    // journal.
    s.queue->push(InputEvent::mouse_move(UiScene::screen({150, 150})));
    s.queue->push(InputEvent::key_change(Key::MouseLeft, true));
    s.queue->push(InputEvent::mouse_move(UiScene::screen({160, 150})));
    s.queue->push(InputEvent::key_change(Key::MouseLeft, false));
    s.frame();
    // The journal follows the order in which events were pushed, also for several within one
    // frame: the press, drag and release of the mouse share one and still give three notices.
    EXPECT_EQ(s.journal, (Journal{"left.down", "right.down", "right.drag", "left.up", "right.up",
                                  "left.down", "left.drag", "left.up"}));
}

TEST(UiPointer, AHandlerSwitchedOffMidPressGetsNoMoreNotices) {
    UiScene s;
    Entity& b = s.box("B", {200, 200}, {100, 100});
    picture(b);
    s.probe(b, "b");
    s.ui->pointer_down(3, UiScene::screen({200, 200}));
    // The press is still held when its handler goes inactive. Neither the move nor the release may
    // reach it, so the journal keeps the press alone.
    b.set_active(false);
    s.ui->pointer_move(3, UiScene::screen({210, 200}));
    s.ui->pointer_up(3, UiScene::screen({210, 200}));
    EXPECT_EQ(s.journal, (Journal{"b.down"}));
}

// ---------------------------------------------------------------- buttons

struct ButtonScene : UiScene {
    ButtonScene() {
        Entity& menu_obj = world->create("Menu");
        menu = &menu_obj.add<MenuTarget>();
        world->activate_new(menu_obj);
        Entity& b = box("Play", {300, 300}, {200, 80});
        picture(b);
        button = &b.add<UiPushButton>();
        // A binding names its target object, the component type on it and the operation to call;
        // the type and operation are plain names, looked up when the button is pressed.
        button->on_click.push_back({menu_obj.ref(), "MenuTarget", "Play"});
    }
    // Both point at components of objects in the scene's world and are not deleted here, so they
    // are valid only while the scene lives.
    MenuTarget* menu;
    UiPushButton* button;
};

TEST(UiPushButtonPress, ReleaseOverTheButtonCallsItsBinding) {
    ButtonScene s;
    Vec2 on = UiScene::screen({300, 300}), off = UiScene::screen({900, 600});
    s.ui->pointer_down(0, on);
    EXPECT_TRUE(s.button->pressed());
    s.ui->pointer_up(0, on);
    EXPECT_EQ(s.menu->calls, (std::vector<std::string>{"Play"}));
    EXPECT_EQ(s.ui->selected(), &s.button->entity());  // pressing selects

    s.ui->pointer_down(0, on);
    // The press began on the button, but a click needs the release over it as well.
    s.ui->pointer_up(0, off);  // slid off: no press
    s.button->interactable = false;
    s.ui->pointer_down(0, on);
    s.ui->pointer_up(0, on);
    // Still the single call from the first click: neither the release outside nor the click on a
    // button that is not interactable added one.
    EXPECT_EQ(s.menu->calls.size(), 1u);
    EXPECT_FALSE(s.button->pressed());
}

TEST(UiPushButtonPress, BindingsFromTheSceneFileCallWithTheirArguments) {
    // The types, the log capture and the event service have to be in place before the scene is
    // loaded: the file refers to these component types by name, and errors from loading must land
    // in the capture.
    register_ui_test_types();
    World w(WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
    LogCapture cap(w.log());
    w.add_service<UiEventService>(w);
    ASSERT_TRUE(w.load_scene_now("menu"));
    // The streamed part is evaluated only when the assertion fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(cap.errors.empty()) << cap.errors.front();
    auto* menu = w.find("Menu")->get<MenuTarget>();
    w.find("Shop")->get<UiPushButton>()->Press();
    w.find("Level3")->get<UiPushButton>()->Press();
    // The list holds the calls of both buttons in order, each with the argument its binding gave,
    // so a swapped or doubled call would show.
    EXPECT_EQ(menu->calls,
              (std::vector<std::string>{"ShowMenu Shop", "ChangeYes 3", "Play", "Play"}));
    // A binding to nothing that answers is one error line each, and the rest still run.
    w.find("Broken")->get<UiPushButton>()->Press();
    EXPECT_EQ(cap.errors.size(), 3u);
    EXPECT_TRUE(
        cap.contains("'Broken' UiPushButton: on_click[0]: 'Menu' has no component Missing"));
    EXPECT_TRUE(cap.contains("on_click[1]: MenuTarget has no operation 'Nope'"));
    EXPECT_TRUE(cap.contains("on_click[2]: the target object is missing"));
    // The binding after the three failing ones still ran, so one failure does not end the list.
    EXPECT_EQ(menu->calls.back(), "ChangeYes 7");
}

// ---------------------------------------------------------------- selection

struct GridScene : UiScene {
    // a b
    // c d     with e far to the right of b
    GridScene() {
        // Two columns 200 apart and two rows 200 apart; e is 700 to the right of b and 20 higher,
        // so it is not quite on the same row.
        for (auto [name, at] : {std::pair{"a", Vec2{200, 500}},
                                {"b", Vec2{400, 500}},
                                {"c", Vec2{200, 300}},
                                {"d", Vec2{400, 300}},
                                {"e", Vec2{1100, 520}}}) {
            Entity& x = box(name, at, {120, 60});
            picture(x);
            items[name] = &x.add<UiPushButton>();
            probe(x, name);
        }
    }
    // The name must be one of the five: for another one the map would hand back a null pointer.
    Entity& at(const char* n) { return items[n]->entity(); }
    std::map<std::string, UiPushButton*> items;
};

TEST(UiNavigation, NeighboursByPositionOrByReference) {
    GridScene s;
    struct Move {
        const char* from;
        UiDirection d;
        const char* to;  // null: none
    };
    // Direction is more than being further along: e is 20 higher than a but 900 to the side, and
    // still a has no neighbour above.
    for (const Move& m : std::vector<Move>{{"a", UiDirection::Right, "b"},
                                           {"a", UiDirection::Down, "c"},
                                           {"d", UiDirection::Up, "b"},
                                           {"d", UiDirection::Left, "c"},
                                           {"b", UiDirection::Right, "e"},
                                           {"a", UiDirection::Up, nullptr},
                                           {"c", UiDirection::Left, nullptr}}) {
        UiSelectable* n = s.items[m.from]->neighbour(m.d);
        EXPECT_EQ(n, m.to ? s.items[m.to] : nullptr) << m.from << " " << enum_name(m.d);
    }
    // An explicit neighbour wins; a hidden one falls back to position; none without automatic.
    s.items["a"]->select_on_right = s.at("d").ref();
    // The reference beats the position: d is diagonal to a, while b is straight to the right.
    EXPECT_EQ(s.items["a"]->neighbour(UiDirection::Right), s.items["d"]);
    s.at("d").set_active(false);
    EXPECT_EQ(s.items["a"]->neighbour(UiDirection::Right), s.items["b"]);
    s.items["a"]->automatic_navigation = false;
    // With the referenced element hidden and the search by position turned off, nothing is left to
    // go to.
    EXPECT_EQ(s.items["a"]->neighbour(UiDirection::Right), nullptr);
    // Not interactable: skipped, and the next best to the left is the one above it.
    s.at("d").set_active(true);
    s.items["c"]->interactable = false;
    // From d, a lies to the left and one row up, so an element off the row is taken when the one
    // straight beside it cannot be selected.
    EXPECT_EQ(s.items["d"]->neighbour(UiDirection::Left), s.items["a"]);
}

TEST(UiSelection, SelectDeselectAndSubmitNotices) {
    GridScene s;
    s.ui->set_selected(&s.at("a"));
    EXPECT_TRUE(s.ui->move_selection(UiDirection::Right));
    // b has nothing above it. The failed move keeps the selection and, as the journal below shows,
    // sends no notices.
    EXPECT_FALSE(s.ui->move_selection(UiDirection::Up));
    EXPECT_EQ(s.ui->selected(), &s.at("b"));
    EXPECT_TRUE(s.items["b"]->selected());
    // The Return key submits the selected element through the input.
    s.queue->push(InputEvent::key_change(Key::Return, true));
    s.frame();
    // The old element is told before the new one, and the submit reaches b alone.
    EXPECT_EQ(s.journal, (Journal{"a.select", "a.deselect", "b.select", "b.submit"}));
    EXPECT_EQ(s.items["b"]->press_count(), 1);
    // Switching the selected element off clears the selection.
    s.at("b").set_active(false);
    // The selection is given up during the frame, so one has to pass before it is checked. After
    // that there is nothing to submit and submit() says so.
    s.frame();
    EXPECT_EQ(s.ui->selected(), nullptr);
    EXPECT_FALSE(s.ui->submit());
}

TEST(UiSelection, ArrowKeysMoveOnlyWhenAskedTo) {
    GridScene s;
    s.ui->set_selected(&s.at("a"));
    s.queue->push(InputEvent::key_change(Key::Down, true));
    s.frame();
    // The key was pressed but navigate_with_keys is off by default, so the selection stays.
    EXPECT_EQ(s.ui->selected(), &s.at("a"));
    s.ui->navigate_with_keys = true;
    // The key is still down from before. It has to be released first, or the second push would not
    // be a new press.
    s.queue->push(InputEvent::key_change(Key::Down, false));
    s.queue->push(InputEvent::key_change(Key::Down, true));
    s.frame();
    EXPECT_EQ(s.ui->selected(), &s.at("c"));
}

TEST(UiSelection, PressingNothingSelectableClearsTheSelection) {
    GridScene s;
    s.ui->set_selected(&s.at("a"));
    // No element of the grid lies at this point, so the press hits nothing.
    s.ui->pointer_down(0, UiScene::screen({800, 100}));
    EXPECT_EQ(s.ui->selected(), nullptr);
    EXPECT_EQ(s.journal, (Journal{"a.select", "a.deselect"}));
}

// A modal (an ad over the screens) keeps the selection to itself while it is up; what the
// screens behind asked for meanwhile is selected once it goes.
TEST(UiSelection, AModalKeepsTheSelectionUntilItGoes) {
    GridScene s;
    s.ui->set_selected(&s.at("a"));
    s.ui->set_modal(&s.at("c"));
    // a is outside the modal c, so its selection is suspended as soon as the modal is set.
    EXPECT_EQ(s.ui->selected(), nullptr);
    s.ui->set_selected(&s.at("b"));  // a screen behind the modal shows itself
    // The request is not refused for good but remembered, as the selection of b after the modal
    // shows.
    EXPECT_EQ(s.ui->selected(), nullptr);
    s.queue->push(InputEvent::key_change(Key::Return, true));
    s.frame();
    // Neither the remembered b nor another element behind the modal may be submitted while it is
    // up.
    EXPECT_EQ(s.items["b"]->press_count(), 0);
    s.ui->set_selected(&s.at("c"));
    // The modal itself can be selected at once.
    EXPECT_EQ(s.ui->selected(), &s.at("c"));
    s.ui->set_modal(nullptr);
    EXPECT_EQ(s.ui->selected(), &s.at("b"));
    // Nothing asked for meanwhile: the selection from before the modal comes back.
    s.ui->set_modal(&s.at("c"));
    s.ui->set_modal(nullptr);
    // b was selected when the modal came up and nobody asked for anything else, so it is restored.
    EXPECT_EQ(s.ui->selected(), &s.at("b"));
}

// ---------------------------------------------------------------- sliders

TEST(UiSliderDrag, ValueFollowsThePointerAlongItsDirection) {
    UiScene s;
    Entity& e = s.box("Volume", {400, 300}, {200, 20});
    auto& slider = e.add<UiSlider>();
    s.ui->pointer_down(0, UiScene::screen({350, 300}));
    // The track runs from 300 to 500, so 350 is 50 of 200 along it.
    EXPECT_NEAR(slider.value, 0.25f, 1e-5f);
    s.ui->pointer_move(0, UiScene::screen({1000, 300}));  // past the end: clamped
    // Exactly 1, although the pointer is far past the end: the slider keeps the drag outside its
    // own rectangle and limits the value.
    EXPECT_EQ(slider.value, 1);
    s.ui->pointer_up(0, UiScene::screen({1000, 300}));
    slider.direction = UiFillDirection::RightToLeft;
    s.ui->pointer_down(0, UiScene::screen({350, 300}));
    // The same point counted from the right end: 1 - 0.25.
    EXPECT_NEAR(slider.value, 0.75f, 1e-5f);
}

// A selected slider takes the keys and the pad along it a step at a time, also at an end (the
// selection stays), and leaves the directions across it to the navigation. Every move by the
// player reports the new value; showing a value does not.
TEST(UiSliderKeys, StepsAlongItsDirectionAndReportsEachChange) {
    UiScene s;
    s.ui->navigate_with_keys = true;
    auto& target = s.box("Target", {100, 100}, {10, 10}).add<MenuTarget>();
    Entity& e = s.box("Volume", {400, 300}, {200, 40});
    auto& slider = e.add<UiSlider>();
    slider.value = 0.5f;
    // The operation gets the new value when it is called; the target records it as a percentage,
    // so 0.6 appears as "Volume 60".
    slider.on_change.push_back({.target = EntityRef(&target.entity()), .operation = "Volume"});
    Entity& below = s.box("Below", {400, 200}, {200, 40});
    below.add<UiPushButton>();
    s.ui->set_selected(&e);
    // Press and release each get a frame of their own, so that the next press of the same key
    // counts as a new one.
    auto press = [&](Key k) {
        s.queue->push(InputEvent::key_change(k, true));
        s.frame();
        s.queue->push(InputEvent::key_change(k, false));
        s.frame();
    };
    // One step is 0.1: right goes from 0.5 to 0.6, and two steps left end at 0.4.
    press(Key::Right);
    press(Key::PadLeft);
    press(Key::PadLeft);
    EXPECT_NEAR(slider.value, 0.4f, 1e-5f);
    // Four of the six presses change the value, from 0.4 down to 0; the last two find it at the
    // end. With the three before, that makes seven reports.
    for (int i = 0; i < 6; ++i) press(Key::Left);
    EXPECT_EQ(slider.value, 0);
    EXPECT_EQ(s.ui->selected(), &e) << "a press at the end stays on the slider";
    EXPECT_EQ(target.calls,
              (std::vector<std::string>{"Volume 60", "Volume 50", "Volume 40", "Volume 30",
                                        "Volume 20", "Volume 10", "Volume 0"}))
        << "each change once, none at the end";
    slider.set_value(0.9f);
    // The value did change, to 0.9, but set_value neither calls the bindings nor raises the count,
    // which would otherwise make a game that shows a stored value react to itself.
    EXPECT_EQ(target.calls.size(), 7u) << "the game showing a value is no change";
    EXPECT_EQ(slider.change_count(), 7);

    // Upright, the same slider steps with up and down; left and right are left alone.
    slider.direction = UiFillDirection::BottomToTop;
    EXPECT_TRUE(s.ui->slide_selected(UiDirection::Down));
    EXPECT_NEAR(slider.value, 0.8f, 1e-5f);
    // Left lies across an upright slider; false tells the caller that the slider did not take it,
    // so that it can be used for navigation.
    EXPECT_FALSE(s.ui->slide_selected(UiDirection::Left));
    slider.direction = UiFillDirection::LeftToRight;
    press(Key::Down);
    EXPECT_EQ(s.ui->selected(), &below) << "across it the selection moves";
    // Not interactable, it takes nothing.
    slider.interactable = false;
    s.ui->set_selected(&e);
    // The answer must be false even though right runs along the slider and the value has room to
    // grow.
    EXPECT_FALSE(slider.move(UiDirection::Right));
}

TEST(UiSliderKeys, ASnappingSliderSitsOnWholeStepsWhateverMovesIt) {
    UiScene s;
    Entity& e = s.box("Scale", {400, 300}, {200, 20});
    auto& slider = e.add<UiSlider>();
    slider.step = 0.25f;
    slider.snap = true;
    // 340 is 40 of 200 along the track. Of the steps 0, 0.25 and so on, 0.25 is the nearest to
    // 0.2.
    s.ui->pointer_down(0, UiScene::screen({340, 300}));  // 0.2 along: the nearest step
    // Quarters are exact in binary floating point, so the values can be compared without a
    // tolerance.
    EXPECT_EQ(slider.value, 0.25f);
    s.ui->pointer_move(0, UiScene::screen({365, 300}));  // 0.325: still the same step
    // 0.325 is 1.3 steps and rounds to the same step, so the move adds no change to the one from
    // the press.
    EXPECT_EQ(slider.change_count(), 1);
    s.ui->pointer_move(0, UiScene::screen({380, 300}));  // 0.4
    // 0.4 is 1.6 steps, which rounds to 2 and gives 0.5.
    EXPECT_EQ(slider.value, 0.5f);
    s.ui->pointer_up(0, UiScene::screen({380, 300}));
    // Keys use the same step as the drag, so the value goes from 0.5 to 0.75 and stays on a whole
    // step.
    EXPECT_TRUE(slider.move(UiDirection::Right));
    EXPECT_EQ(slider.value, 0.75f);
}

}  // namespace
}  // namespace recess::test
