// `recess --check` and the fonts: a character content asks to draw that the fonts lack is named
// with its file, object and field; what the fonts hold passes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/glyph_check.h"
#include "engine/render/text.h"

namespace recess {
namespace {

// Parses the document from the string, so the path given here serves as the label each expected
// line begins with. The reported lines are collected in the order the check hands them over, and a
// document with nothing to report gives an empty list.
std::vector<std::string> problems(const char* doc) {
    TextAtlas fonts(64);
    std::vector<std::string> out;
    check_glyphs(nlohmann::json::parse(doc), "content/x.json", fonts,
                 [&](const std::string& line) { out.push_back(line); });
    return out;
}

TEST(GlyphCheck, NamesTheFileObjectAndFieldOfEveryCharacterTheFontsLack) {
    struct Case {
        const char* what;
        const char* doc;
        std::vector<std::string> lines;
    };
    // A label with the same character twice still gives one line, as in "✊ ✊ ok". Nested objects
    // are named by their path, 'UI/Coins', and house ads are counted from one: the ad at index 1
    // is reported as 'house ad 2'.
    const Case cases[] = {
        {"a label the fonts can draw",
         R"({"objects": [{"name": "A", "components": [{"type": "UiLabel", "fields": {"text": "Go ★ 5K.7 · é"}}]}]})",
         {}},
        {"a label deep in a screen",
         R"({"objects": [{"name": "UI", "children": [{"name": "Coins", "components": [{"type": "UiLabel", "fields": {"text": "✊ ✊ ok"}}]}]}]})",
         {"content/x.json: object 'UI/Coins': component 'UiLabel': field 'text': the font has no "
          "glyph for U+270A; a box is drawn instead"}},
        {"an ad's icon",
         R"({"asset": "AdPlatformSettings", "fields": {"house_ads": [{"title": "ONE", "glyph": "$"}, {"title": "TWO", "glyph": "✊"}]}})",
         {"content/x.json: house ad 2 'TWO': field 'glyph': the font has no glyph for U+270A; a "
          "box is drawn instead"}},
        {"other assets and components are not text to draw",
         R"({"asset": "Other", "fields": {"house_ads": [{"glyph": "✊"}]}, "objects": [{"name": "B", "components": [{"type": "Note", "fields": {"text": "✊"}}]}]})",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole list is compared, so a line too many fails as surely as a missing or reworded
        // one.
        EXPECT_EQ(problems(c.doc), c.lines);
    }
}

}  // namespace
}  // namespace recess
