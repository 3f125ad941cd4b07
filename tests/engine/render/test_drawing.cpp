// Frames drawn offscreen and read back. Skipped where no EGL offscreen surface can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/core/world.h"
#include "engine/render/render.h"
#include "tests/engine/render/png_header.h"

namespace recess {
namespace {

// The pixel positions in the tests are chosen for this size, so changing it means working them out
// again.
constexpr int kW = 160, kH = 120;

struct Rgb {
    int r, g, b;
};

// One GL context and renderer serve the whole suite, while the frame, pixels and errors belong to
// a single test. A test fills frame_, calls draw() and then probes pixels_ through at() or
// is_black().
class Drawing : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Has to be set before the context is opened, as SDL picks its video driver when video
        // starts. The final 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        GraphicsOptions o;
        o.width = kW;
        o.height = kH;
        o.offscreen = true;
        // release() hands ownership to the raw static pointers, which TearDownTestSuite deletes.
        // On failure the pointer stays null and why_ holds the reason for the skip message.
        context_ = GraphicsContext::open(o, &why_).release();
        if (context_) renderer_ = Renderer::create(*context_, &why_).release();
    }
    static void TearDownTestSuite() {
        // The renderer goes first because it was created on the context. Either pointer may be
        // null here, which delete accepts.
        delete renderer_;
        delete context_;
        renderer_ = nullptr;
        context_ = nullptr;
    }
    void SetUp() override {
        // Skipping here keeps the test body from running, but gtest still calls TearDown, which is
        // why that checks renderer_ as well.
        if (!renderer_) GTEST_SKIP() << "no offscreen GL: " << why_;
        frame_ = {};
        // No sky, a black clear colour and no fog: a pixel that nothing was drawn on stays black,
        // which is_black() relies on.
        frame_.sky.kind = SkyKind::None;
        frame_.camera.clear_color = {0, 0, 0, 1};
        // From here the camera looks towards positive z, so objects at the origin are in view and
        // one at z = -10 is behind it.
        frame_.camera.position = {0, 0, -5};
        frame_.light.fog_amount = 0;
        errors_.clear();
        renderer_->set_error_sink([this](const std::string& e) { errors_.push_back(e); });
        // The renderer outlives each test, so a provider left from an earlier one would point to
        // that test's dead locals.
        renderer_->set_picture_provider(nullptr);
    }
    void TearDown() override {
        if (renderer_) renderer_->set_error_sink(nullptr);  // it points into this test
    }

    void draw() {
        renderer_->render(frame_, kW, kH);
        pixels_ = renderer_->read_pixels(kW, kH);
    }
    // Row 0 is the top and a pixel takes four bytes: at(40, 30) reads from (30 * 160 + 40) * 4 =
    // 19360. There is no range check, so x must stay below kW and y below kH, and draw() must have
    // run before.
    Rgb at(int x, int y) const {
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * kW + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Allows a few levels above zero, so that slight rounding does not count as ink.
    bool is_black(int x, int y) const {
        Rgb c = at(x, y);
        return c.r < 8 && c.g < 8 && c.b < 8;
    }
    // Positions and sizes are in pixels from the top left. Fields specific to a kind, such as text
    // or thickness, keep their defaults until the caller sets them through ui.back().
    UiDrawItem item(UiDrawItem::Kind kind, float x, float y, float w, float h, Color c) {
        UiDrawItem it;
        it.kind = kind;
        it.x = x;
        it.y = y;
        it.w = w;
        it.h = h;
        it.color = c;
        return it;
    }

    static inline GraphicsContext* context_ = nullptr;
    static inline Renderer* renderer_ = nullptr;
    static inline std::string why_;
    RenderFrame frame_;
    std::vector<uint8_t> pixels_;
    std::vector<std::string> errors_;
};

TEST_F(Drawing, ARedBoxShowsWhereTheCameraLooksAndNowhereElse) {
    ShapeItem box;
    box.position = {1.2f, 0, 0};  // right of centre: screen x follows world x
    box.material.color = {1, 0, 0, 1};
    frame_.shapes.push_back(box);
    draw();
    // The box spans about a fifth of the height, centred at x ≈ 0.63 of the width.
    Rgb c = at(kW * 63 / 100, kH / 2);
    EXPECT_GT(c.r, 120);
    EXPECT_LT(c.g, 40);
    EXPECT_LT(c.b, 40);
    EXPECT_TRUE(is_black(kW / 4, kH / 2));
    for (auto [x, y] : {std::pair{2, 2}, {kW - 3, 2}, {2, kH - 3}, {kW - 3, kH - 3}})
        EXPECT_TRUE(is_black(x, y));

    // Behind the camera it is gone.
    frame_.shapes[0].position.z = -10;
    draw();
    EXPECT_TRUE(is_black(kW * 63 / 100, kH / 2));
}

// Below a scene scale of 1 the scene is drawn into a smaller picture and scaled up over the
// screen; the UI is drawn after it at the screen's own size, so a one-pixel line stays one pixel.
TEST_F(Drawing, ASmallerSceneIsScaledUpAndTheUiStaysSharp) {
    ShapeItem box;
    box.position = {1.2f, 0, 0};
    box.material.color = {1, 0, 0, 1};
    frame_.shapes.push_back(box);
    frame_.ui.push_back(item(UiDrawItem::Kind::Rect, 10, 20, 1, 40, {1, 1, 1, 1}));
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        frame_.scene_scale = scale;
        draw();
        EXPECT_EQ(renderer_->stats().scene_width, static_cast<int>(kW * scale));
        EXPECT_EQ(renderer_->stats().scene_height, static_cast<int>(kH * scale));
        Rgb c = at(kW * 63 / 100, kH / 2);
        EXPECT_GT(c.r, 120) << "the box is where it was";
        EXPECT_LT(c.g, 40);
        EXPECT_TRUE(is_black(kW / 4, kH / 2));
        EXPECT_EQ(at(10, 40).r, 255) << "the UI line";
        EXPECT_TRUE(is_black(9, 40) && is_black(11, 40)) << "one pixel wide, not smeared";
    }
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(Drawing, SunFromAboveLightsTheTopOfASphere) {
    ShapeItem ball;
    ball.kind = Primitive::Sphere;
    ball.scale = {3, 3, 3};
    ball.material.color = {0.8f, 0.8f, 0.8f, 1};
    frame_.shapes.push_back(ball);
    // This is the way the light travels, not where the sun stands: negative y shines downwards,
    // onto the top.
    frame_.light.sun_direction = {0, -1, 0};
    frame_.light.ambient = {0.2f, 0.2f, 0.2f, 1};
    draw();
    // Inside-out faces or wrong culling would light the bottom instead.
    Rgb top = at(kW / 2, kH / 2 - 30), bottom = at(kW / 2, kH / 2 + 30);
    // The bottom gets ambient light only, so the top must be clearly brighter, not just different
    // by rounding.
    EXPECT_GT(top.g, bottom.g + 40);
}

TEST_F(Drawing, TextInksItsRectAndNothingFarOutside) {
    frame_.ui.push_back(item(UiDrawItem::Kind::Text, 20, 40, 120, 40, {1, 1, 1, 1}));
    frame_.ui.back().text = "Recess";
    frame_.ui.back().font_size = 28;
    frame_.ui.back().align = 1;
    draw();
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The rect covers x 20 to 140 and y 40 to 80; two pixels are added on each side for
            // soft glyph edges.
            bool in_rect = x >= 18 && x < 142 && y >= 38 && y < 82;
            // The conditional picks the counter itself, and the increment then applies to that
            // one.
            if (!is_black(x, y)) (in_rect ? inside : outside)++;
        }
    EXPECT_GT(inside, 150);
    EXPECT_EQ(outside, 0);
}

TEST_F(Drawing, PictureAlphaAndItemAlphaBlend) {
    std::vector<uint8_t> half(4 * 4 * 4, 255), solid(4 * 4 * 4, 255);
    // Alpha is the fourth byte of a pixel, so this makes "half" white at 128 of 255 while "solid"
    // stays opaque.
    for (size_t i = 3; i < half.size(); i += 4) half[i] = 128;
    // The views point into the two vectors without copying, so these must live until the last
    // draw. An unknown name gets an empty view, which the renderer treats as a missing picture.
    renderer_->set_picture_provider([&](const std::string& name) {
        auto view = [](const std::vector<uint8_t>& px) {
            return PictureView{4, 4, px.data(), px.size()};
        };
        return name == "half" ? view(half) : name == "solid" ? view(solid) : PictureView{};
    });
    frame_.ui.push_back(item(UiDrawItem::Kind::Picture, 0, 0, 80, 60, {1, 1, 1, 1}));
    frame_.ui.back().picture = "half";
    // Here the item's alpha does the halving: 255 * 0.5 is about 128 over black, the same result
    // as the half-transparent picture at full item alpha.
    frame_.ui.push_back(item(UiDrawItem::Kind::Picture, 80, 0, 80, 60, {1, 1, 1, 0.5f}));
    frame_.ui.back().picture = "solid";
    frame_.ui.push_back(item(UiDrawItem::Kind::Picture, 0, 60, 80, 60, {1, 1, 1, 1}));
    frame_.ui.back().picture = "missing";
    draw();
    EXPECT_NEAR(at(40, 30).g, 128, 6);
    EXPECT_NEAR(at(120, 30).g, 128, 6);
    EXPECT_TRUE(is_black(40, 90));
    draw();  // a missing picture is reported once, not every frame
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("'missing'"), std::string::npos);
}

TEST_F(Drawing, CirclesFillAndRingsStayHollow) {
    frame_.ui.push_back(item(UiDrawItem::Kind::Circle, 10, 30, 60, 60, {0, 1, 0, 1}));
    frame_.ui.push_back(item(UiDrawItem::Kind::Ring, 90, 30, 60, 60, {0, 1, 0, 1}));
    frame_.ui.back().thickness = 6;
    draw();
    EXPECT_GT(at(40, 60).g, 200);    // circle centre
    // The point lies inside the 60 by 60 box but about 40 pixels from the centre, beyond the
    // radius of 30.
    EXPECT_TRUE(is_black(12, 32));   // circle's bounding corner
    EXPECT_TRUE(is_black(120, 60));  // ring centre
    // The ring's left edge is at x = 90 and its band is 6 wide, so x = 92 falls within it.
    EXPECT_GT(at(92, 60).g, 200);    // ring band, left
    EXPECT_GT(at(120, 32).g, 200);   // ring band, top
}

TEST_F(Drawing, AnOpaqueFadeCoversEverything) {
    ShapeItem box;
    box.material.color = {1, 0, 0, 1};
    frame_.shapes.push_back(box);
    // The white rect is there to prove that the fade goes over the UI as well as over the 3D
    // scene.
    frame_.ui.push_back(item(UiDrawItem::Kind::Rect, 0, 0, 50, 50, {1, 1, 1, 1}));
    frame_.fade = {0.2f, 0.4f, 0.6f, 1};
    draw();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Rgb c = at(x, y);
            // The fade colour times 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153. ASSERT
            // stops at the first wrong pixel instead of reporting thousands.
            ASSERT_NEAR(c.r, 51, 1);
            ASSERT_NEAR(c.g, 102, 1);
            ASSERT_NEAR(c.b, 153, 1);
        }
}

TEST_F(Drawing, TheDomeTurnsWithItsRotationProperty) {
    frame_.sky.kind = SkyKind::Dome;
    frame_.camera.rotation = Quat::euler({-20, 0, 0});  // look up into the clouds
    frame_.sky.properties.set("_Rotation", 0);
    draw();
    auto still = pixels_;
    frame_.sky.properties.set("_Rotation", 360);
    draw();
    // Compared byte for byte, so 360 has to produce exactly the same image as 0, not merely a
    // similar one.
    EXPECT_EQ(pixels_, still);  // a whole turn is where it started
    frame_.sky.properties.set("_Rotation", 45);
    draw();
    int changed = 0;
    // Steps by four and so compares only the red channel. The bytes are widened to int before
    // subtracting, so the difference can be negative and needs abs.
    for (size_t i = 0; i < still.size(); i += 4) changed += std::abs(still[i] - pixels_[i]) > 10;
    // At least a twentieth of the 19200 pixels, 960, must be exceeded, so a few changed pixels do
    // not pass for a turning sky.
    EXPECT_GT(changed, kW * kH / 20);

    // A plain gradient has nothing to turn.
    frame_.sky.kind = SkyKind::Gradient;
    draw();
    auto gradient = pixels_;
    // The gradient above was drawn with the rotation still at 45, so this second draw at 0
    // compares two different values.
    frame_.sky.properties.set("_Rotation", 0);
    draw();
    EXPECT_EQ(pixels_, gradient);
}

TEST_F(Drawing, AScreenshotIsAPngOfTheRequestedSize) {
    draw();
    std::string path = testing::TempDir() + "render_shot.png";
    std::string error;
    // The size differs from the 160 by 120 frame, so a screenshot that ignored its arguments would
    // be noticed.
    ASSERT_TRUE(renderer_->screenshot(path, 100, 50, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    EXPECT_EQ(png_size(bytes), std::make_pair(100, 50));
    std::remove(path.c_str());
}

TEST_F(Drawing, ReadBackPutsTheTopRowFirst) {
    frame_.ui.push_back(item(UiDrawItem::Kind::Rect, 0, 0, kW, 10, {1, 1, 1, 1}));
    draw();
    // GL returns rows from the bottom up, so without a flip the white bar would turn up at the
    // last rows instead of here.
    EXPECT_GT(at(kW / 2, 2).r, 250);
    EXPECT_TRUE(is_black(kW / 2, kH - 3));
}

TEST_F(Drawing, TheServiceDrawsAWorldsScene) {
    register_render_types();
    World world(WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
    ASSERT_TRUE(world.load_scene_now("street"));
    // The service borrows the suite's context, and with draw_every_frame off it draws only when
    // the test calls draw().
    auto& service = world.add_service<RenderService>(
        world, *context_, RenderServiceOptions{.draw_every_frame = false});
    ASSERT_TRUE(service.ready());
    service.draw(world);
    pixels_ = renderer_->read_pixels(kW, kH);
    // The red crate right of and below the camera's centre, the dusk sky above it.
    Rgb crate = at(123, 81);
    EXPECT_GT(crate.r, 80);
    // Lighting changes the crate's exact colour, so the test asks only that red clearly outweighs
    // green.
    EXPECT_GT(crate.r, 2 * crate.g);
    Rgb sky = at(20, 5);
    EXPECT_GT(sky.r + sky.g + sky.b, 100);
    EXPECT_EQ(service.last_frame().shapes.size(), 2u);

    // Headless runs draw once into a context of their own; this one keeps working after.
    std::string path = testing::TempDir() + "world_shot.png", error;
    ASSERT_TRUE(write_world_screenshot(world, path, 64, 48, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    EXPECT_EQ(png_size(bytes), std::make_pair(64, 48));
    std::remove(path.c_str());
    service.draw(world);
    // Drawing the same world again must match the earlier pixels exactly, which shows that the
    // screenshot's own context left this one's state intact.
    EXPECT_EQ(renderer_->read_pixels(kW, kH), pixels_);

    // The sky belongs to the scene: the next one starts from the default.
    ASSERT_TRUE(world.load_scene_now("bad"));
    // The scene "bad" loads successfully but names no sky, so the name is empty and the "street"
    // sky must not carry over.
    EXPECT_EQ(scene_sky_name(world), "");
    EXPECT_EQ(scene_sky(world).kind, SkyKind::Gradient);
}

}  // namespace
}  // namespace recess

// SDL keeps a small block for the GL driver that stays loaded until exit; the leak checker
// would report it once the video subsystem has quit.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks up this function by its exact name, hence the C linkage; the line drops
    // leaks whose call stack passes through libSDL2.
    return "leak:libSDL2\n";
}
