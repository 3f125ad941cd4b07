/*
 * Writes small scenes, templates and settings as JSON into temporary content, loads them in a real
 * world and checks what the level components do. The start-up table drives one flow: helpers build
 * service objects, the scene loads with its start-up object first, and the results are read
 * straight after the load and again after a run of frames. Further tests cover absent templates,
 * calls made after the start-up, player spawning and the jump to the first level. Component types
 * must be registered and content written before a scene is loaded, since the scenes name both by
 * string.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "game/camera/camera_follow.h"
#include "game/frame/audio_player.h"
#include "game/frame/global_game_settings.h"
#include "game/input/input_manager.h"
#include "game/level/level_components.h"
#include "game/level/level_init.h"
#include "game/screens/ui_manager.h"
#include "tests/frame_step.h"
#include "tests/game/frame/temp_content.h"

namespace recess::test {

namespace {

using nlohmann::json;

// The shared services the start-up spawns, by template, and the type each template carries.
const char* kServices[] = {"AudioPlayer", "InputManager", "UIManager", "CameraFollow"};
// Read with the same index as kServices, so the order of both arrays must agree: entry 2 pairs the
// template "UI" with the type "UIManager".
const char* kTemplates[] = {"AudioPlayer", "InputManager", "UI", "GameCamera"};
// The order here is also the order in which shown_screens reports them. The count of three is
// repeated in the loop of service_object, so a fourth name needs that loop changed too.
const char* kScreens[] = {"FarstScren", "HUD", "Pause"};

// Each test that uses these types calls this before it loads a scene. Level is not among them; the
// test that needs it registers it itself.
void register_startup_types() {
    register_type<LevelInit>();
    register_type<AudioSource>();
    register_type<AudioPlayer>();
    register_type<InputManager>();
    register_type<UIManager>();
    register_type<CameraFollow>();
    register_type<PlayerSpawnPoint>();
}

// An object carrying the real service `type`, ids from `id` up. A UI manager lists three
// screens, its children, all shown as written: waking hides them, so a screen still up after
// the start-up was asked for after the manager woke. An audio player knows two tunes.
json service_object(const std::string& type, int id, const std::string& name, bool enabled) {
    // Types without a branch below keep this empty object, so an input manager or a camera gets
    // its own defaults.
    json fields = json::object();
    json children = json::array();
    // The tune names differ from the clip names by case: a level asks for "Music" or "Theme",
    // while the expectations list the clips "music" and "theme".
    if (type == "AudioPlayer")
        fields["AudioList"] = {{{"name", "Music"}, {"clip", {"music"}}},
                               {{"name", "Theme"}, {"clip", {"theme"}}}};
    if (type == "UIManager") {
        fields["UIMenus"] = json::array();
        // Screen i gets id + 1 + i both as a child and as the manager's reference, which is what
        // ties the two together. A manager with id 30 owns 31 to 33, so callers must leave those
        // ids free.
        for (int i = 0; i < 3; ++i) {
            fields["UIMenus"].push_back({{"UI_Name", kScreens[i]}, {"UI_Gameobject", id + 1 + i}});
            children.push_back({{"id", id + 1 + i}, {"name", name + " " + kScreens[i]}});
        }
    }
    // In this JSON library a brace list of pairs that start with a string becomes an object, and
    // other lists become arrays. The extra braces around the component keep "components" an array
    // of one object. The enabled flag is put on the component, not on the object that carries it.
    return {{"id", id},
            {"name", name},
            {"components", {{{"type", type}, {"enabled", enabled}, {"fields", fields}}}},
            {"children", children}};
}

// Templates named after the services; each root is called "<template> (spawned)".
void write_service_templates(const TempContent& c) {
    // Ids start from 1 again in each template file, as they do in the scenes, so templates and
    // scene use the same numbers.
    for (int i = 0; i < 4; ++i) {
        json doc = {
            {"objects",
             {service_object(kServices[i], 1, std::string(kTemplates[i]) + " (spawned)", true)}}};
        c.write(std::string("resources/") + kTemplates[i] + ".json", doc.dump());
    }
}

// The screens up on the UI managers that are switched on, by name.
std::vector<std::string> shown_screens(World& w) {
    // Reads each screen's own active flag, and passes over an entry whose reference leads to no
    // object.
    std::vector<std::string> shown;
    for (UIManager* ui : w.find_all<UIManager>())
        for (const UI_Screen& s : ui->UIMenus)
            if (Entity* e = s.UI_Gameobject.get(); e && e->active_self())
                shown.push_back(s.UI_Name);
    return shown;
}

// The tunes playing: one "Music" object per tune the audio player was asked for.
std::vector<std::string> music_heard(World& w) {
    // The object is named "Music" whichever tune it plays, so the clip tells them apart: a level
    // that asks for "Theme" is heard here as "theme".
    std::vector<std::string> heard;
    w.each_entity([&](Entity& e) {
        if (e.name() != "Music") return;
        if (auto* src = e.get<AudioSource>()) heard.push_back(src->clip.name);
    });
    return heard;
}

// One row of the table below, filled by position, so a new field in the middle shifts the values
// of the rows. The frame rate stands last because it has a default, and rows that expect 60 leave
// it out.
struct StartupCase {
    const char* label;
    json fields;                       // LevelInit fields of the scene
    // These are type names such as "UIManager", whereas the spawned list holds template names such
    // as "UI".
    std::vector<std::string> present;  // services already in the scene, after the start-up object
    // Applies to all the services in the list above, and means nothing when that list is empty.
    bool present_enabled;
    const char* settings;  // GameSettings.json, or null for none
    std::vector<std::string> spawned;
    std::vector<std::string> shown;  // screens up on the UI managers switched on
    std::vector<std::string> music;  // clips of the tunes playing after 2.5 s of frames
    float time_scale;
    int frame_rate = 60;
};

class Startup : public ::testing::TestWithParam<StartupCase> {};

// Spawning, time scale and frame rate are checked before a single frame has run, so they must be
// done by the load itself. Menus and music may come later and are checked after the frames. The
// templates are written for every row, so a service that does not appear was not asked for or was
// already there.
TEST_P(Startup, SpawnsWhatTheSceneAsksForAndLacks) {
    const StartupCase& c = GetParam();
    register_startup_types();
    TempContent content;
    write_service_templates(content);
    // With no settings file the rows expect a time scale of 1 and a frame rate of 60.
    if (c.settings) content.write("resources/GameSettings.json", c.settings);

    // The start-up object comes first, so services placed after it are not awake yet when it runs.
    json objects = json::array();
    objects.push_back({{"id", 1},
                       {"name", "Level"},
                       {"components", {{{"type", "LevelInit"}, {"fields", c.fields}}}}});
    int id = 10;
    for (auto& s : c.present) {
        objects.push_back(service_object(s, id, "present " + s, c.present_enabled));
        // Steps of ten leave room for a UI manager's three screens: as the third service it has id
        // 30, its screens 31 to 33, and the next service starts at 40.
        id += 10;
    }
    content.write("scenes/level.json", json{{"objects", objects}}.dump());

    World w(WorldOptions{.content_dir = content.dir(), .log_to_stderr = false});
    // Listens from before the load, so errors logged during the start-up count in the last check
    // too.
    LogCapture cap(w.log());
    ASSERT_TRUE(w.load_scene_now("level"));

    // Checks both ways: a listed template must have been spawned and an unlisted one must not. The
    // "(spawned)" suffix keeps these apart from the scene's own services, which are named "present
    // ...".
    for (int i = 0; i < 4; ++i) {
        bool expected =
            std::find(c.spawned.begin(), c.spawned.end(), kTemplates[i]) != c.spawned.end();
        EXPECT_EQ(w.find(std::string(kTemplates[i]) + " (spawned)") != nullptr, expected)
            << kTemplates[i];
    }
    // The field is set just when the start-up spawned the player itself. With a player already in
    // the scene it stays empty, which is why that row expects no music.
    auto* init = w.find("Level")->get<LevelInit>();
    EXPECT_EQ(static_cast<bool>(init->audioplayer),
              std::find(c.spawned.begin(), c.spawned.end(), "AudioPlayer") != c.spawned.end());
    EXPECT_FLOAT_EQ(w.time_scale(), c.time_scale);
    EXPECT_EQ(w.clock().target_frame_rate, c.frame_rate);

    // The music waits one second of game time.
    for (int i = 0; i < 55; ++i) w.frame(kDt);
    // At 60 frames a second 55 frames are about 0.92 s, just short of the delay, so no row may
    // have music yet.
    EXPECT_EQ(music_heard(w), std::vector<std::string>{});
    // Brings the total to 150 frames, or 2.5 s. At half speed that is 1.25 s of game time, still
    // past the one-second delay; a much shorter run would fail the half-speed row.
    for (int i = 0; i < 95; ++i) w.frame(kDt);
    EXPECT_EQ(shown_screens(w), c.shown);
    EXPECT_EQ(music_heard(w), c.music);
    // The message is built only when the check fails, so errors[0] is not read from an empty list.
    EXPECT_TRUE(cap.errors.empty()) << cap.errors[0];
}

const char* kHalfSpeed =
    R"({"asset": "GameSettings", "fields": {"timeScale": 0.5, "framerate": 30}})";
// Gives no frame rate, so its row also shows that the default of 60 stays when the file leaves the
// field out.
const char* kFrozen = R"({"asset": "GameSettings", "fields": {"timeScale": 0}})";

// Rows lean on the component's defaults: music plays unless playMusic is false, the tune is
// "Music" unless LevelMusic names another, and no menu opens unless showMenuAtStart1 is set. The
// label becomes part of the test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    LevelInit, Startup,
    ::testing::Values(
        StartupCase{"NoFlagsSpawnNothing", json::object(), {}, true, nullptr, {}, {}, {}, 1},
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
                    {"FarstScren"},
                    {"music"},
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
                    {"HUD"},
                    {},
                    1},
        // The switched-off UI manager never wakes; only the spawned one is looked at.
        StartupCase{"SwitchedOffServicesDoNotCount",
                    {{"createAudioPlayer", true}, {"createUI", true}},
                    {"AudioPlayer", "UIManager"},
                    false,
                    nullptr,
                    {"AudioPlayer", "UI"},
                    {},
                    {"music"},
                    1},
        StartupCase{"NoAudioPlayerFlagMeansNoMusic",
                    {{"playMusic", true}, {"createUI", true}, {"LevelMusic", "Theme"}},
                    {},
                    true,
                    nullptr,
                    {"UI"},
                    {},
                    {},
                    1},
        StartupCase{"PlayMusicOffSpawnsThePlayerOnly",
                    {{"playMusic", false}, {"createAudioPlayer", true}},
                    {},
                    true,
                    nullptr,
                    {"AudioPlayer"},
                    {},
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
                    {},
                    {"theme"},
                    1},
        StartupCase{"SettingsApplied",
                    {{"createAudioPlayer", true}},
                    {},
                    true,
                    kHalfSpeed,
                    {"AudioPlayer"},
                    {},
                    {"music"},
                    0.5f,
                    30},
        StartupCase{"FrozenTimeNeverStartsTheMusic",
                    {{"createAudioPlayer", true}},
                    {},
                    true,
                    kFrozen,
                    {"AudioPlayer"},
                    {},
                    {},
                    0}),
    [](const auto& info) { return std::string(info.param.label); });

// No template is written, so each spawn that is tried fails with one logged error: audio player,
// input manager and camera make three.
TEST(LevelInit, MissingTemplatesAreReportedAndTheRestOfTheStartUpRuns) {
    register_startup_types();
    TempContent content;
    content.write("scenes/level.json", json{{"objects",
                                             {{{"id", 1},
                                               {"name", "Level"},
                                               {"components",
                                                {{{"type", "LevelInit"},
                                                  {"fields",
                                                   {{"createAudioPlayer", true},
                                                    {"createInputManager", true},
                                                    {"createUI", true},
                                                    {"createGameCamera", true}}}}}}},
                                              service_object("UIManager", 2, "ui", true)}}}
                                           .dump());
    World w(WorldOptions{.content_dir = content.dir(), .log_to_stderr = false});
    LogCapture cap(w.log());
    ASSERT_TRUE(w.load_scene_now("level"));
    EXPECT_EQ(cap.errors.size(), 3u);  // the UI manager is present, so "UI" is not asked for
    auto* init = w.find("Level")->get<LevelInit>();
    EXPECT_FALSE(init->audioplayer);
    // The screens are written as shown and no frame has run, so an empty list means the manager
    // woke and hid them within the load.
    EXPECT_EQ(shown_screens(w), std::vector<std::string>{});  // the UI manager has woken
    init->showMenuAtStart1 = "Pause";
    init->ShowMenuAtStart();  // still reaches the scene's UI manager
    EXPECT_EQ(shown_screens(w), std::vector<std::string>{"Pause"});
}

// The start-up has already run when the two calls come, so the menu name they leave in the field
// is stored but not acted on.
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
    // 90 frames are 1.5 s, time enough for a menu opened with a short delay to show up in the last
    // check.
    for (int i = 0; i < 90; ++i) w.frame(kDt);
    EXPECT_EQ(init->showMenuAtStart1, "FarstScren");
    EXPECT_FALSE(init->createAudioPlayer);
    // Without a UI manager in the world the empty list below would prove nothing.
    ASSERT_TRUE(w.find("UI (spawned)"));
    EXPECT_EQ(shown_screens(w), std::vector<std::string>{});  // no menu
}

// Loads the same scene twice in one world, first with no character chosen and then with one, to
// show which template wins.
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
    // The first point has a default template and a position but no rotation; the second has
    // neither a template nor a position.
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
        // The position comes from the spawn point, as the template gives none.
        EXPECT_TRUE(approx_equal(p->position(), {3, 0, 1}));
        EXPECT_NEAR(p->rotation().to_euler().y, 90, 1e-3);  // the template's own rotation
        ASSERT_EQ(cap.errors.size(), 1u);                   // the bare spawn point
        EXPECT_NE(cap.errors[0].find("'Bare'"), std::string::npos) << cap.errors[0];
    }
    // Set on the world and not in the scene, so the choice is still there when the scene is loaded
    // again.
    w.global<GlobalGameSettings>().Player1Template = TemplateRef{"Hero", {}};
    ASSERT_TRUE(w.load_scene_now("level"));
    // A player left over from the first load would make this three.
    EXPECT_EQ(w.find_all_with_tag("Player").size(), 2u);  // the bare point spawns the choice too
    // The chosen character wins even at the point that names a default of its own.
    EXPECT_FALSE(w.find("Default"));
}

TEST(Level, OpensTheFirstLevelOnce) {
    register_type<Level>();
    TempContent content;
    content.write(
        "scenes/boot.json",
        json{{"objects", {{{"id", 1}, {"name", "Boot"}, {"components", {{{"type", "Level"}}}}}}}}
            .dump());
    // An empty scene, so nothing in it can ask for a further load. The file name must match the
    // scene name, space included.
    content.write("scenes/LEVEL 1.json", json{{"objects", json::array()}}.dump());
    World w(WorldOptions{.content_dir = content.dir(), .log_to_stderr = false});
    ASSERT_TRUE(w.load_scene_now("boot"));
    // The load only queues the next scene; the change itself happens in the frame that follows.
    EXPECT_EQ(w.pending_scene(), "LEVEL 1");
    w.frame(kDt);
    EXPECT_EQ(w.scene_name(), "LEVEL 1");
}

}  // namespace
}  // namespace recess::test
