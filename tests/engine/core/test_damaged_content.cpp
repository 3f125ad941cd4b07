// Content a level designer can easily break: each fault gives its one line, and nothing crashes,
// hangs or multiplies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/schema_codecs.h"
#include "engine/scene/resources.h"
#include "fixtures.h"
#include "tests/scratch_path.h"

namespace recess::test {
namespace {

// A small record that can be loaded as an asset, used by the case that damages
// resources/Tuning.json.
struct Tuning {
    RECESS_RECORD(Tuning)
    float speed = 1;
    static void describe(Schema<Tuning>& s) { s.field("speed", &Tuning::speed); }
};
RECESS_DEFINE_RECORD(Tuning)

std::string nested_children(int depth) {
    // Each level is an object whose children list holds the next. For depth 2 the objects list
    // holds one N, whose only child is an N with no children.
    std::string s = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}

// Builds "[1,1,1]" for 3: the comma goes before each element but the first.
std::string long_list(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? ",1" : "1");
    return s + "]";
}

// One broken content folder and the line it must produce. The keys of `files` also decide what the
// test loads: a scene for scenes/bad.json, an asset for resources/Tuning.json.
struct Damage {
    const char* name;
    std::map<std::string, std::string> files;  // relative to the content folder
    const char* expected;                      // a piece of the one line naming the fault
    int lines = 1;                             // error lines that contain `expected`
};

class DamagedContent : public ::testing::TestWithParam<Damage> {};

// Writes the case's files to a folder of its own, loads them through a World and runs one frame,
// then judges by the captured log and the entity count. What the load returns is ignored, since a
// fault may spoil one field and leave the rest of the scene usable.
TEST_P(DamagedContent, GivesItsLineAndGoesOn) {
    const Damage& d = GetParam();
    auto dir = scratch_path("recess_damage_" + std::string(d.name));
    // A run that stopped halfway may have left files here, and the checks below on which files
    // exist look only at the case's own list.
    std::filesystem::remove_all(dir);
    for (auto& [rel, text] : d.files) {
        std::filesystem::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    }
    register_fixture_types();
    World w(WorldOptions{.content_dir = dir.string(), .log_to_stderr = false});
    LogCapture cap(w.log());
    if (d.files.count("scenes/bad.json")) w.load_scene_now("bad");
    if (d.files.count("resources/Tuning.json")) w.resources().asset<Tuning>("Tuning");
    w.spawn("Loop");  // a second chain start through the code's own door; harmless when absent
    w.frame(0.02f);

    // The count is exact, so a fault reported twice fails as surely as one not reported.
    EXPECT_EQ(cap.count(d.expected), d.lines) << (cap.errors.empty() ? "" : cap.errors.front());
    // Other lines may follow from the same fault, but only a handful.
    EXPECT_LT(cap.errors.size(), 8u);
    EXPECT_LT(w.entity_count(), 50u);  // nothing multiplied
    // Some cases put a value of 100,000 characters or more into the content; a line that quoted it
    // whole would fail here.
    for (auto& e : cap.errors) EXPECT_LT(e.size(), 700u) << e.substr(0, 200);
    std::filesystem::remove_all(dir);
}

// The template holds itself twice, so if building did not stop at the first repeat, each level
// would double the one before: 2, 4, 8 and so on.
const std::string loop = R"({"objects": [{"name": "L", "children": [
    {"template": "Loop"}, {"template": "Loop"}]}]})";

// The numbers sit just past a limit. 1e300 fits a double but not a float, and 99999999999 exceeds
// an int. Layer 4294967297 is 2^32 + 1, which would pass as 1 if cut to 32 bits. The 60 brackets
// lie inside three outer levels, 63 in all, so they stay under the limit of 64 and reach the layer
// check. In "2:30", column 30 is where 1e309 begins. Each name also becomes a test name, so it
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Core, DamagedContent,
    ::testing::Values(
        Damage{"name_not_a_string",
               {{"scenes/bad.json", R"({"objects": [{"name": {"a": 1}, "tag": "T"}]})"}},
               "bad.json: field 'name': expected a string, got an object"},
        Damage{"asset_not_a_string",
               {{"resources/Tuning.json", R"({"asset": 7, "fields": {"speed": 2}})"}},
               "Tuning.json: object 'Tuning': field 'asset': expected {\"asset\": \"Tuning\""},
        Damage{"number_overflow",
               {{"scenes/bad.json",
                 "{\"objects\": [\n  {\"name\": \"A\", \"position\": [1e309, "
                 "0, 0]}]}"}},
               "bad.json:2:30: number overflow parsing '1e309'"},
        Damage{
            "number_too_large_for_a_float",
            {{"scenes/bad.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"speed": 1e300}}]}]})"}},
            "component 'Linker': field 'speed': the number 1e+300 is too large"},
        Damage{
            "whole_number_too_large",
            {{"scenes/bad.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Attacker", "fields": {"moves": [{"damage": 99999999999}]}}]}]})"}},
            "field 'damage': expected a whole number that fits in an int, got 99999999999"},
        Damage{"layer_too_large",
               {{"scenes/bad.json", R"({"objects": [{"name": "A", "layer": 4294967297}]})"}},
               "object 'A': field 'layer': unknown layer 4294967297"},
        Damage{
            "template_includes_itself_twice",
            {{"resources/Loop.json", loop},
             {"scenes/bad.json", R"({"objects": [{"template": "Loop"}, {"template": "Loop"}]})"}},
            "\"Loop\" is already being built"},
        Damage{"templates_include_each_other",
               {{"resources/Loop.json", R"({"objects": [{"name": "L", "template": "Back"}]})"},
                {"resources/Back.json",
                 R"({"objects": [{"name": "B", "children": [{"template": "Loop"}]}]})"}},
               "Back.json: field 'template': \"Loop\" is already being built (Loop > "
               "Back > Loop)"},
        Damage{"deep_children",
               {{"scenes/bad.json", nested_children(5000)}},
               "nested deeper than 64 levels"},
        Damage{"deep_value_in_an_error_line",
               {{"scenes/bad.json", R"({"objects": [{"name": "A", "layer": )" +
                                        std::string(60, '[') + std::string(60, ']') + "}]}"}},
               "field 'layer': unknown layer [[[[[[[["},
        Damage{"long_value_in_an_error_line",
               {{"scenes/bad.json",
                 R"({"objects": [{"name": "A", "layer": )" + long_list(100000) + "}]}"}},
               "field 'layer': unknown layer [1,1,1"},
        Damage{"long_name_in_an_error_line",
               {{"scenes/bad.json",
                 R"({"objects": [{"name": ")" + std::string(100000, 'x') + R"(", "tag": 3}]})"}},
               "xxxx...': field 'tag': expected a string"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedContent, DeepNestingNamesItsPlace) {
    auto dir = scratch_path("recess_damage_deep_place");
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "bad.json") << "\n" + nested_children(100);
    World w(WorldOptions{.content_dir = dir.string(), .log_to_stderr = false});
    LogCapture cap(w.log());
    // Unlike a bad field, nesting past the limit makes the whole load fail.
    EXPECT_FALSE(w.load_scene_now("bad"));
    EXPECT_EQ(cap.count("bad.json:2:"), 1);
    EXPECT_EQ(cap.count("nested deeper than 64 levels"), 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace recess::test
