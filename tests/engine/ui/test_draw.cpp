/*
 * Builds small UI scenes and checks the draw items that build_ui_draw_list makes from them: their
 * kind, order, colour and place. Elements are laid out in canvas units by their centre with y up,
 * while the items come back in screen pixels from the top left corner with y down, so the expected
 * numbers are converted by hand. The list is built anew on every call, which lets a test change a
 * component or the UI's state and build again to see the effect.
 */
#include <gtest/gtest.h>

#include "ui_fixtures.h"

namespace recess::test {
namespace {

using Kind = UiDrawItem::Kind;

// Takes the left and top edge and the size in pixels. The small tolerance absorbs rounding in the
// layout and the scaling.
void expect_bounds(const UiDrawItem& item, float x, float y, float w, float h) {
    EXPECT_NEAR(item.x, x, 1e-3f);
    EXPECT_NEAR(item.y, y, 1e-3f);
    EXPECT_NEAR(item.w, w, 1e-3f);
    EXPECT_NEAR(item.h, h, 1e-3f);
}

TEST(UiDrawList, ItemsInDrawOrderScaledToTheScreen) {
    UiScene s;
    Entity& back_canvas = s.world->create("Back");
    back_canvas.add<UiCanvas>().sort_order = -1;
    s.world->activate_new(back_canvas);
    s.box("Sky", {640, 360}, {1280, 720}, &back_canvas).add<UiPicture>().color = {0, 0, 1, 1};

    // Centre (200, 600) and size 300 by 100 put the left edge at 50 and the top at 650, which is
    // 70 below the top of a 720 high canvas. At scale 2 that is (100, 140) with a size of 600 by
    // 200.
    Entity& panel = s.box("Panel", {200, 600}, {300, 100});
    panel.add<UiPicture>().picture.name = "Icons/IconPunch";
    // Anchored from corner to corner with no offsets, the title takes the panel's whole rectangle,
    // so both have the same bounds.
    auto& title = s.rect("Title", {0, 0}, {1, 1}, {}, {}, &panel).add<UiLabel>();
    title.text = "Shop";
    title.align = UiAlign::Center;
    Entity& ring = s.box("Ring", {100, 100}, {80, 80});
    auto& r = ring.add<UiPicture>();
    r.shape = UiShape::Ring;
    r.ring_thickness = 3;
    // A child is placed from its parent's lower left corner. The ring's is at (60, 60), so the
    // knob's centre is at (100, 100), and its top left corner at (90, 110) becomes (180, 1220) on
    // the screen.
    s.box("Knob", {40, 40}, {20, 20}, &ring).add<UiPicture>().shape = UiShape::Circle;
    s.box("Clear", {10, 10}, {5, 5}).add<UiPicture>().color = {1, 1, 1, 0};
    s.box("Off", {10, 10}, {5, 5}).add<UiPicture>().set_enabled(false);
    auto& empty = s.box("Empty", {10, 10}, {5, 5}).add<UiLabel>();
    empty.text = "";

    UiDrawList list = build_ui_draw_list(*s.world, 2560, 1440);  // canvas scale 2
    // Eight elements give five items: the fully transparent picture, the disabled one and the
    // empty label leave nothing in the list.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].kind, Kind::Rect);  // the lower canvas first
    EXPECT_EQ(list[0].color, (Color{0, 0, 1, 1}));
    expect_bounds(list[0], 0, 0, 2560, 1440);
    EXPECT_EQ(list[1].kind, Kind::Picture);
    EXPECT_EQ(list[1].picture, "Icons/IconPunch");
    expect_bounds(list[1], 100, 140, 600, 200);
    EXPECT_EQ(list[2].kind, Kind::Text);
    EXPECT_EQ(list[2].text, "Shop");
    EXPECT_EQ(list[2].align, 1);
    // Lengths that are not part of a rectangle scale with the canvas too: the ring's thickness of
    // 3 becomes 6 below, and this font size is likewise doubled.
    EXPECT_EQ(list[2].font_size, 48);
    expect_bounds(list[2], 100, 140, 600, 200);
    EXPECT_EQ(list[3].kind, Kind::Ring);
    EXPECT_EQ(list[3].thickness, 6);
    expect_bounds(list[3], 120, 1160, 160, 160);
    EXPECT_EQ(list[4].kind, Kind::Circle);
    expect_bounds(list[4], 180, 1220, 40, 40);
    // Drawing told the UI the screen size, so touches match what was drawn.
    EXPECT_EQ(s.ui->screen_size(), (Vec2{2560, 1440}));

    // An inactive canvas draws nothing.
    s.canvas->set_active(false);
    back_canvas.get<UiCanvas>()->set_enabled(false);
    EXPECT_TRUE(build_ui_draw_list(*s.world, 2560, 1440).empty());
}

// The selection frame sits under the selected entry, and a cover drawn after the entry (a
// locked card's) would hide it: the element drawn on top waits for the end of its canvas, but
// not past it, so a canvas above (an ad) still covers it.
TEST(UiDrawList, TheElementOnTopIsDrawnLastInItsCanvas) {
    UiScene s;
    Entity& entry = s.box("Entry", {200, 200}, {100, 50});
    entry.add<UiPicture>().color = {0, 1, 0, 1};
    Entity& frame = s.box("Frame", {50, 25}, {110, 60}, &entry);
    auto& ring = frame.add<UiPicture>();
    ring.shape = UiShape::Ring;
    s.box("Cover", {200, 200}, {300, 300}).add<UiPicture>().color = {0, 0, 0, 0.85f};
    Entity& above = s.world->create("Above");
    above.add<UiCanvas>().sort_order = 5;
    s.world->activate_new(above);
    s.box("Ad", {640, 360}, {1280, 720}, &above).add<UiPicture>().color = {1, 0, 1, 1};

    // Builds the list again on each call, so it shows the state the UI is in at that moment. Kinds
    // alone are enough to follow the frame, as it is the one ring.
    auto kinds = [&] {
        std::vector<Kind> k;
        for (const UiDrawItem& item : build_ui_draw_list(*s.world, 1280, 720))
            k.push_back(item.kind);
        return k;
    };
    // Entry, frame, cover, ad: the cover hides the frame.
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Rect, Kind::Ring, Kind::Rect, Kind::Rect}));
    s.ui->set_drawn_on_top(&frame);
    // The frame has moved behind the cover but stays before the ad, whose canvas has the higher
    // sort order.
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Rect, Kind::Rect, Kind::Ring, Kind::Rect}));
    // Cleared: drawn in its place again.
    s.ui->set_drawn_on_top(nullptr);
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Rect, Kind::Ring, Kind::Rect, Kind::Rect}));
}

TEST(UiDrawList, SliderIsTrackFillAndHandle) {
    UiScene s;
    auto& slider = s.box("Health", {400, 360}, {200, 20}).add<UiSlider>();
    slider.value = 0.25f;
    UiDrawList list = build_ui_draw_list(*s.world, 1280, 720);
    ASSERT_EQ(list.size(), 3u);
    // Centre (400, 360) and size 200 by 20 give a left edge of 300 and a top of 720 - 370 = 350.
    // The fill is a quarter of 200, so 50 wide, and the 20 wide handle is centred on its end at
    // 350, from 340 to 360.
    expect_bounds(list[0], 300, 350, 200, 20);
    EXPECT_EQ(list[0].color, slider.background_color);
    expect_bounds(list[1], 300, 350, 50, 20);
    EXPECT_EQ(list[1].color, slider.fill_color);
    expect_bounds(list[2], 340, 350, 20, 20);

    slider.direction = UiFillDirection::TopToBottom;
    // A handle of size 0 is left out of the list, so two items remain.
    slider.handle_size = 0;
    slider.value = 7;  // beyond the end: shown full
    list = build_ui_draw_list(*s.world, 1280, 720);
    ASSERT_EQ(list.size(), 2u);
    expect_bounds(list[1], 300, 350, 200, 20);
}

TEST(UiDrawList, ScrollbarHandleSlidesAlongTheTrack) {
    UiScene s;
    auto& bar = s.box("Bar", {400, 360}, {200, 20}).add<UiScrollbar>();
    bar.size = 0.25f;
    bar.value = 1;
    UiDrawList list = build_ui_draw_list(*s.world, 1280, 720);
    ASSERT_EQ(list.size(), 2u);
    // The handle takes a quarter of the track, 50, which leaves 150 to slide along. At value 1 it
    // starts at 300 + 150 = 450 and ends flush with the track.
    expect_bounds(list[1], 450, 350, 50, 20);
}

TEST(UiDrawList, ButtonTintShowsItsState) {
    UiScene s;
    Entity& e = s.box("Play", {300, 300}, {100, 50});
    e.add<UiPicture>().color = {1, 0.5f, 1, 1};
    auto& b = e.add<UiPushButton>();
    b.pressed_color = {0.5f, 0.5f, 0.5f, 1};
    b.selected_color = {1, 1, 0, 1};
    b.disabled_color = {1, 1, 1, 0.5f};
    // Item 0 is the button's own picture, the one element in the scene; at() throws if nothing was
    // drawn.
    auto colour = [&] { return build_ui_draw_list(*s.world, 1280, 720).at(0).color; };
    EXPECT_EQ(colour(), (Color{1, 0.5f, 1, 1}));
    s.ui->set_selected(&e);
    // The tint is multiplied with the picture's own colour, channel by channel: (1, 0.5, 1) by (1,
    // 1, 0) gives (1, 0.5, 0).
    EXPECT_EQ(colour(), (Color{1, 0.5f, 0, 1}));
    s.ui->pointer_down(0, UiScene::screen({300, 300}));
    // The button is still selected here, so the pressed tint goes before the selected one.
    EXPECT_EQ(colour(), (Color{0.5f, 0.25f, 0.5f, 1}));
    s.ui->pointer_up(0, UiScene::screen({300, 300}));
    b.interactable = false;
    // Being disabled likewise goes before being selected; the tint halves the alpha and leaves the
    // colour as it was.
    EXPECT_EQ(colour(), (Color{1, 0.5f, 1, 0.5f}));
}

}  // namespace
}  // namespace recess::test
