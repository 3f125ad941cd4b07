/*
 * Turns strings into code points, quads and atlas texels and checks the numbers, without drawing
 * anything. A layout call takes the text, font face and box and refills the layout object it is
 * given, so one object serves many calls. The quads point into the atlas by texture coordinates,
 * which ties them to the atlas as it was when they were laid out. When the atlas runs out of room
 * it starts over and its generation rises.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "engine/render/text.h"

namespace recess {
namespace {

TEST(Utf8, DecodesCharactersAndReplacesBadBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expect;
    };
    // Each byte that fits no valid character becomes a U+FFFD of its own, and decoding goes on at
    // the next byte. A cut-off E2 80 therefore gives two. After C3 the bracket is no continuation
    // byte, so only C3 is replaced and the bracket survives.
    const Case cases[] = {
        {"ascii", "Hi!", U"Hi!"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80",
         U"\u00E9\u2014\U0001F600"},
        {"lone continuation", "a\x80z", U"a\uFFFDz"},
        {"truncated at the end", "a\xE2\x80", U"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"bad continuation then text", "\xC3(x", U"\uFFFD(x"},
    };
    // Shared by all cases on purpose: the decoder has to replace the old contents, or every case
    // after the first would fail.
    std::vector<char32_t> out;
    for (const Case& c : cases) {
        decode_utf8(c.bytes, out);
        EXPECT_EQ(std::u32string(out.begin(), out.end()), c.expect) << c.name;
    }
}

struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Bounds bounds(const TextLayout& l) {
    Bounds b;
    // Quads carry the atlas padding; the ink is inside it.
    const float p = TextAtlas::kPadding;
    for (const GlyphQuad& q : l.quads) {
        b.x0 = std::min(b.x0, q.x0 + p);
        b.y0 = std::min(b.y0, q.y0 + p);
        b.x1 = std::max(b.x1, q.x1 - p);
        b.y1 = std::max(b.y1, q.y1 - p);
    }
    return b;
}

TEST(TextLayout, AlignsEachLineInItsBoxAndCentresVertically) {
    TextAtlas atlas;
    TextLayout l;
    const float box_w = 400, box_h = 100;
    float left[3];
    // 0 is left, 1 centred and 2 right.
    for (int align = 0; align < 3; ++align) {
        atlas.layout("Coins", 32, FontFace::Regular, box_w, box_h, align, l);
        ASSERT_EQ(l.quads.size(), 5u);
        Bounds b = bounds(l);
        left[align] = b.x0;
        EXPECT_GE(b.x0, -1) << align;
        EXPECT_LE(b.x1, box_w + 1) << align;
        // The ink sits about the middle of the box's height.
        EXPECT_NEAR((b.y0 + b.y1) / 2, box_h / 2, 8) << align;
    }
    EXPECT_LT(left[0], 4);
    // With a text width of 80 the centred line would start at (400 - 80) / 2 = 160 and the
    // right-aligned one at 400 - 80 = 320. The slack of 3 covers the gap between a glyph's ink and
    // its advance.
    EXPECT_NEAR(left[1], (box_w - l.width) / 2, 3);
    EXPECT_NEAR(left[2], box_w - l.width, 3);
}

TEST(TextLayout, WrapsWordsAtTheBoxWidthAndBreaksAtNewlines) {
    TextAtlas atlas;
    TextLayout l;
    atlas.layout("one two three four five six seven", 20, FontFace::Regular, 120, 200, 0, l);
    EXPECT_GT(l.lines, 2);
    EXPECT_LE(l.width, 120.5f);
    EXPECT_LE(bounds(l).x1, 121);

    // A box of 0 by 0 means no limit, yet an explicit newline still starts a line.
    atlas.layout("top\nbottom", 20, FontFace::Regular, 0, 0, 0, l);
    EXPECT_EQ(l.lines, 2);
    EXPECT_NEAR(l.height, 2 * atlas.line_height(20), 0.01f);
    // Without a box width nothing wraps.
    atlas.layout("one two three four five six seven", 20, FontFace::Regular, 0, 0, 0, l);
    EXPECT_EQ(l.lines, 1);
    EXPECT_GT(l.width, 200);
}

TEST(TextAtlas, StartsOverWhenFullAndLaysOutAgainstTheNewAtlas) {
    TextAtlas atlas(128);  // room for a handful of large glyphs only
    TextLayout l;
    atlas.layout("ABCDEFGH", 60, FontFace::Regular, 0, 0, 0, l);
    // Taken after the first text, so the rise below belongs to the second layout alone.
    uint64_t before = atlas.generation();
    atlas.layout("IJKLMNOP", 60, FontFace::Regular, 0, 0, 0, l);
    EXPECT_GT(atlas.generation(), before);
    // Every glyph of the last layout is in the atlas: its texels are not blank.
    ASSERT_FALSE(l.quads.empty());
    for (const GlyphQuad& q : l.quads) {
        EXPECT_GE(q.u0, 0);
        EXPECT_LE(q.u1, 1);
        int ink = 0;
        // Texture coordinates times the atlas side of 128 give texel rows and columns, with the
        // end excluded. The quad includes blank padding, so the sum has to be positive but not
        // every texel.
        for (int y = static_cast<int>(q.v0 * 128); y < static_cast<int>(q.v1 * 128); ++y)
            for (int x = static_cast<int>(q.u0 * 128); x < static_cast<int>(q.u1 * 128); ++x)
                ink += atlas.pixels()[y * 128 + x];
        EXPECT_GT(ink, 0);
    }
}

TEST(TextAtlas, AMissingFontLeavesTextBlankInsteadOfFailing) {
    TextAtlas atlas;
    std::string error;
    // A fresh atlas draws text without this call, as the other tests show. After the failed load
    // the face has no font at all, so the layout below gives no quads.
    EXPECT_FALSE(atlas.load_font(FontFace::Regular, "/nonexistent/font.ttf", &error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    TextLayout l;
    atlas.layout("Hello", 24, FontFace::Regular, 100, 30, 0, l);
    EXPECT_TRUE(l.quads.empty());
    // This file opens but cannot be parsed, a different failure from the missing one above.
    std::string junk = testing::TempDir() + "not_a_font.ttf";
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("this is not a font file at all", f);
    std::fclose(f);
    EXPECT_FALSE(atlas.load_font(FontFace::Bold, junk, &error));
}

}  // namespace
}  // namespace recess
