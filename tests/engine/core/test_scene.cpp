/*
 * Builds short-lived Worlds over a content folder and checks what loading scenes, spawning
 * templates, copying live objects and looking up resources leave in them. Worlds come from
 * make_world, and errors are read back through a LogCapture on the World's own log, created just
 * before the calls it is to judge so that its counts cover only those. Tests of good content use
 * the fixture folder. Tests of damaged or edited content write files into a temporary folder,
 * point a World at it and delete it at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/resources.h"
#include "fixtures.h"
#include "tests/engine/core/world_dump.h"
#include "tests/scratch_path.h"

namespace recess::test {
namespace {

// Registration comes first because content names components by type, as in "type": "Linker", and
// loading has to find them. Doing it on every call lets a test run alone or make several Worlds.
std::unique_ptr<World> make_world(const std::string& dir = TEST_CONTENT_DIR) {
    register_fixture_types();
    return std::make_unique<World>(WorldOptions{.content_dir = dir, .log_to_stderr = false});
}

TEST(Scene, LoadsObjectsFieldsReferencesAndTemplateOverrides) {
    auto w = make_world();
    LogCapture cap(w->log());
    ASSERT_TRUE(w->load_scene_now("street"));
    // The streamed part is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(cap.errors.empty()) << cap.errors.front();

    Entity* hero = w->find_with_tag("Player");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->layer(), w->project().layers.index_of("Player"));
    Entity* model = hero->find_child("Model");
    ASSERT_TRUE(model);
    EXPECT_TRUE(approx_equal(model->position(), {1, 1, 0}));
    auto* link = model->get<Linker>();
    EXPECT_EQ(link->target.get(), hero);
    // A component reference is stored as an object's id, and the field's type picks the component
    // on that object. So this must be the hero's own Recorder.
    EXPECT_EQ(link->recorder.get(), hero->get<Recorder>());
    ASSERT_EQ(link->others.size(), 2u);
    EXPECT_EQ(link->others[1].get(), model);

    // The template's copy mixes three kinds of value: overrides from the scene, values left as the
    // template has them, and references between the template's own objects.
    Entity* pair = w->find("Pair");
    ASSERT_TRUE(pair);
    auto* att = pair->get<Attacker>();
    EXPECT_FLOAT_EQ(att->speed, 9);      // override of a base-class field
    EXPECT_EQ(att->target.get(), hero);  // override referring to the scene
    EXPECT_EQ(att->word, "root");        // template value kept
    ASSERT_EQ(att->moves.size(), 1u);
    EXPECT_EQ(att->moves[0].inflictor.get(), pair->find_child("Hand"));  // template-internal ref

    // An inactive object keeps its fields; its disabled component stays asleep.
    auto offs = w->find_all<Attacker>();
    EXPECT_EQ(offs.size(), 1u);  // only the template's; "Off" is inactive
}

TEST(Scene, LoadingReplacesEverythingButKeptAliveObjects) {
    auto w = make_world();
    ASSERT_TRUE(w->load_scene_now("street"));
    Entity* hero = w->find_with_tag("Player");
    w->keep_alive(*hero->find_child("Model"));  // keeps its root
    // Held as an EntityRef because the load destroys the object: the reference then tests false,
    // where a plain pointer would dangle.
    EntityRef pair(w->find("Pair"));
    w->load_scene("empty");
    // A frame runs before anything is checked, with length 0 so that the switch is tested without
    // game time passing.
    w->frame(0);
    EXPECT_FALSE(pair);
    EXPECT_TRUE(w->find_with_tag("Player"));
    EXPECT_EQ(w->scene_name(), "empty");
}

TEST(Scene, UnknownSceneIsOneErrorAndTheOldSceneStays) {
    auto w = make_world();
    ASSERT_TRUE(w->load_scene_now("street"));
    LogCapture cap(w->log());
    EXPECT_FALSE(w->load_scene_now("nowhere"));
    EXPECT_EQ(cap.errors.size(), 1u);
    EXPECT_TRUE(w->find("Pair"));
    EXPECT_EQ(w->spawn("NoSuchTemplate"), nullptr);
    // The capture keeps its earlier error, so 2 means the failed spawn added exactly one.
    EXPECT_EQ(cap.errors.size(), 2u);
}

TEST(Scene, TemplateCopiesAreIndependentAndRemapped) {
    auto w = make_world();
    Entity* a = w->spawn("Pair", {1, 0, 0});
    Entity* b = w->spawn("Pair", {2, 0, 0});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->get<Attacker>()->target.get(), a->find_child("Hand"));
    // With a single copy, a reference left on some shared object could go unnoticed. With two,
    // each must point at its own Hand.
    EXPECT_EQ(b->get<Attacker>()->target.get(), b->find_child("Hand"));
    EXPECT_TRUE(approx_equal(b->position(), {2, 0, 0}));
    // spawn_at keeps the template's rotation; spawn sets the one given
    Entity* c = w->spawn_at(TemplateRef{"Pair", {}}, {});
    EXPECT_NEAR(angle_between(c->rotation(), Quat::euler({0, 90, 0})), 0, 1e-3);
    // No rotation was named for this copy, and it comes out unturned although the template itself
    // is turned 90 degrees about y.
    EXPECT_EQ(a->rotation(), Quat::identity());
}

TEST(Scene, LiveCopyRemapsReferencesInsideAndKeepsOutsideOnes) {
    auto w = make_world();
    Entity& outside = w->create("Outside");
    w->activate_new(outside);
    Entity* a = w->spawn("Pair", {});
    auto* att = a->get<Attacker>();
    // One reference leads out of the copied tree and one stays inside it, so both outcomes are
    // covered by the same list.
    att->others = {EntityRef(&outside), EntityRef(a->find_child("Hand"))};
    // Changed on the live object, so a copy rebuilt from the template instead of from this object
    // would show a different speed.
    att->speed = 4;
    Entity* copy = w->spawn_copy(*a, {3, 0, 0}, Quat::identity());
    auto* c = copy->get<Attacker>();
    EXPECT_FLOAT_EQ(c->speed, 4);
    EXPECT_EQ(c->others[0].get(), &outside);
    EXPECT_EQ(c->others[1].get(), copy->find_child("Hand"));
    EXPECT_EQ(c->target.get(), copy->find_child("Hand"));
    EXPECT_EQ(c->moves[0].inflictor.get(), copy->find_child("Hand"));
    // Without this, the checks above would also hold if the copy and its source shared one Hand.
    EXPECT_NE(copy->find_child("Hand"), a->find_child("Hand"));
}

// A scene or template file is built from its text once per World; every later build copies
// what that made. The copies are what builds from the text make: the same objects in the same
// slots with the same links, components and fields (references inside the copy remapped, the
// template's overrides and "parent" links kept), and the same transform changes.
TEST(Scene, CopiesOfAFileAreWhatItsTextBuilds) {
    auto from_text = make_world();
    // This World builds from the text each time, which makes it the reference for the other one.
    from_text->resources().set_prototypes(false);
    auto copied = make_world();
    for (World* w : {from_text.get(), copied.get()}) {
        // Empties the moved list, so what dump_world later lists as moved comes from the builds
        // below.
        w->take_moved();
        ASSERT_TRUE(w->load_scene_now("street"));
        w->spawn("Pair", {1, 2, 3}, Quat::euler({0, 30, 0}));
        // The repeat is the point: in the second World the first load builds from the text, and
        // this one goes through the copy. It also replaces the earlier objects, so the ids in the
        // dump show whether slots are reused alike.
        ASSERT_TRUE(w->load_scene_now("street"));
        w->spawn("Pair", {4, 5, 6});
        w->spawn_at(TemplateRef{"Pair", {}}, {});
    }
    // dump_world renames the objects to their ids and takes the moved list, so it is called last
    // and once for each World.
    const std::string text = dump_world(*from_text);
    EXPECT_EQ(dump_world(*copied), text);
    EXPECT_NE(text.find("Linker"), std::string::npos);  // the dump holds the fields
}

// A file whose build reports errors is built from its text every time, so each build says them.
TEST(Scene, AFileWithErrorsSaysThemAtEveryBuild) {
    auto dir = scratch_path("recess_bad_template");
    std::filesystem::create_directories(dir / "resources");
    // The unnamed stream is destroyed at the end of the statement, which closes the file before a
    // World reads it.
    std::ofstream(dir / "resources" / "Bad.json")
        << R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"sped": 1}}]}]})";
    std::ofstream(dir / "resources" / "Good.json")
        << R"({"objects": [{"name": "B", "components": [{"type": "Linker", "fields": {"speed": 2}}]}]})";
    auto w = make_world(dir.string());
    LogCapture cap(w->log());
    for (int i = 1; i <= 3; ++i) {
        // A wrong field does not stop the build: the object is still returned and the error is
        // only logged.
        ASSERT_TRUE(w->spawn("Bad", {}));
        // After build i there must be i errors. If the first build's result were copied, the count
        // would stay at 1.
        ASSERT_EQ(cap.errors.size(), size_t(i));
        EXPECT_NE(cap.errors.back().find("Bad.json: object 'A': component 'Linker': field 'sped'"),
                  std::string::npos)
            << cap.errors.back();
        Entity* good = w->spawn("Good", {});
        ASSERT_TRUE(good);
        EXPECT_FLOAT_EQ(good->get<Linker>()->speed, 2);
    }
    // Counted again after the loop, because the last spawn of Good comes after the loop's last
    // count.
    EXPECT_EQ(cap.errors.size(), 3u);
    std::filesystem::remove_all(dir);
}

// The name ends up in both the folder name and the test name, so it must be unique and hold only
// letters, digits and underscores.
struct BadFile {
    const char* name;
    const char* json;
    const char* expected;  // a piece of the one error line
};

class LoaderErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(LoaderErrors, NameFileObjectAndField) {
    auto dir = scratch_path("recess_bad_" + std::string(GetParam().name));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "bad.json") << GetParam().json;
    auto w = make_world(dir.string());
    LogCapture cap(w->log());
    // The return value is left aside, since this test judges only what was logged.
    w->load_scene_now("bad");
    ASSERT_FALSE(cap.errors.empty());
    bool found = false;
    // Any of the logged lines may hold the expected piece, but the first one must name the file.
    for (auto& e : cap.errors) found |= e.find(GetParam().expected) != std::string::npos;
    EXPECT_TRUE(found) << cap.errors.front();
    EXPECT_NE(cap.errors.front().find("bad.json"), std::string::npos);
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Core, LoaderErrors,
    ::testing::Values(
        BadFile{"malformed", "{\"objects\": [\n {\"name\": }]}", "bad.json:2:"},
        BadFile{"no_objects", "{\"things\": []}", "expected an object with a list \"objects\""},
        BadFile{"unknown_component",
                R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                "object 'A': field 'components[0]': unknown component 'Nope'"},
        BadFile{
            "unknown_field",
            R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"sped": 1}}]}]})",
            "object 'A': component 'Linker': field 'sped': no such field"},
        BadFile{
            "wrong_type",
            R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"speed": "fast"}}]}]})",
            "field 'speed': expected a number, got a string"},
        BadFile{
            "dangling",
            R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"target": 42}}]}]})",
            "field 'target': refers to object id 42, which is not in the file"},
        BadFile{
            "record_field",
            R"({"objects": [{"name": "A", "components": [{"type": "Attacker", "fields": {"moves": [{"damage": "x"}]}}]}]})",
            "component 'Attacker': field 'moves[0]': field 'damage': expected a whole number"},
        BadFile{
            "record_unknown_field",
            R"({"objects": [{"name": "A", "components": [{"type": "Attacker", "fields": {"moves": [{"dammage": 1}]}}]}]})",
            "field 'moves[0]': field 'dammage': no such field on test::Move"},
        BadFile{"bad_layer", R"({"objects": [{"name": "A", "layer": "Lava"}]})",
                "object 'A': field 'layer': unknown layer"},
        BadFile{"missing_template", R"({"objects": [{"name": "A", "template": "Ghost"}]})",
                "no template named \"Ghost\""},
        BadFile{
            "wrong_component_ref",
            R"({"objects": [{"id": 1, "name": "B"}, {"name": "A", "components": [{"type": "Linker", "fields": {"recorder": 1}}]}]})",
            "field 'recorder': object 'B' has no component of the referenced type"}),
    [](const auto& info) { return std::string(info.param.name); });

// Worlds of one process share what they parsed, but an edited file is read afresh, and a
// damaged one is an error in every World that reads it.
TEST(Scene, EveryWorldReadsAContentFileAsItIsNow) {
    // The process id keeps test processes running side by side out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("recess_parsed_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "resources");
    auto write = [&](const std::string& text) {
        std::ofstream(dir / "resources" / "Crate.json", std::ios::trunc) << text;
    };
    auto read = [&](World& w) { return w.resources().json("resources/Crate.json"); };
    write(R"({"size": 1})");
    auto first = make_world(dir.string());
    auto second = make_world(dir.string());
    ASSERT_TRUE(read(*first));
    // Compares what json() returned, not the parsed values, so equality means both Worlds hold the
    // same parse.
    EXPECT_EQ(read(*second), read(*first));  // parsed once
    // The new text is as long as the old one, so the file's size alone does not reveal the edit.
    write(R"({"size": 2})");
    auto third = make_world(dir.string());
    ASSERT_TRUE(read(*third));
    EXPECT_EQ((*read(*third))["size"], 2);
    EXPECT_EQ((*read(*first))["size"], 1);  // a World keeps what it read
    write(R"({"size": )");
    // Each edit needs a new World, because one that has read the file goes on using what it read.
    auto fourth = make_world(dir.string());
    LogCapture cap(fourth->log());
    EXPECT_EQ(read(*fourth), nullptr);
    EXPECT_EQ(cap.errors.size(), 1u);
    std::filesystem::remove_all(dir);
}

// A picture put with its maker is made when first looked up, once; one put as pixels
// replaces it.
TEST(Scene, APictureIsMadeWhenFirstAskedFor) {
    auto w = make_world();
    int made = 0;
    // The maker counts its own runs, so the test can tell a lookup that makes the picture from one
    // that finds it made.
    w->resources().put_picture("made/face", [&made] {
        ++made;
        Picture p;
        p.width = p.height = 1;
        p.rgba = {1, 2, 3, 4};
        return p;
    });
    EXPECT_EQ(made, 0);
    const Picture* p = w->resources().picture("made/face");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rgba, (std::vector<unsigned char>{1, 2, 3, 4}));
    EXPECT_EQ(w->resources().picture("made/face"), p);
    EXPECT_EQ(made, 1);
    w->resources().put_picture("made/other", [&made] {
        ++made;
        return Picture{};
    });
    // Replaced before any lookup, so the second maker never runs and the count stays at 1.
    w->resources().put_picture("made/other", Picture{1, 1, {9, 9, 9, 9}});
    EXPECT_EQ(w->resources().picture("made/other")->rgba[0], 9);
    EXPECT_EQ(made, 1);
}

TEST(Scene, ResourceNamesCannotLeaveTheContentFolder) {
    // "a/../../b" goes down one folder and up two, ending above the start. Empty names, empty
    // parts and backslashes are refused as well, while a single inner slash or a space is fine.
    for (const char* bad : {"../etc/passwd", "/etc/passwd", "a/../../b", "", "a//b", "..\\x"})
        EXPECT_FALSE(Resources::safe_name(bad)) << bad;
    for (const char* ok : {"HitEffect", "Icons/Icon1", "LEVEL 1"})
        EXPECT_TRUE(Resources::safe_name(ok)) << ok;
}

}  // namespace
}  // namespace recess::test
