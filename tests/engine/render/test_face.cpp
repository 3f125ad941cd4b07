// A fighter's face drawn from its figure's look: the skin at the cheek, the shirt at the
// shoulders, the hair (or none) at the crown by style.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/face_portrait.h"
#include "engine/render/render_components.h"

namespace recess::test {
namespace {

constexpr int kSize = 100;

Color at(const std::vector<uint8_t>& px, float x, float y) {
    const uint8_t* p = &px[(size_t(y * kSize) * kSize + size_t(x * kSize)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.03f && std::fabs(a.g - b.g) < 0.03f &&
           std::fabs(a.b - b.b) < 0.03f && a.a > 0.97f;
}

TEST(Face, DrawnFromTheFiguresLook) {
    FigureRenderer f;
    f.skin = {0.8f, 0.6f, 0.4f, 1};
    f.body = {0.1f, 0.3f, 0.9f, 1};
    f.hair = {0.9f, 0.1f, 0.1f, 1};
    struct Case {
        FigureHair style;
        bool hair_on_the_crown;
        bool hair_beside_the_neck;  // long hair falls past the jaw
    };
    const Case cases[] = {{FigureHair::Cap, true, false},   {FigureHair::Spiky, true, false},
                          {FigureHair::Long, true, true},   {FigureHair::Bald, false, false},
                          {FigureHair::Crest, true, false}, {FigureHair::Bun, true, false}};
    for (const Case& c : cases) {
        f.hair_style = c.style;
        const FaceLook look = face_look(f);
        const auto px = draw_face(look, kSize);
        ASSERT_EQ(px.size(), size_t(kSize) * kSize * 4);
        const int style = static_cast<int>(c.style);
        EXPECT_TRUE(near(at(px, 0.4f, 0.55f), f.skin)) << style << ": the cheek";
        EXPECT_TRUE(near(at(px, 0.5f, 0.95f), f.body)) << style << ": the shoulders";
        EXPECT_EQ(near(at(px, 0.5f, 0.25f), f.hair), c.hair_on_the_crown) << style;
        EXPECT_EQ(near(at(px, 0.27f, 0.62f), f.hair), c.hair_beside_the_neck) << style;
        EXPECT_LT(at(px, 0.03f, 0.03f).a, 0.01f) << style << ": clear round the face";
    }
    // Without a hair colour of its own the hair is the accent, darker.
    f.hair = {0, 0, 0, 0};
    f.accent = {0.5f, 0.5f, 0.5f, 1};
    f.hair_style = FigureHair::Cap;
    EXPECT_TRUE(near(at(draw_face(face_look(f), kSize), 0.5f, 0.25f), {0.4f, 0.4f, 0.4f, 1}));
}

// A look is drawn once for the process: the same look and size give the same picture back,
// another look a picture of its own.
TEST(Face, EachLookIsDrawnOnce) {
    FaceLook a, b;
    b.hair_style = static_cast<int>(FigureHair::Bald);
    const std::vector<uint8_t>& first = drawn_face(a, kSize);
    EXPECT_EQ(first, draw_face(a, kSize));
    EXPECT_EQ(&drawn_face(a, kSize), &first);
    EXPECT_NE(&drawn_face(b, kSize), &first);
    EXPECT_NE(drawn_face(b, kSize), first);
    EXPECT_NE(&drawn_face(a, kSize / 2), &first);
    // One name per picture, so a World that shows a face again holds it once.
    EXPECT_EQ(drawn_face_name(a, kSize), drawn_face_name(a, kSize));
    EXPECT_NE(drawn_face_name(a, kSize), drawn_face_name(b, kSize));
    EXPECT_NE(drawn_face_name(a, kSize), drawn_face_name(a, kSize / 2));
}

}  // namespace
}  // namespace recess::test
