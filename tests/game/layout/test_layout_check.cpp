// The layout checker on small screens built here, each finding on both sides of its limit.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "tests/game/layout/layout_check.h"

namespace recess::test {
namespace {

using layout_check::Rect;

// Builds one small screen: a case adds its objects, then check() lays them out in a 400 × 300
// window. Objects are drawn in the order they are added, so a case puts a cover or a badge after
// what it should lie on.
struct Fixture {
    std::unique_ptr<World> world;
    Entity* canvas = nullptr;
    Fixture() {
        // Done before any UI component is added to the World.
        register_ui_types();
        world = std::make_unique<World>(WorldOptions{.log_to_stderr = false});
        canvas = &world->create("Canvas");
        auto& c = canvas->add<UiCanvas>();
        c.scale_mode = UiScaleMode::ConstantPixelSize;  // one unit, one pixel
    }
    // A rectangle by its top-left corner and size, in pixels from its parent's top left.
    Entity& rect(const char* name, float x, float y, float w, float h, Entity* parent = nullptr) {
        Entity& e = world->create(name, parent ? parent : canvas);
        auto& r = e.add<UiRect>();
        // Anchor and pivot both sit at the top left, where y is 1 because UI units run upwards.
        // That is also why y is negated below.
        r.anchor_min = r.anchor_max = {0, 1};
        r.pivot = {0, 1};
        r.anchored_position = {x, -y};
        r.size_delta = {w, h};
        return e;
    }
    Entity& picture(const char* name, float x, float y, float w, float h, float alpha = 1,
                    Entity* parent = nullptr) {
        Entity& e = rect(name, x, y, w, h, parent);
        e.add<UiPicture>().color = {1, 1, 1, alpha};
        return e;
    }
    // A button is a picture too, so it can also count as a badge or a backdrop.
    Entity& button(const char* name, float x, float y, float w, float h) {
        Entity& e = picture(name, x, y, w, h);
        e.add<UiPushButton>();
        return e;
    }
    Entity& text(const char* name, float x, float y, float w, float h) {
        Entity& e = rect(name, x, y, w, h);
        // Any non-empty string will do; the checker passes over an empty label.
        e.add<UiLabel>().text = "TEXT";
        return e;
    }
    float spill = 0;  // pixels every text inks past its box's right edge
    std::vector<std::string> check(float smallest_button = 0) {
        // Activated only now, once the case has added all its objects under the canvas.
        world->activate_new(*canvas);
        // Text inks its whole box here (and `spill` more): the boxes are the texts.
        const float more = spill;
        layout_check::Limits limits;
        // The other limits keep their defaults: 1 pixel at the window's edge, 2 for overlap and 2
        // for overflow.
        limits.smallest_button = smallest_button;
        return layout_check::check(
            *world, {400, 300},
            [more](const UiLabel&, const Rect& box, float) {
                return Rect{box.x0, box.y0, box.x1 + more, box.y1};
            },
            limits);
    }
};

TEST(LayoutCheck, EachFindingOnBothSidesOfItsLimit) {
    struct Case {
        const char* what;
        std::function<void(Fixture&)> build;
        // A part of the one line expected, so a case need not repeat names and coordinates.
        const char* finding;  // nullptr: clean
        float smallest_button = 0;
    };
    // For the window's edge, a button at 301 that is 100 wide ends at 401, just the one pixel
    // allowed, while one at 310 ends at 410 and is reported.
    const Case cases[] = {
        {"a button inside the window", [](Fixture& f) { f.button("B", 0, 0, 400, 300); }, nullptr},
        {"a button one pixel over the right edge (within the slack)",
         [](Fixture& f) { f.button("B", 301, 10, 100, 40); }, nullptr},
        {"a button past the right edge", [](Fixture& f) { f.button("B", 310, 10, 100, 40); },
         "is cut by the window's edge"},
        {"a button above the top", [](Fixture& f) { f.button("B", 10, -8, 100, 40); },
         "is cut by the window's edge"},
        {"two buttons touching",
         [](Fixture& f) {
             f.button("A", 10, 10, 100, 40);
             // A ends at 110, so the two share 2 pixels, which is exactly the slack.
             f.button("B", 108, 10, 100, 40);
         },
         nullptr},
        {"two buttons overlapping",
         [](Fixture& f) {
             f.button("A", 10, 10, 100, 40);
             // Now they share 10 pixels across and the full 40 down.
             f.button("B", 100, 10, 100, 40);
         },
         "overlap"},
        {"two texts side by side",
         [](Fixture& f) {
             f.text("A", 10, 10, 100, 30);
             f.text("B", 111, 10, 100, 30);
         },
         nullptr},
        {"a text over another",
         [](Fixture& f) {
             f.text("A", 10, 10, 100, 30);
             // Shares 50 × 15 pixels with A, past the slack on both sides.
             f.text("B", 60, 25, 100, 30);
         },
         "texts"},
        {"a text over a button is not a text over a text",
         [](Fixture& f) {
             f.button("A", 10, 10, 100, 40);
             f.text("B", 20, 20, 60, 20);
         },
         nullptr},
        {"a text past the bottom", [](Fixture& f) { f.text("A", 10, 290, 100, 30); },
         "runs past the window's edge"},
        {"a text inking two pixels past its box (within the slack)",
         [](Fixture& f) {
             f.text("A", 10, 10, 100, 30);
             // The ink ends at 112 and the box at 110, just the slack; the case with 6 ends at
             // 116.
             f.spill = 2;
         },
         nullptr},
        {"a text inking six pixels past its box",
         [](Fixture& f) {
             f.text("A", 10, 10, 100, 30);
             f.spill = 6;
         },
         "overflows its box"},
        {"overlapping buttons under a full-window backdrop are hidden",
         [](Fixture& f) {
             f.button("A", 10, 10, 100, 40);
             f.button("B", 50, 10, 100, 40);
             // Covers the whole window at 0.8, over the 0.5 needed, so the list to check begins
             // here and the overlap before it is gone.
             f.picture("Backdrop", 0, 0, 400, 300, 0.8f);
         },
         nullptr},
        {"a faint full-window picture hides nothing",
         [](Fixture& f) {
             f.button("A", 10, 10, 100, 40);
             f.button("B", 50, 10, 100, 40);
             // At 0.2 it is too faint to hide anything, so the overlap of A and B still counts.
             f.picture("Glow", 0, 0, 400, 300, 0.2f);
         },
         "overlap"},
        // A portrait of 100 × 100; the limit is 12 % of it.
        {"a badge over 10 % of a portrait",
         [](Fixture& f) {
             f.picture("Figure", 100, 100, 100, 100);
             // Covers x from 190 to 200 of a portrait that ends at 200: 10 × 100 of 10000 square
             // pixels.
             f.picture("Picked", 190, 100, 40, 100);
         },
         nullptr},
        {"a badge over 15 % of a portrait",
         [](Fixture& f) {
             f.picture("Figure", 100, 100, 100, 100);
             // Five pixels further left it covers 15 × 100, past the limit.
             f.picture("Picked", 185, 100, 40, 100);
         },
         "covers 15% of portrait"},
        {"a text badge over a portrait",
         [](Fixture& f) {
             f.picture("Figure", 100, 100, 100, 100);
             f.text("Why", 100, 150, 100, 30);
         },
         "covers 30% of portrait"},
        {"a wash over the whole card is no badge",
         [](Fixture& f) {
             f.picture("Figure", 100, 100, 100, 100);
             // 250 × 250 is 62500 square pixels, over four times the portrait, so it is a wash. It
             // is solid enough to hide what lies under it but falls short of the 114000 a window
             // cover needs, so the portrait is still checked.
             f.picture("Lock", 50, 50, 250, 250, 0.6f);
         },
         nullptr},
        {"the portrait's own parts are no badge",
         [](Fixture& f) {
             Entity& face = f.picture("Figure", 100, 100, 100, 100);
             // Covers 40 % of the face and would be reported if it were not the face's child. Its
             // position counts from the face's corner.
             f.picture("Hair", 0, 0, 100, 40, 1, &face);
         },
         nullptr},
        {"a button as tall as a fingertip", [](Fixture& f) { f.button("B", 10, 10, 100, 48); },
         nullptr, 48},
        {"a button a pixel under a fingertip", [](Fixture& f) { f.button("B", 10, 10, 100, 47); },
         "is 100x47, under a fingertip's 48 px", 48},
        {"a button a pixel too narrow", [](Fixture& f) { f.button("B", 10, 10, 47, 100); },
         "under a fingertip", 48},
    };
    for (const Case& c : cases) {
        // A new World for each case, so neither objects nor spill carry over.
        Fixture f;
        c.build(f);
        auto found = f.check(c.smallest_button);
        if (!c.finding) {
            // front() is evaluated only when the check fails, and then the list is not empty.
            EXPECT_TRUE(found.empty()) << c.what << ": " << found.front();
        } else {
            // Exactly one finding also proves that no other rule fired. The text past the bottom,
            // for example, leaves the window but fills its box exactly, so it must not be reported
            // as overflowing as well.
            ASSERT_EQ(found.size(), 1u) << c.what;
            EXPECT_NE(found[0].find(c.finding), std::string::npos) << c.what << ": " << found[0];
        }
    }
}

}  // namespace
}  // namespace recess::test
