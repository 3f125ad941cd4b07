#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "game/frame/global_game_settings.h"
#include "game/level/level_components.h"
#include "game/level/level_init.h"
#include "tests/frame_step.h"
#include "tests/game/frame/temp_content.h"

namespace recess::test {

// Stand-ins for the shared services, under the type names the start-up looks for.
struct Journal {
    std::vector<std::string> lines;
};

class AudioPlayer : public Behaviour {
    RECESS_BEHAVIOUR(AudioPlayer, Behaviour)
  public:
    static void describe(Schema<AudioPlayer>& s) { s.op("playMusic", &AudioPlayer::playMusic); }
    void playMusic(const std::string& name) {
        world().global<Journal>().lines.push_back("playMusic " + name);
    }
};
class InputManager : public Behaviour {
    RECESS_BEHAVIOUR(InputManager, Behaviour)
  public:
    static void describe(Schema<InputManager>&) {}
};
class UIManager : public Behaviour {
    RECESS_BEHAVIOUR(UIManager, Behaviour)
  public:
    static void describe(Schema<UIManager>& s) { s.op("ShowMenu", &UIManager::ShowMenu); }
    // Like the real one, waking hides every screen: a menu asked for earlier would be lost.
    void awake() override { world().global<Journal>().lines.push_back("UI awake"); }
    void ShowMenu(const std::string& name) {
        world().global<Journal>().lines.push_back("ShowMenu " + name);
    }
};
class CameraFollow : public Behaviour {
    RECESS_BEHAVIOUR(CameraFollow, Behaviour)
  public:
    static void describe(Schema<CameraFollow>&) {}
};

RECESS_DEFINE_BEHAVIOUR(AudioPlayer)
RECESS_DEFINE_BEHAVIOUR(InputManager)
RECESS_DEFINE_BEHAVIOUR(UIManager)
RECESS_DEFINE_BEHAVIOUR(CameraFollow)

namespace {

using nlohmann::json;

const char* kServices[] = {"AudioPlayer", "InputManager", "UIManager", "CameraFollow"};
const char* kTemplates[] = {"AudioPlayer", "InputManager", "UI", "GameCamera"};

void register_startup_types() {
    register_type<LevelInit>();
    register_type<AudioPlayer>();
    register_type<InputManager>();
    register_type<UIManager>();
    register_type<CameraFollow>();
    register_type<PlayerSpawnPoint>();
}

// Templates named after the services; each root is called "<template> (spawned)".
void write_service_templates(const TempContent& c) {
    for (int i = 0; i < 4; ++i) {
        json doc = {{"objects",
                     {{{"id", 1},
                       {"name", std::string(kTemplates[i]) + " (spawned)"},
                       {"components", {{{"type", kServices[i]}}}}}}}};
        c.write(std::string("resources/") + kTemplates[i] + ".json", doc.dump());
    }
}

struct StartupCase {
    const char* label;
    json fields;                       // LevelInit fields of the scene
    std::vector<std::string> present;  // services already in the scene, after the start-up object
    bool present_enabled;
    const char* settings;  // GameSettings.json, or null for none
    std::vector<std::string> spawned;
    std::vector<std::string> journal;  // after 2.5 s of frames
    float time_scale;
    int frame_rate = 60;
};

class Startup : public ::testing::TestWithParam<StartupCase> {};

TEST_P(Startup, SpawnsWhatTheSceneAsksForAndLacks) {
    const StartupCase& c = GetParam();
    register_startup_types();
    TempContent content;
    write_service_templates(content);
    if (c.settings) content.write("resources/GameSettings.json", c.settings);

    // The start-up object comes first, so services placed after it are not awake yet when it runs.
    json objects = json::array();
    objects.push_back({{"id", 1},
                       {"name", "Level"},
                       {"components", {{{"type", "LevelInit"}, {"fields", c.fields}}}}});
    int id = 10;
    for (auto& s : c.present)
        objects.push_back({{"id", id++},
                           {"name", "present " + s},
                           {"components", {{{"type", s}, {"enabled", c.present_enabled}}}}});
    content.write("scenes/level.json", json{{"objects", objects}}.dump());

    World w(WorldOptions{.content_dir = content.dir(), .log_to_stderr = false});
    LogCapture cap(w.log());
    ASSERT_TRUE(w.load_scene_now("level"));
    auto& journal = w.global<Journal>().lines;

    for (int i = 0; i < 4; ++i) {
        bool expected =
            std::find(c.spawned.begin(), c.spawned.end(), kTemplates[i]) != c.spawned.end();
        EXPECT_EQ(w.find(std::string(kTemplates[i]) + " (spawned)") != nullptr, expected)
            << kTemplates[i];
    }
    auto* init = w.find("Level")->get<LevelInit>();
    EXPECT_EQ(static_cast<bool>(init->audioplayer),
              std::find(c.spawned.begin(), c.spawned.end(), "AudioPlayer") != c.spawned.end());
    EXPECT_FLOAT_EQ(w.time_scale(), c.time_scale);
    EXPECT_EQ(w.clock().target_frame_rate, c.frame_rate);

    // The music waits one second of game time.
    for (int i = 0; i < 55; ++i) w.frame(kDt);
    for (auto& line : journal) EXPECT_EQ(line.find("playMusic"), std::string::npos) << line;
    for (int i = 0; i < 95; ++i) w.frame(kDt);
    EXPECT_EQ(journal, c.journal);
    EXPECT_TRUE(cap.errors.empty()) << cap.errors[0];
}

const char* kHalfSpeed =
    R"({"asset": "GameSettings", "fields": {"timeScale": 0.5, "framerate": 30}})";
const char* kFrozen = R"({"asset": "GameSettings", "fields": {"timeScale": 0}})";

INSTANTIATE_TEST_SUITE_P(
    LevelInit, Startup,
    ::testing::Values(
        StartupCase{"NoFlagsSpawnNothing", json::object(), {}, true, nullptr, {}, {}, 1},
        StartupCase{"AllFlagsInAnEmptyScene",
                    {{"createAudioPlayer", true},
                     {"createInputManager", true},
                     {"createUI", true},
                     {"createGameCamera", true},
                     {"showMenuAtStart1", "FarstScren"}},
                    {},
                    true,
                    nullptr,
                    {"AudioPlayer", "InputManager", "UI", "GameCamera"},
                    {"UI awake", "ShowMenu FarstScren", "playMusic Music"},
                    1},
        // Placed in the scene after the start-up: found although not awake yet.
        StartupCase{"PresentServicesAreNotDuplicated",
                    {{"createAudioPlayer", true},
                     {"createInputManager", true},
                     {"createUI", true},
                     {"createGameCamera", true},
                     {"showMenuAtStart1", "HUD"}},
                    {"AudioPlayer", "InputManager", "UIManager", "CameraFollow"},
                    true,
                    nullptr,
                    {},
                    // The menu waits for the UI manager to wake; the music is scheduled but nobody
                    // was spawned to play it.
                    {"UI awake", "ShowMenu HUD"},
                    1},
        StartupCase{"SwitchedOffServicesDoNotCount",
                    {{"createAudioPlayer", true}, {"createUI", true}},
                    {"AudioPlayer", "UIManager"},
                    false,
                    nullptr,
                    {"AudioPlayer", "UI"},
                    {"UI awake", "playMusic Music"},
                    1},
        StartupCase{"NoAudioPlayerFlagMeansNoMusic",
                    {{"playMusic", true}, {"createUI", true}, {"LevelMusic", "Theme"}},
                    {},
                    true,
                    nullptr,
                    {"UI"},
                    {"UI awake"},
                    1},
        StartupCase{"PlayMusicOffSpawnsThePlayerOnly",
                    {{"playMusic", false}, {"createAudioPlayer", true}},
                    {},
                    true,
                    nullptr,
                    {"AudioPlayer"},
                    {},
                    1},
        StartupCase{"MenuWithoutUiManagerShowsNothing",
                    {{"showMenuAtStart1", "FarstScren"},
                     {"createAudioPlayer", true},
                     {"LevelMusic", "Theme"}},
                    {},
                    true,
                    nullptr,
                    {"AudioPlayer"},
                    {"playMusic Theme"},
                    1},
        StartupCase{"SettingsApplied",
                    {{"createAudioPlayer", true}},
                    {},
                    true,
                    kHalfSpeed,
                    {"AudioPlayer"},
                    {"playMusic Music"},
                    0.5f,
                    30},
        StartupCase{"FrozenTimeNeverStartsTheMusic",
                    {{"createAudioPlayer", true}},
                    {},
                    true,
                    kFrozen,
                    {"AudioPlayer"},
                    {},
                    0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(LevelInit, MissingTemplatesAreReportedAndTheRestOfTheStartUpRuns) {
    register_startup_types();
    TempContent content;
    content.write("scenes/level.json",
                  json{{"objects",
                        {{{"id", 1},
                          {"name", "Level"},
                          {"components",
                           {{{"type", "LevelInit"},
                             {"fields",
                              {{"createAudioPlayer", true},
                               {"createInputManager", true},
                               {"createUI", true},
                               {"createGameCamera", true}}}}}}},
                         {{"id", 2}, {"name", "ui"}, {"components", {{{"type", "UIManager"}}}}}}}}
                      .dump());
    World w(WorldOptions{.content_dir = content.dir(), .log_to_stderr = false});
    LogCapture cap(w.log());
    ASSERT_TRUE(w.load_scene_now("level"));
    EXPECT_EQ(cap.errors.size(), 3u);  // the UI manager is present, so "UI" is not asked for
    auto* init = w.find("Level")->get<LevelInit>();
    EXPECT_FALSE(init->audioplayer);
    init->showMenuAtStart1 = "Pause";
    init->ShowMenuAtStart();  // still reaches the scene's UI manager
    EXPECT_EQ(w.global<Journal>().lines, (std::vector<std::string>{"UI awake", "ShowMenu Pause"}));
}

TEST(LevelInit, ChangerAfterStartUpOpensNothingNow) {
    register_startup_types();
    TempContent content;
    write_service_templates(content);
    content.write(
        "scenes/level.json",
        json{{"objects",
              {{{"id", 1},
                {"name", "Level"},
                {"components", {{{"type", "LevelInit"}, {"fields", {{"createUI", true}}}}}}}}}}
            .dump());
    World w(WorldOptions{.content_dir = content.dir(), .log_to_stderr = false});
    ASSERT_TRUE(w.load_scene_now("level"));
    auto* init = w.find("Level")->get<LevelInit>();
    init->changer();
    init->Off();
    for (int i = 0; i < 90; ++i) w.frame(kDt);
    EXPECT_EQ(init->showMenuAtStart1, "FarstScren");
    EXPECT_FALSE(init->createAudioPlayer);
    EXPECT_EQ(w.global<Journal>().lines, std::vector<std::string>{"UI awake"});  // no menu
}

TEST(PlayerSpawnPoint, ChosenCharacterThenDefaultThenALogLine) {
    register_startup_types();
    TempContent content;
    for (const char* name : {"Hero", "Default"})
        content.write(std::string("resources/") + name + ".json",
                      json{{"objects",
                            {{{"id", 1},
                              {"name", name},
                              {"tag", "Player"},
                              {"rotation", {{"euler", {0, 90, 0}}}}}}}}
                          .dump());
    content.write(
        "scenes/level.json",
        json{{"objects",
              {{{"id", 1},
                {"name", "Spawn"},
                {"position", {3, 0, 1}},
                {"components",
                 {{{"type", "PlayerSpawnPoint"},
                   {"fields", {{"defaultPlayerTemplate", "Default"}}}}}}},
               {{"id", 2}, {"name", "Bare"}, {"components", {{{"type", "PlayerSpawnPoint"}}}}}}}}
            .dump());
    World w(WorldOptions{.content_dir = content.dir(), .log_to_stderr = false});
    {
        LogCapture cap(w.log());
        ASSERT_TRUE(w.load_scene_now("level"));
        Entity* p = w.find("Default");
        ASSERT_TRUE(p);
        EXPECT_TRUE(approx_equal(p->position(), {3, 0, 1}));
        EXPECT_NEAR(p->rotation().to_euler().y, 90, 1e-3);  // the template's own rotation
        ASSERT_EQ(cap.errors.size(), 1u);                   // the bare spawn point
        EXPECT_NE(cap.errors[0].find("'Bare'"), std::string::npos) << cap.errors[0];
    }
    w.global<GlobalGameSettings>().Player1Template = TemplateRef{"Hero", {}};
    ASSERT_TRUE(w.load_scene_now("level"));
    EXPECT_EQ(w.find_all_with_tag("Player").size(), 2u);  // the bare point spawns the choice too
    EXPECT_FALSE(w.find("Default"));
}

TEST(Level, OpensTheFirstLevelOnce) {
    register_type<Level>();
    TempContent content;
    content.write(
        "scenes/boot.json",
        json{{"objects", {{{"id", 1}, {"name", "Boot"}, {"components", {{{"type", "Level"}}}}}}}}
            .dump());
    content.write("scenes/LEVEL 1.json", json{{"objects", json::array()}}.dump());
    World w(WorldOptions{.content_dir = content.dir(), .log_to_stderr = false});
    ASSERT_TRUE(w.load_scene_now("boot"));
    EXPECT_EQ(w.pending_scene(), "LEVEL 1");
    w.frame(kDt);
    EXPECT_EQ(w.scene_name(), "LEVEL 1");
}

}  // namespace
}  // namespace recess::test
