/*
 * Checks how JSON text is parsed under a nesting limit and how whole files are read into a string.
 * Parsing reports a refusal through an empty result and an error text, whereas reading returns a
 * bool and leaves the output string empty when it fails.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/json_text.h"

namespace recess {
namespace {

// Depth 2 around "7" gives "[[7]]". The value inside adds no level unless it is itself a list or
// object.
std::string nested_arrays(int depth, const std::string& inside) {
    return std::string(depth, '[') + inside + std::string(depth, ']');
}

// Nesting is counted outside strings only, and a document at the limit reads as it always did.
TEST(JsonText, NestingLimitAndBracketsInStrings) {
    struct Case {
        const char* what;
        std::string text;
        bool parses;
        std::string innermost;  // the deepest value as JSON text, when it parses
    } cases[] = {
        {"one under the limit keeps its value", nested_arrays(kMaxJsonDepth - 1, "7"), true, "[7]"},
        {"empty at the limit", nested_arrays(kMaxJsonDepth, ""), true, "[]"},
        {"one past the limit", nested_arrays(kMaxJsonDepth + 1, ""), false, ""},
        {"brackets and an escaped quote in a string",
         "[\"" + std::string(200, '[') + "\\\"" + std::string(200, '{') + "\"]", true,
         "[\"" + std::string(200, '[') + "\\\"" + std::string(200, '{') + "\"]"},
        {"a string's closing brackets do not hide the depth",
         "[\"]]]]\"," + nested_arrays(kMaxJsonDepth, "") + "]", false, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        auto doc = parse_json_text(c.text, error);
        ASSERT_EQ(doc.has_value(), c.parses) << c.what << ": " << error;
        if (!c.parses) {
            EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos)
                << c.what << ": " << error;
            continue;
        }
        // Steps inward while a list's only element is another list, so it stops at the innermost
        // list, not at its content: 63 levels around 7 end at "[7]". A list holding a string stops
        // at once.
        const nlohmann::json* at = &*doc;
        while (at->is_array() && at->size() == 1 && (*at)[0].is_array()) at = &(*at)[0];
        EXPECT_EQ(at->dump(), c.innermost) << c.what;
    }
}

TEST(JsonText, AFileIsReadWholeAndAMissingOneIsNot) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("recess_read_file_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string bytes(100000, 'x');
    // A zero byte early on shows that the length comes from the file and not from the first
    // terminator; the final newline must survive too.
    bytes[5] = '\0';
    bytes.back() = '\n';
    std::ofstream(dir / "big.bin", std::ios::binary) << bytes;
    // Old content shows that the read replaces the string and does not append to it.
    std::string out = "old";
    EXPECT_TRUE(read_whole_file((dir / "big.bin").string(), out));
    EXPECT_EQ(out, bytes);
    // The string still holds the large file at this point, so finding it empty afterwards shows
    // that a failed read clears it.
    EXPECT_FALSE(read_whole_file((dir / "missing.json").string(), out));
    EXPECT_TRUE(out.empty());
    // A folder opens and reads as nothing, so its parse error names it like any bad file.
    EXPECT_TRUE(read_whole_file(dir.string(), out));
    EXPECT_TRUE(out.empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace recess
