/*
 * Checks the arithmetic that turns a screen size into a canvas scale and a rectangle's anchors
 * into pixels, and the way back from a pixel to a rectangle's own units. Two tables drive the
 * scale and placement cases; plain tests cover the fallbacks, nested scaling and a rectangle
 * without a canvas. Each test builds its own UiScene. Canvas y grows upwards and screen y
 * downwards, so expected bounds flip the height.
 */
#include <gtest/gtest.h>

#include "ui_fixtures.h"

namespace recess::test {
namespace {

struct ScaleCase {
    const char* name;
    Vec2 screen;
    // 0 follows the width ratio, 1 the height ratio, and values between blend the two.
    float match;
    float expected;
    // Zero, the default, sets no minimum, so rows without it test the blend alone.
    Vec2 minimum_size{};
};

class CanvasScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, FromReferenceResolution) {
    UiScene s;
    auto* c = s.canvas->get<UiCanvas>();
    c->match_width_or_height = GetParam().match;
    c->minimum_size = GetParam().minimum_size;
    // The reference is the scene's 1280 × 720. For 2560 × 360 at match 0.5 the ratios are 2 and
    // 0.5, whose logarithms cancel to give 1, where a plain average would give 1.25.
    EXPECT_NEAR(c->scale(GetParam().screen), GetParam().expected, 1e-5f);
}

// An upright 720 × 1280 screen blends to scale 1 and would show 720 units across; needing 1100
// lowers the scale to 720 / 1100. In the last pair the shown height of 418.9 is enough for 418 but
// short of 420.
INSTANTIATE_TEST_SUITE_P(
    Ui, CanvasScale,
    ::testing::Values(
        ScaleCase{"SameSize", {1280, 720}, 0, 1},
        ScaleCase{"TwiceAsWideFollowingWidth", {2560, 720}, 0, 2},
        ScaleCase{"TwiceAsWideFollowingHeight", {2560, 720}, 1, 1},
        ScaleCase{"HalfwayBlendsInLogSpace", {2560, 360}, 0.5f, 1},
        ScaleCase{"PhoneFollowingHeight", {2400, 1080}, 1, 1.5f},
        ScaleCase{"ZeroScreenKeepsScaleOne", {0, 0}, 0, 1},
        // A minimum size lowers the scale only where the canvas would show less than it.
        ScaleCase{"MinimumFitsUnchanged", {1280, 720}, 0.5f, 1, {1100, 720}},
        ScaleCase{"MinimumWidthOnAnUprightPhone", {720, 1280}, 0.5f, 720.0f / 1100, {1100, 720}},
        ScaleCase{"MinimumHeightOnAWidePhone", {844, 390}, 0.5f, 390.0f / 720, {1100, 720}},
        // 2200 × 720 following the width shows 1280 × 418.9 units.
        ScaleCase{"MinimumJustInsideKeepsTheBlend", {2200, 720}, 0, 1.71875f, {1100, 418}},
        ScaleCase{"MinimumJustPastLowersIt", {2200, 720}, 0, 720.0f / 420, {1100, 420}}),
    [](const auto& info) { return info.param.name; });

TEST(CanvasScale, EmptyReferenceUsesTheProjectsAndConstantModeItsFactor) {
    UiScene s;
    auto* c = s.canvas->get<UiCanvas>();
    c->reference_resolution = {};
    EXPECT_NEAR(c->scale({2560, 1440}), 2, 1e-5f);  // the project's 1280 × 720
    c->scale_mode = UiScaleMode::ConstantPixelSize;
    c->scale_factor = 3;
    // Constant mode ignores the screen size, which gave 2 above.
    EXPECT_EQ(c->scale({2560, 1440}), 3);
}

struct AnchorCase {
    const char* name;
    Vec2 anchor_min, anchor_max, pivot, position, size;
    float x, y, w, h;  // expected screen bounds, top-left origin
};

class AnchorMaths : public ::testing::TestWithParam<AnchorCase> {};

// Inside a 400 × 200 panel whose bottom-left corner is at canvas (100, 100).
TEST_P(AnchorMaths, ScreenBounds) {
    UiScene s;
    const AnchorCase& c = GetParam();
    Entity& panel = s.rect("Panel", {0, 0}, {0, 0}, {300, 200}, {400, 200});
    Entity& e = s.rect("E", c.anchor_min, c.anchor_max, c.position, c.size, &panel);
    // The anchored position places this pivot relative to the anchors, so it must be set before
    // the placement is computed.
    e.get<UiRect>()->pivot = c.pivot;
    UiPlacement p;
    ASSERT_TRUE(ui_placement(e, {1280, 720}, p));
    float x, y, w, h;
    p.screen_bounds(x, y, w, h);
    EXPECT_NEAR(x, c.x, 1e-3f);
    EXPECT_NEAR(y, c.y, 1e-3f);
    EXPECT_NEAR(w, c.w, 1e-3f);
    EXPECT_NEAR(h, c.h, 1e-3f);
}

// Size adds to the span between the anchors: 400 with -20 gives 380, leaving 10 on each side. For
// the top right corner the anchor is canvas (500, 300) and the pivot lands at (495, 295), so the
// box starts at x 495 - 60 = 435 and its top is at screen y 720 - 295 = 425.
INSTANTIATE_TEST_SUITE_P(
    Ui, AnchorMaths,
    ::testing::Values(
        // Panel on screen: x 100..500, y 420..620 (canvas y 100..300).
        AnchorCase{"CentredFixedSize",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, 0},
                   {50, 20},
                   275,
                   510,
                   50,
                   20},
        AnchorCase{"StretchedFillsParent",
                   {0, 0},
                   {1, 1},
                   {0.5f, 0.5f},
                   {0, 0},
                   {0, 0},
                   100,
                   420,
                   400,
                   200},
        AnchorCase{"StretchedWithMargins",
                   {0, 0},
                   {1, 1},
                   {0.5f, 0.5f},
                   {0, 0},
                   {-20, -10},
                   110,
                   425,
                   380,
                   190},
        AnchorCase{
            "TopRightCornerPivot", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {60, 30}, 435, 425, 60, 30},
        AnchorCase{"BottomStripStretchedAcross",
                   {0, 0},
                   {1, 0},
                   {0.5f, 0},
                   {0, 10},
                   {0, 40},
                   100,
                   570,
                   400,
                   40},
        AnchorCase{"PivotOffsetMovesTheBox",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, 0},
                   {10, 0},
                   {50, 20},
                   310,
                   500,
                   50,
                   20}),
    [](const auto& info) { return info.param.name; });

TEST(ScreenToRectPoint, ConvertsThroughNestedRectsScaleAndCanvas) {
    UiScene s;
    // screen_to_rect_point takes no screen size, so the service must be told it before the
    // conversions.
    s.ui->set_screen_size({2560, 1440});  // canvas scale 2
    Entity& pad = s.box("Pad", {200, 150}, {160, 160});
    pad.set_local_scale({0.5f, 0.5f, 1});
    Entity& knob = s.rect("Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 0}, {40, 40}, &pad);
    auto* rect = knob.get<UiRect>();
    // The knob's pivot: canvas (200 + 20 × 0.5, 150) → screen (420, 1440 - 300).
    Vec2 local;
    ASSERT_TRUE(screen_to_rect_point(*s.world, *rect, {420, 1140}, local));
    EXPECT_NEAR(local.x, 0, 1e-4f);
    EXPECT_NEAR(local.y, 0, 1e-4f);
    // One screen pixel right and down is a unit right and down in the knob (2 × 0.5 px/unit).
    ASSERT_TRUE(screen_to_rect_point(*s.world, *rect, {421, 1141}, local));
    EXPECT_NEAR(local.x, 1, 1e-4f);
    EXPECT_NEAR(local.y, -1, 1e-4f);
    // And back.
    UiPlacement p;
    ASSERT_TRUE(ui_placement(knob, {2560, 1440}, p));
    // At one pixel per unit, (7, -3) lies 7 right of and 3 below the pivot at (420, 1140), so the
    // pixel is (427, 1143).
    Vec2 back = p.to_screen({7, -3});
    ASSERT_TRUE(screen_to_rect_point(*s.world, *rect, back, local));
    EXPECT_NEAR(local.x, 7, 1e-4f);
    EXPECT_NEAR(local.y, -3, 1e-4f);
}

TEST(ScreenToRectPoint, FailsOffCanvas) {
    UiScene s;
    // Created without a parent, so no canvas lies above it to give the rectangle a place on
    // screen.
    Entity& loose = s.world->create("Loose");
    auto& r = loose.add<UiRect>();
    s.world->activate_new(loose);
    Vec2 local{5, 5};
    EXPECT_FALSE(screen_to_rect_point(*s.world, r, {10, 10}, local));
}

}  // namespace
}  // namespace recess::test
