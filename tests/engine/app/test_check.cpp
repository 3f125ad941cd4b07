// `recess --check` over a copy of the shipped content with one name broken per case.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/scratch_path.h"

namespace recess {
namespace {

namespace fs = std::filesystem;

// Returns the merged output and hands the exit code back through code, which is written after the
// pipe has been read to its end and closed.
std::string run_check(const fs::path& dir, int& code) {
    std::string cmd = std::string("'") + RECESS_BIN + "' --check '" + dir.string() + "' 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 512> buf;
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    // The wait status from pclose is not yet the exit code. A shell that did not exit normally
    // gives -1, which matches neither the 0 nor the 1 that the tests expect.
    int status = pclose(p);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// The first `from` in the file becomes `to`; false when it is not there.
bool replace_in(const fs::path& file, const std::string& from, const std::string& to) {
    // The whole file is in memory before the same path is opened for writing below, which empties
    // it.
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto at = text.find(from);
    if (at == std::string::npos) return false;
    // Later uses of the same text stay as they were, so a case breaks a name in one place while
    // the rest of the content still uses the right one.
    text.replace(at, from.size(), to);
    std::ofstream(file) << text;
    return true;
}

// name serves twice, as the test's name and as the end of its scratch folder's name. It has to be
// unique and, as GoogleTest demands, made of letters, digits and underscores.
struct BrokenName {
    const char* name;
    std::function<bool(const fs::path&)> damage;  // false when the content no longer fits
    const char* expected;                         // a piece of the one line
};

// Has no state of its own; it ties the table of BrokenName values to the one test body below.
class CheckNames : public ::testing::TestWithParam<BrokenName> {};

// Every case takes the same path: copy the shipped content, break one thing, run the check, then
// look for the line that names the fault. A new case therefore needs just a damage function and
// the expected text.
TEST_P(CheckNames, OneLineNamingFileAndField) {
    const BrokenName& c = GetParam();
    fs::path dir = test::scratch_path("recess_check_" + std::string(c.name));
    // The copy below reports an error for a file that already exists, so what an interrupted run
    // left behind has to go first.
    fs::remove_all(dir);
    // The damage is done to a copy, so the shipped content stays whole and the cases do not depend
    // on one another.
    fs::copy(RECESS_CONTENT_DIR, dir, fs::copy_options::recursive);
    // A case whose text is no longer in the content would test nothing. Stopping here tells that
    // apart from a check that missed a fault.
    ASSERT_TRUE(c.damage(dir)) << "the shipped content changed; update the case";
    int code = 0;
    std::string out = run_check(dir, code);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    // One broken name may lead to a few lines, since other content can refer to it, but not to one
    // for each use. The limit of 4 covers the whole output.
    EXPECT_LE(std::count(out.begin(), out.end(), '\n'), 4) << out;  // the fault, not a flood
    fs::remove_all(dir);
}

// Shortens the cases below; f may contain a folder, as in "clips/fighter.json".
fs::path res(const fs::path& d, const char* f) {
    return d / "resources" / f;
}

// The searched texts include the JSON quotes and often the field name, so that a replacement hits
// the intended value and not part of a longer one. The expected pieces name the file, the object
// or the field where these matter for finding the fault.
INSTANTIATE_TEST_SUITE_P(
    App, CheckNames,
    ::testing::Values(
        BrokenName{"sound_deleted",
                   [](const fs::path& d) { return fs::remove(d / "sounds" / "Whoosh1.ogg"); },
                   "AudioPlayer.json: object 'AudioPlayer': component 'AudioPlayer': field "
                   "'AudioList.clip': no sound named \"Whoosh1\""},
        BrokenName{"sound_is_text",
                   [](const fs::path& d) {
                       // The file keeps its name and its .ogg ending, so references to the sound
                       // still resolve and the fault lies in its contents alone.
                       std::ofstream(d / "sounds" / "Drop1.ogg") << "not a sound\n";
                       return true;
                   },
                   "sounds/Drop1.ogg: is not a sound file (neither Ogg Vorbis nor WAV)"},
        BrokenName{"sound_damaged",
                   [](const fs::path& d) {
                       // in together with out opens the existing file without emptying it. The
                       // write then replaces four bytes and leaves the length alone, so the file
                       // still looks like Ogg but the page's checksum no longer fits.
                       std::fstream f(d / "sounds" / "Drop1.ogg",
                                      std::ios::in | std::ios::out | std::ios::binary);
                       // Byte 1000 falls in the second page of this sound, which is why the
                       // message speaks of page 2. Another file in its place could move that
                       // boundary.
                       f.seekp(1000);
                       f.write("\x01\x02\x03\x04", 4);
                       // False if the file could not be opened, positioned or written, which fails
                       // the case as content that no longer fits.
                       return bool(f);
                   },
                   "sounds/Drop1.ogg: page 2 is damaged (its checksum is wrong)"},
        BrokenName{"sound_at_one_hertz",
                   [](const fs::path& d) {
                       // A WAV in its place whose header gives a rate no sound plays at.
                       fs::remove(d / "sounds" / "Drop1.ogg");
                       // An array rather than a pointer, because the text contains zero bytes: a
                       // length found by looking for the first zero would stop early. sizeof
                       // counts them all, and the 1 taken off is the zero the compiler adds at the
                       // end.
                       const char header[] =
                           "RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x01\0\0\0"
                           "\x02\0\0\0\x02\0\x10\0data\x04\0\0\0\0\0\0\0";
                       std::ofstream(d / "sounds" / "Drop1.wav", std::ios::binary)
                           .write(header, sizeof header - 1);
                       return fs::exists(d / "sounds" / "Drop1.wav");
                   },
                   "sounds/Drop1.wav: plays at 1 Hz (a sound plays at 4000 to 192000 Hz)"},
        BrokenName{"clip_spawns_a_missing_template",
                   [](const fs::path& d) { return fs::remove(res(d, "Projectile.json")); },
                   "(clip 'Throw'): event 'SpawnProjectile' at 0.25 s arg: no template named "
                   "\"Projectile\""},
        BrokenName{"clip_event_operation",
                   [](const fs::path& d) {
                       // The name is an operation called by a clip event. The replacement is still
                       // a correct string, so only looking it up among the components' operations
                       // shows the fault.
                       return replace_in(res(d, "clips/fighter.json"), "\"Ready\"", "\"Redy\"");
                   },
                   "no component has an operation \"Redy\""},
        BrokenName{"screen_name",
                   [](const fs::path& d) {
                       // The button refers to a screen by name inside a list of click actions, so
                       // the expected text gives the index, on_click[0], as well as the field.
                       return replace_in(res(d, "UI.json"), "\"string_value\": \"Levels\"",
                                         "\"string_value\": \"Levls\"");
                   },
                   "component 'UiPushButton': field 'on_click[0]': field 'string_value': no "
                   "screen named \"Levls\""},
        BrokenName{"controller_trigger",
                   [](const fs::path& d) {
                       return replace_in(res(d, "Player.json"), "\"animTrigger\": \"Punch1\"",
                                         "\"animTrigger\": \"Punch9\"");
                   },
                   "component 'PlayerCombat': field 'PunchCombo.animTrigger': no parameter named "
                   "\"Punch9\""},
        BrokenName{"input_action",
                   [](const fs::path& d) {
                       return replace_in(res(d, "InputManager.json"), "\"Action\": \"Kick\"",
                                         "\"Action\": \"Kik\"");
                   },
                   "field 'keyBoardControls.Action': no action named \"Kik\""},
        BrokenName{"tag",
                   [](const fs::path& d) {
                       return replace_in(res(d, "GameCamera.json"), "\"tag\": \"MainView\"",
                                         "\"tag\": \"MainVeiw\"");
                   },
                   "GameCamera.json: object 'GameCamera/Main Camera': field 'tag': no tag named "
                   "\"MainVeiw\""},
        BrokenName{"layer",
                   [](const fs::path& d) {
                       // The pattern ends inside the value, so an X lands in front of whatever
                       // layer the crate has. The case does not depend on that layer's name, and
                       // the expected text leaves it out too.
                       return replace_in(res(d, "Crate.json"), "\"layer\": \"", "\"layer\": \"X");
                   },
                   "Crate.json: object 'Crate': field 'layer': unknown layer"},
        BrokenName{"template_in_an_asset",
                   [](const fs::path& d) {
                       // The name sits in an asset and not in a scene object, so the message says
                       // asset 'LevelWaves' where others name an object and a component.
                       return replace_in(res(d, "LevelWaves.json"), "\"EnemyKicker\"",
                                         "\"EnemyKiker\"");
                   },
                   "LevelWaves.json: asset 'LevelWaves': field 'kinds.enemy': no template named "
                   "\"EnemyKiker\""},
        BrokenName{"empty_folder",
                   [](const fs::path& d) {
                       // The folder is removed and made anew. create_directories returns true only
                       // if it created something, so the result also confirms that the old one was
                       // gone.
                       fs::remove_all(d);
                       return fs::create_directories(d);
                   },
                   "/scenes/boot.json: the boot scene 'boot' is missing; the game starts there"},
        BrokenName{"boot_scene_missing",
                   [](const fs::path& d) { return fs::remove(d / "scenes" / "boot.json"); },
                   "the boot scene 'boot' is missing"},
        BrokenName{"scene_of_an_empty_object",
                   [](const fs::path& d) {
                       // Valid JSON of the right outer type but without the list. It must be
                       // refused, not taken for a scene with nothing in it; the next case does the
                       // same with a list as the outer type.
                       std::ofstream(d / "scenes" / "PRACTICE.json") << "{}";
                       return true;
                   },
                   "scenes/PRACTICE.json: expected an object with a list \"objects\""},
        BrokenName{"scene_of_an_empty_list",
                   [](const fs::path& d) {
                       std::ofstream(d / "scenes" / "PRACTICE.json") << "[]";
                       return true;
                   },
                   "scenes/PRACTICE.json: expected an object with a list \"objects\""},
        BrokenName{"level_list_names_a_missing_scene",
                   [](const fs::path& d) {
                       // The level list is data inside a component, so a wrong scene name there
                       // would otherwise show up when a player picks that level.
                       return replace_in(res(d, "UI.json"), "\"sceneToLoad\": \"PRACTICE\"",
                                         "\"sceneToLoad\": \"PRACTISE\"");
                   },
                   "component 'UILevelSelection': field 'levelData.sceneToLoad': no scene named "
                   "\"PRACTISE\""},
        BrokenName{"level_list_names_a_missing_picture",
                   [](const fs::path& d) {
                       return replace_in(res(d, "UI.json"), "\"levelSprite\": \"Levels/Practice\"",
                                         "\"levelSprite\": \"Levels/Practise\"");
                   },
                   "component 'UILevelSelection': field 'levelData.levelSprite': no resource "
                   "named \"Levels/Practise\""},
        BrokenName{"templates_that_multiply",
                   [](const fs::path& d) {
                       // Five templates, each using the next ten times: 10^4 sparks a spawn.
                       std::ofstream(res(d, "Boom5.json")) << R"({"objects": [{"name": "Spark"}]})";
                       // Boom4 uses Boom5 ten times, Boom3 uses Boom4 ten times, and so on up to
                       // Boom1: 10 * 10 * 10 * 10 = 10000 sparks from five small files. That
                       // passes the limit of 5000, so the check has to stop counting instead of
                       // building them all.
                       for (int n = 1; n <= 4; ++n) {
                           std::string uses;
                           // The comma goes before every entry but the first, which keeps the list
                           // valid JSON.
                           for (int i = 0; i < 10; ++i)
                               uses += std::string(i ? ", " : "") + "{\"template\": \"Boom" +
                                       std::to_string(n + 1) + "\"}";
                           std::ofstream(res(d, ("Boom" + std::to_string(n) + ".json").c_str()))
                               << "{\"objects\": [" << uses << "]}";
                       }
                       return true;
                   },
                   "Boom1.json: more than 5000 objects through templates Boom2 > Boom3 > Boom4 > "
                   "Boom5; the rest are not made"},
        BrokenName{"nul_in_a_name",
                   [](const fs::path& d) {
                       std::ofstream(d / "scenes" / "nul.json")
                           << R"({"objects": [{"name": "A\u0000B", "layer": "Lava"}]})";
                       return true;
                   },
                   "scenes/nul.json: object 'A\\x00B': field 'layer': unknown layer \"Lava\""},
        BrokenName{
            "unnamed_object_by_its_id",
            [](const fs::path& d) {
                // The object has no name, so the message has to fall back on its id, 7; the text
                // "big" where a size belongs is the fault that brings the message out.
                std::ofstream(d / "scenes" / "anon.json")
                    << R"({"objects": [{"id": 7, "components": [{"type": "BoxCollider", "fields": {"size": "big"}}]}]})";
                return true;
            },
            "scenes/anon.json: object with id 7: component 'BoxCollider': field 'size'"},
        BrokenName{"absurd_time_scale",
                   [](const fs::path& d) {
                       // A number that can be read without trouble but lies far outside the
                       // accepted 0 to 100, so it is refused by range and not by type.
                       return replace_in(res(d, "GameSettings.json"), "\"timeScale\": 1.0",
                                         "\"timeScale\": 1.2e29");
                   },
                   "GameSettings.json: asset 'GameSettings': field 'timeScale': 1.2e+29 is outside "
                   "0 to 100"},
        // The texts: each screen names a key every table holds, in glyphs the fonts have.
        BrokenName{"literal_text_in_a_screen",
                   [](const fs::path& d) {
                       // The field key becomes text, so the label carries its words directly. The
                       // fault is not the words themselves but that no language table can replace
                       // them.
                       return replace_in(res(d, "UI.json"), "{\"key\": \"play\",",
                                         "{\"text\": \"PLAY\",");
                   },
                   "object 'UI/FarstScren/Play Button/Play Button Label': component 'UiLabel': "
                   "field 'text': \"PLAY\" is written into the screen; name its key"},
        BrokenName{"text_missing_in_a_language",
                   [](const fs::path& d) {
                       // Renaming the key takes the text away from Spanish alone. The message must
                       // name both the label that asks for it and the table that lacks it.
                       return replace_in(d / "strings" / "es.json",
                                         "\"paused\": ", "\"pausedx\": ");
                   },
                   "component 'UiLabel': field 'key': no text \"paused\" in es.json"},
        BrokenName{"text_no_screen_uses",
                   [](const fs::path& d) {
                       // The entry goes in at the front with its own comma, so the table stays
                       // valid JSON and the one thing wrong is that nothing uses the key.
                       return replace_in(d / "strings" / "en.json", "\"texts\": {",
                                         "\"texts\": {\"left_over\": \"LEFT OVER\",");
                   },
                   "en.json: key 'left_over': no screen or code uses it"},
        BrokenName{"text_the_code_asks_for",
                   [](const fs::path& d) {
                       // Removes the whole entry with its comma, which keeps the table valid. No
                       // screen names this key; the code asks for it, so the check has to know the
                       // code's keys as well as those in the screens.
                       return replace_in(d / "strings" / "es.json",
                                         "\"numbers_on\": \"N\u00daMEROS: S\u00cd\",", "");
                   },
                   "es.json: key 'numbers_on': no text, and the game's code asks for it"},
        BrokenName{"glyph_missing_from_the_font",
                   [](const fs::path& d) {
                       // The added character is valid text that the font has no shape for. The
                       // translation is complete otherwise, so looking for missing keys would not
                       // find this.
                       return replace_in(d / "strings" / "es.json", "\"EN PAUSA\"",
                                         "\"EN PAUSA \u6f22\"");
                   },
                   "es.json: key 'paused': the font has no glyph for U+6F22"},
        BrokenName{"placeholder_lost_in_translation",
                   [](const fs::path& d) {
                       // English is the measure: its text has {n}, the Spanish one now has none,
                       // and the level number would vanish from the label.
                       return replace_in(d / "strings" / "es.json", "\"Nivel {n}\"", "\"Nivel\"");
                   },
                   "es.json: key 'level_n': placeholders (none) where English has {n}"},
        BrokenName{"sound_effect_name",
                   [](const fs::path& d) {
                       // As with the crate's layer, an X goes in front of a value not spelled out
                       // here; the expected text stops right after the X for the same reason.
                       return replace_in(res(d, "Crate.json"), "\"hitSFX\": \"", "\"hitSFX\": \"X");
                   },
                   "component 'BreakableObject': field 'hitSFX': no sound effect named \"X"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the cases above: unchanged content passes with 0, so the exit code 1 there
// comes from the damage and not from something already wrong in the content.
TEST(Check, ShippedContentHasNoProblems) {
    int code = 0;
    std::string out = run_check(RECESS_CONTENT_DIR, code);
    EXPECT_EQ(code, 0) << out;
}

// What the check refuses, the game refuses too: a boot scene that is no list of objects stops
// the run with exit 1, as the check does.
TEST(Check, TheGameRefusesABootSceneTheCheckRefuses) {
    fs::path dir = test::scratch_path("recess_check_boot_game");
    fs::remove_all(dir);
    fs::copy(RECESS_CONTENT_DIR, dir, fs::copy_options::recursive);
    // Both texts parse as JSON, one an object without the list and one a bare list. Each
    // overwrites the boot scene of the same copy, since nothing else in it has changed.
    for (const char* text : {"{}", "[]"}) {
        SCOPED_TRACE(text);
        std::ofstream(dir / "scenes" / "boot.json") << text;
        int code = 0;
        std::string out = run_check(dir, code);
        EXPECT_EQ(code, 1) << out;
        // The same folder is now given to the game itself. Two frames, no window and a store in
        // memory keep it short and leave no progress behind should it start after all.
        std::string cmd = std::string("'") + RECESS_BIN +
                          "' --headless --frames 2 --store :memory: --content '" + dir.string() +
                          "' 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_TRUE(p);
        std::array<char, 512> buf;
        // out still holds the check's report, which can contain the very line searched for below.
        // Without clearing it, the game could pass on the check's words.
        out.clear();
        while (fgets(buf.data(), buf.size(), p)) out += buf.data();
        int status = pclose(p);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << out;
        // The same reason as the check gives for a scene without its list, so a content author
        // meets one wording in both places.
        EXPECT_NE(out.find("boot.json: expected an object with a list \"objects\""),
                  std::string::npos)
            << out;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace recess
