// `recess --check` over a copy of the shipped content with one name broken per case.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace recess {
namespace {

namespace fs = std::filesystem;

std::string run_check(const fs::path& dir, int& code) {
    std::string cmd = std::string("'") + RECESS_BIN + "' --check '" + dir.string() + "' 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 512> buf;
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    int status = pclose(p);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// The first `from` in the file becomes `to`; false when it is not there.
bool replace_in(const fs::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    std::ofstream(file) << text;
    return true;
}

struct BrokenName {
    const char* name;
    std::function<bool(const fs::path&)> damage;  // false when the content no longer fits
    const char* expected;                         // a piece of the one line
};

class CheckNames : public ::testing::TestWithParam<BrokenName> {};

TEST_P(CheckNames, OneLineNamingFileAndField) {
    const BrokenName& c = GetParam();
    fs::path dir = fs::temp_directory_path() / ("recess_check_" + std::string(c.name));
    fs::remove_all(dir);
    fs::copy(RECESS_CONTENT_DIR, dir, fs::copy_options::recursive);
    ASSERT_TRUE(c.damage(dir)) << "the shipped content changed; update the case";
    int code = 0;
    std::string out = run_check(dir, code);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    EXPECT_LE(std::count(out.begin(), out.end(), '\n'), 4) << out;  // the fault, not a flood
    fs::remove_all(dir);
}

fs::path res(const fs::path& d, const char* f) {
    return d / "resources" / f;
}

INSTANTIATE_TEST_SUITE_P(
    App, CheckNames,
    ::testing::Values(
        BrokenName{"sound_deleted",
                   [](const fs::path& d) { return fs::remove(d / "sounds" / "Whoosh1.wav"); },
                   "AudioPlayer.json: object 'AudioPlayer': component 'AudioPlayer': field "
                   "'AudioList.clip': no sound named \"Whoosh1\""},
        BrokenName{"sound_is_text",
                   [](const fs::path& d) {
                       std::ofstream(d / "sounds" / "Drop1.wav") << "not a sound\n";
                       return true;
                   },
                   "sounds/Drop1.wav: is not a WAV file"},
        BrokenName{"sound_at_one_hertz",
                   [](const fs::path& d) {
                       // The header's rate field: a clip no conversion could hold in memory.
                       std::fstream f(d / "sounds" / "Drop1.wav",
                                      std::ios::in | std::ios::out | std::ios::binary);
                       f.seekp(24);
                       f.write("\x01\x00\x00\x00", 4);
                       return bool(f);
                   },
                   "sounds/Drop1.wav: plays at 1 Hz (a sound plays at 4000 to 192000 Hz)"},
        BrokenName{"clip_spawns_a_missing_template",
                   [](const fs::path& d) { return fs::remove(res(d, "Projectile.json")); },
                   "(clip 'Throw'): event 'SpawnProjectile' at 0.25 s arg: no template named "
                   "\"Projectile\""},
        BrokenName{"clip_event_operation",
                   [](const fs::path& d) {
                       return replace_in(res(d, "clips/fighter.json"), "\"Ready\"", "\"Redy\"");
                   },
                   "no component has an operation \"Redy\""},
        BrokenName{"screen_name",
                   [](const fs::path& d) {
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
                       return replace_in(res(d, "Crate.json"), "\"layer\": \"", "\"layer\": \"X");
                   },
                   "Crate.json: object 'Crate': field 'layer': unknown layer"},
        BrokenName{"template_in_an_asset",
                   [](const fs::path& d) {
                       return replace_in(res(d, "LevelWaves.json"), "\"EnemyKicker\"",
                                         "\"EnemyKiker\"");
                   },
                   "LevelWaves.json: asset 'LevelWaves': field 'kinds.enemy': no template named "
                   "\"EnemyKiker\""},
        BrokenName{"sound_effect_name",
                   [](const fs::path& d) {
                       return replace_in(res(d, "Crate.json"), "\"hitSFX\": \"", "\"hitSFX\": \"X");
                   },
                   "component 'BreakableObject': field 'hitSFX': no sound effect named \"X"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Check, ShippedContentHasNoProblems) {
    int code = 0;
    std::string out = run_check(RECESS_CONTENT_DIR, code);
    EXPECT_EQ(code, 0) << out;
}

}  // namespace
}  // namespace recess
