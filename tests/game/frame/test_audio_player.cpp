#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/audio/audio.h"
#include "engine/core/schema_codecs.h"
#include "engine/ui/ui_rect.h"
#include "game/frame/audio_player.h"
#include "game/level/level_init.h"
#include "sound_files.h"

namespace recess::test {
namespace {

AudioItem item(std::string name, std::vector<std::string> clips, float volume = 1,
               float min_time = 0, bool loop = false) {
    AudioItem i;
    i.name = std::move(name);
    for (auto& c : clips) i.clip.push_back(ResourceRef{c});
    i.volume = volume;
    i.MinTimeBetweenCall = min_time;
    i.loop = loop;
    return i;
}

struct AudioPlayerTest : ::testing::Test {
    TempDir sounds{"recess-screens-sounds"};
    std::unique_ptr<World> world;
    AudioService* audio = nullptr;

    void SetUp() override {
        write_tone(sounds.path / "Short.wav", 0.5f);
        write_tone(sounds.path / "Long.wav", 5.0f);
        for (const char* v : {"VarA", "VarB", "VarC"})
            write_tone(sounds.path / (std::string(v) + ".wav"), 3.0f);
        register_audio_types();
        register_audio_player_types();
        register_type<LevelInit>();
        make_world(TEST_CONTENT_DIR);
    }
    void make_world(const std::string& content) {
        world.reset();
        world =
            std::make_unique<World>(WorldOptions{.content_dir = content, .log_to_stderr = false});
        audio = &world->add_service<AudioService>(*world,
                                                  AudioOptions{.sounds_dir = sounds.path.string()});
    }
    AudioPlayer& make_player(std::vector<AudioItem> list) {
        Entity& e = world->create("AudioPlayer");
        auto& src = e.add<AudioSource>();
        src.group = "SFX";
        src.play_on_awake = false;
        auto& p = e.add<AudioPlayer>();
        p.AudioList = std::move(list);
        world->activate_new(e);
        return p;
    }
    void run_until(double t) {
        while (world->time() < t - 1e-6) world->frame(0.05f);
    }
    std::vector<Entity*> named(const std::string& name) {
        std::vector<Entity*> out;
        world->each_entity([&](Entity& e) {
            if (e.name() == name && !e.removal_pending()) out.push_back(&e);
        });
        return out;
    }
    int voices() {
        return audio->with_mixer([](Mixer& m) { return m.voice_count(); });
    }
};

// With sound on, the list's clips are decoded in the frames after the first (whose picture is
// the first screen), when the device is opened too; the shortest first, and not at their first
// play in a fight; one played before its turn is decoded and heard at once. A silent run (tests,
// headless) decodes none of them.
TEST_F(AudioPlayerTest, WithSoundTheListIsDecodedAfterTheFirstFrameShortestFirst) {
    make_player({item("Hit", {"Short", "VarA"}), item("Music", {"Long"})});
    for (int i = 0; i < 10; ++i) world->frame(0.05f);
    EXPECT_FALSE(audio->has_clip("Short"));
    EXPECT_FALSE(audio->has_clip("Long"));
    EXPECT_EQ(audio->decodes_waiting(), 0u);

    setenv("SDL_AUDIODRIVER", "dummy", 1);  // never a real device from a test
    auto heard_world = [&] {
        world.reset();
        world = std::make_unique<World>(
            WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
        audio = &world->add_service<AudioService>(
            *world, AudioOptions{.open_device = true, .sounds_dir = sounds.path.string()});
    };
    heard_world();
    make_player({item("Music", {"Long"}), item("Hit", {"VarA", "Short"})});
    world->frame(0.05f);
    for (const char* name : {"Short", "VarA", "Long"}) EXPECT_FALSE(audio->has_clip(name)) << name;
    EXPECT_EQ(audio->decodes_waiting(), 3u);
    EXPECT_FALSE(audio->has_device());  // nor is the sound system started before the picture
    world->frame(0.05f);
    EXPECT_TRUE(audio->has_device());
    EXPECT_TRUE(audio->has_clip("Short"));
    for (int i = 0; i < 3; ++i) world->frame(0.05f);  // one clip a frame at the least
    for (const char* name : {"Short", "VarA", "Long"}) EXPECT_TRUE(audio->has_clip(name)) << name;
    EXPECT_FALSE(audio->has_clip("VarB"));
    EXPECT_EQ(audio->decodes_waiting(), 0u);
    EXPECT_EQ(voices(), 0);  // read, not played

    heard_world();
    AudioPlayer& p = make_player({item("Music", {"Long"}), item("Hit", {"Short"})});
    world->frame(0.05f);
    p.playSFX("Hit");
    EXPECT_TRUE(audio->has_clip("Short"));
    EXPECT_EQ(voices(), 1);
    EXPECT_EQ(audio->decodes_waiting(), 1u);  // only the music is left
}

// The throttle of positional requests: per entry, game time since its last positional play
// against MinTimeBetweenCall; a throttled entry ends the walk over the list.
TEST_F(AudioPlayerTest, ThrottleWalk) {
    struct Request {
        double at;
        bool positional;
    };
    struct Case {
        const char* what;
        std::vector<float> intervals;  // one entry named "Hit" per interval, in list order
        std::vector<Request> requests;
        int objects;
        int voices;  // flat and positional one-shots still sounding
    };
    const Case cases[] = {
        {"0.3 s apart under a 0.5 s interval", {0.5f}, {{10.0, true}, {10.3, true}}, 1, 1},
        {"0.6 s apart", {0.5f}, {{10.0, true}, {10.6, true}}, 2, 2},
        {"within the interval after launch", {0.5f}, {{0.2, true}}, 0, 0},
        {"no interval, twice in one frame", {0}, {{1.0, true}, {1.0, true}}, 2, 2},
        {"flat requests neither throttle nor stamp",
         {0.5f},
         {{10.0, false}, {10.1, false}, {10.2, true}},
         1,
         3},
        {"a throttled middle entry ends the walk", {0, 0.5f, 0}, {{0.2, true}}, 1, 1},
        {"past every interval all entries play", {0, 0.5f, 0}, {{1.0, true}}, 3, 3},
        {"then the middle entry stops the next walk",
         {0, 0.5f, 0},
         {{1.0, true}, {1.2, true}},
         4,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_world(TEST_CONTENT_DIR);
        std::vector<AudioItem> list;
        for (float t : c.intervals) list.push_back(item("Hit", {"Long"}, 1, t));
        AudioPlayer& p = make_player(list);
        LogCapture cap(world->log());
        for (const Request& r : c.requests) {
            run_until(r.at);
            if (r.positional)
                p.playSFXAtPosition("Hit", {1, 2, 3});
            else
                p.playSFX("Hit");
        }
        EXPECT_EQ(static_cast<int>(named("Hit").size()), c.objects);
        EXPECT_EQ(voices(), c.voices);
        EXPECT_TRUE(cap.lines.empty()) << cap.lines.front();
    }
}

TEST_F(AudioPlayerTest, FlatPlaysEveryMatchOnTheOwnSourceWithEffectVolume) {
    // Test content's GameSettings: SFXVolume 0.5, MusicVolume 0.25.
    AudioPlayer& p = make_player({item("Punch", {"Short"}, 0.8f), item("Kick", {"Short"}),
                                  item("Punch", {"Long"}, 0.6f, 0, true), item("Silent", {})});
    EXPECT_FLOAT_EQ(p.sfxVolume, 0.5f);
    EXPECT_FLOAT_EQ(p.musicVolume, 0.25f);
    ASSERT_EQ(p.source.get(), p.entity().get<AudioSource>());

    LogCapture cap(world->log());
    p.playSFX("Punch");
    EXPECT_EQ(voices(), 2);                          // both entries, one-shots over each other
    EXPECT_FLOAT_EQ(p.source->volume, 0.6f * 0.5f);  // the last match sets the source
    EXPECT_TRUE(p.source->loop);
    p.playSFX("Silent");  // an entry without clips plays nothing and is no error
    EXPECT_EQ(voices(), 2);
    EXPECT_TRUE(cap.lines.empty());
    EXPECT_EQ(named("Punch").size(), 0u);  // flat sounds make no objects
}

// A new flat play starts at its own level: the source takes the entry's volume before the
// clip starts, so the play's first mixed block is not at the previous play's volume.
TEST_F(AudioPlayerTest, AFlatPlaysFirstBlockIsAtItsOwnVolume) {
    AudioPlayer& p = make_player({item("Loud", {"Long"}, 1.0f), item("Soft", {"Short"}, 0.2f)});
    p.playSFX("Loud");
    world->frame(0.05f);
    p.playSFX("Soft");
    const VoiceHandle newest = p.source->voices().back();
    audio->with_mixer([&](Mixer& m) {
        EXPECT_FLOAT_EQ(m.voice(newest)->volume, 0.2f * 0.5f);
        EXPECT_FLOAT_EQ(m.gains(newest).left, 0.2f * 0.5f);  // the SFX group is at full
    });
}

// With spreads set, every play varies in pitch and loudness within them; the variants never
// repeat one file twice in a row.
TEST_F(AudioPlayerTest, PlaysVaryWithinTheSpreadsAndVariantsNeverRepeat) {
    AudioPlayer& p = make_player({item("Step", {"VarA", "VarB", "VarC"})});
    p.pitchSpread = 0.05f;
    p.volumeSpread = 1.5f;
    std::set<float> pitches, volumes;
    std::string last;
    for (int i = 0; i < 40; ++i) {
        p.playSFXAtPosition("Step", {});
        ASSERT_EQ(named("Step").size(), 1u);
        Entity* e = named("Step").front();
        auto* src = e->get<AudioSource>();
        EXPECT_NE(src->clip.name, last) << i;
        last = src->clip.name;
        EXPECT_NEAR(src->pitch, 1.f, 0.05f);
        const float db = 20 * std::log10(src->volume / 0.5f);
        EXPECT_NEAR(db, 0.f, 1.5f);
        pitches.insert(src->pitch);
        volumes.insert(src->volume);
        world->remove(*e);
        world->frame(0.01f);
    }
    EXPECT_GT(pitches.size(), 30u);
    EXPECT_GT(volumes.size(), 30u);
}

// A heavy blow dips the music by its entry's decibels at once, and the music is back at its
// level within half a second; a blow without a dip leaves it alone.
TEST_F(AudioPlayerTest, HeavyBlowsDipTheMusicBriefly) {
    AudioItem heavy = item("Knockdown", {"Short"});
    heavy.duckMusic = 5;
    AudioPlayer& p =
        make_player({item("Music", {"Long"}, 0.8f), item("Tap", {"Short"}), std::move(heavy)});
    p.playMusic("Music");
    auto* music = named("Music").at(0)->get<AudioSource>();
    const float level = 0.8f * 0.25f;
    p.playSFX("Tap");
    EXPECT_FLOAT_EQ(music->volume, level);
    p.playSFXAtPosition("Knockdown", {});
    EXPECT_NEAR(20 * std::log10(music->volume / level), -5.f, 0.01f);
    for (int i = 0; i < 3; ++i) world->frame(0.05f);
    EXPECT_LT(music->volume, level);  // still coming back
    for (int i = 0; i < 7; ++i) world->frame(0.05f);
    EXPECT_FLOAT_EQ(music->volume, level);
}

TEST_F(AudioPlayerTest, MissingNamesAreLoggedExceptForMusic) {
    AudioPlayer& p = make_player({item("Punch", {"Short"})});
    LogCapture cap(world->log());
    p.playSFX("Nope");
    p.playSFXAtPosition("Nope2", {});
    p.playSFXAtPosition("punch", {});  // names are compared exactly
    p.playMusic("NoTune");
    EXPECT_EQ(cap.lines, (std::vector<std::string>{"no sfx found with name: Nope",
                                                   "no sfx found with name: Nope2",
                                                   "no sfx found with name: punch"}));
    auto music = named("Music");
    ASSERT_EQ(music.size(), 1u);  // left behind, silent
    EXPECT_FALSE(music[0]->get<AudioSource>()->is_playing());
    EXPECT_EQ(voices(), 0);
}

TEST_F(AudioPlayerTest, PositionalSoundIsPlacedAndRemovesItselfAfterItsClip) {
    AudioPlayer& p =
        make_player({item("Thud", {"Short"}, 0.5f), item("Engine", {"Short"}, 1, 0, true),
                     item("Broken", {"NoSuchFile"})});
    Entity& fighter = world->create("Fighter");
    fighter.set_position({5, 0, 0});
    world->activate_new(fighter);

    p.playSFXAtPosition("Thud", {6, 1, 0}, &fighter);
    p.playSFXAtPosition("Engine", {0, 0, 2});
    {
        LogCapture quiet(world->log());
        p.playSFXAtPosition("Broken", {});
    }
    Entity* thud = named("Thud").at(0);
    EXPECT_EQ(thud->parent(), &fighter);
    EXPECT_TRUE(approx_equal(thud->position(), {6, 1, 0}));
    auto* src = thud->get<AudioSource>();
    EXPECT_EQ(src->clip.name, "Short");
    EXPECT_FLOAT_EQ(src->spatial_blend, 1);
    EXPECT_FLOAT_EQ(src->min_distance, 4);
    EXPECT_FLOAT_EQ(src->volume, 0.5f * 0.5f);
    EXPECT_EQ(src->group, "SFX");  // the player's own output group
    EXPECT_TRUE(src->is_playing());
    EXPECT_EQ(named("Engine").at(0)->parent(), &p.entity().root());

    world->frame(0.05f);
    EXPECT_TRUE(named("Broken").empty());  // nothing to play: gone at once
    run_until(0.4);
    EXPECT_EQ(named("Thud").size(), 1u);
    run_until(0.6);
    EXPECT_TRUE(named("Thud").empty());
    run_until(3.0);
    EXPECT_EQ(named("Engine").size(), 1u);  // a loop stays until its parent goes
}

TEST_F(AudioPlayerTest, MusicLoopsTheFirstClipOnANewObjectEachTime) {
    AudioPlayer& p = make_player({item("Music", {"Long", "Short"}, 0.8f)});
    p.playMusic("Music");
    p.playMusic("Music");
    auto music = named("Music");
    ASSERT_EQ(music.size(), 2u);  // the first keeps playing
    for (Entity* m : music) {
        auto* src = m->get<AudioSource>();
        EXPECT_EQ(src->clip.name, "Long");
        EXPECT_TRUE(src->loop);
        EXPECT_FLOAT_EQ(src->volume, 0.8f * 0.25f);
        EXPECT_TRUE(src->is_playing());
    }
}

TEST_F(AudioPlayerTest, VariantsArePickedAtRandom) {
    AudioPlayer& p = make_player({item("Step", {"VarA", "VarB", "VarC"})});
    std::set<std::string> heard;
    for (int i = 0; i < 60; ++i) p.playSFXAtPosition("Step", {});
    for (Entity* e : named("Step")) heard.insert(e->get<AudioSource>()->clip.name);
    EXPECT_EQ(heard, (std::set<std::string>{"VarA", "VarB", "VarC"}));
}

TEST_F(AudioPlayerTest, GlobalAccessGuardsAndFollowsTheNewestPlayer) {
    auto& global = world->global<GlobalAudioPlayer>();
    LogCapture cap(world->log());
    global.PlaySFX("Punch");  // no player yet: dropped silently
    global.PlayMusic("Music");
    EXPECT_TRUE(named("Music").empty());

    AudioPlayer& first = make_player({item("Punch", {"Short"})});
    AudioPlayer& second = make_player({item("Punch", {"Short"})});
    EXPECT_EQ(global.audioPlayer.get(), &second);
    global.PlaySFX("");  // an empty name means silence, not a missing sound
    global.PlaySFXAtPosition("", {});
    EXPECT_TRUE(cap.lines.empty());
    global.PlaySFX("Punch");
    EXPECT_TRUE(second.source->is_playing());
    EXPECT_FALSE(first.source->is_playing());
    global.PlayMusic("");  // not refused: an empty music object
    EXPECT_EQ(named("Music").size(), 1u);

    world->remove(second.entity());
    world->frame(0.05f);
    EXPECT_FALSE(global.audioPlayer);  // gone with its object; the older one is not restored
    global.PlaySFX("Nope");
    EXPECT_TRUE(cap.lines.empty());
}

TEST_F(AudioPlayerTest, VolumesStayFullWithoutSettings) {
    make_world(sounds.path.string());  // a content folder without GameSettings
    AudioPlayer& p = make_player({});
    EXPECT_FLOAT_EQ(p.sfxVolume, 1);
    EXPECT_FLOAT_EQ(p.musicVolume, 1);
}

TEST_F(AudioPlayerTest, PlaySFXOnStartFollowsItsObject) {
    make_player({item("Whoosh", {"Short"})});
    Entity& e = world->create("Thrown");
    e.set_position({2, 0, 0});
    e.add<PlaySFXOnStart>().sfx = "Whoosh";
    world->activate_new(e);
    auto sound = named("Whoosh");
    ASSERT_EQ(sound.size(), 1u);
    EXPECT_EQ(sound[0]->parent(), &e);
    e.set_active(false);
    e.set_active(true);  // only the first enabling plays
    EXPECT_EQ(named("Whoosh").size(), 1u);
}

TEST_F(AudioPlayerTest, SoundToggleSwapsButtonsAndTellsLevelInitButKeepsPlaying) {
    AudioPlayer& p = make_player({item("Music", {"Long"})});
    Entity& level = world->create("Level");
    auto& init = level.add<LevelInit>();
    init.createAudioPlayer = true;
    world->activate_new(level);
    p.playMusic("Music");

    Entity& panel = world->create("Settings");
    Entity& on = world->create("On", &panel);
    Entity& off = world->create("Off", &panel);
    on.set_position({-100, 0, 0});
    off.set_position({100, 0, 0});
    on.add<UiRect>().anchored_position = {-100, 0};
    off.add<UiRect>().anchored_position = {100, 20};
    auto& toggle = panel.add<Sound>();
    toggle.On = &on;
    toggle.Off = &off;
    world->activate_new(panel);
    EXPECT_FALSE(on.active_self());  // sound starts on: the off button shows
    EXPECT_TRUE(off.active_self());
    EXPECT_TRUE(approx_equal(on.position(), off.position()));
    EXPECT_EQ(on.get<UiRect>()->anchored_position, (Vec2{100, 20}));

    toggle.soundOff();
    EXPECT_FALSE(init.createAudioPlayer);
    EXPECT_TRUE(on.active_self());
    EXPECT_FALSE(off.active_self());
    EXPECT_FALSE(world->global<SoundChoice>().Audio);
    EXPECT_TRUE(named("Music").at(0)->get<AudioSource>()->is_playing());

    toggle.soundOn();
    EXPECT_TRUE(init.createAudioPlayer);
    EXPECT_FALSE(on.active_self());
    EXPECT_TRUE(off.active_self());
    EXPECT_TRUE(world->global<SoundChoice>().Audio);
}

// The shipped sound list: every name the game asks for by fixed text is there, and every clip
// of every entry is a readable sound file.
TEST(AudioPlayerContent, TemplateHoldsTheFixedNamesAndReadableClips) {
    register_audio_types();
    register_audio_player_types();
    World world(WorldOptions{.log_to_stderr = false});
    auto& audio = world.add_service<AudioService>(world);
    LogCapture cap(world.log());
    Entity* e = world.spawn("AudioPlayer");
    ASSERT_TRUE(e);
    auto* player = e->get<AudioPlayer>();
    ASSERT_TRUE(player);
    EXPECT_EQ(world.global<GlobalAudioPlayer>().audioPlayer.get(), player);
    ASSERT_TRUE(player->source);
    EXPECT_EQ(player->source->group, "SFX");
    std::set<std::string> names;
    for (const AudioItem& i : player->AudioList) {
        names.insert(i.name);
        EXPECT_FALSE(i.clip.empty()) << i.name;
        for (const ResourceRef& c : i.clip)
            EXPECT_TRUE(audio.clip(c.name)) << i.name << ": " << c.name;
    }
    for (const char* fixed : {"EnemyDeath", "EnemyGroundPunchHit", "Drop", "DefendHit", "FootStep",
                              "ButtonStart", "Music"})
        EXPECT_TRUE(names.count(fixed)) << fixed;
    EXPECT_TRUE(cap.errors.empty()) << cap.errors.front();
}

// Blows sound by what they are: every blow that knocks down sounds unlike the plain blows of
// the same fighter, and each weapon lands with a sound of its own, not a fist's.
TEST(AudioPlayerContent, BlowsAndWeaponsHaveTheirOwnHitSounds) {
    auto read = [](const char* file) {
        std::ifstream in(std::string(RECESS_CONTENT_DIR) + "/resources/" + file);
        return nlohmann::json::parse(in);
    };
    std::set<std::string> plain, knocking;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object() && j.contains("hitSFX") && j.contains("animTrigger"))
            (j.value("knockDown", false) ? knocking : plain).insert(j["hitSFX"].get<std::string>());
        if (j.is_structured())
            for (const auto& v : j) walk(v);
    };
    walk(read("Player.json"));
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(knocking.empty());
    for (const auto& k : knocking) EXPECT_FALSE(plain.count(k)) << k;
    std::set<std::string> weapons;
    for (const char* w : {"Pipe.json", "Plank.json", "Bottle.json"}) {
        std::set<std::string> found;
        std::function<void(const nlohmann::json&)> hits = [&](const nlohmann::json& j) {
            if (j.is_object() && j.contains("hitSFX")) found.insert(j["hitSFX"].get<std::string>());
            if (j.is_structured())
                for (const auto& v : j) hits(v);
        };
        hits(read(w));
        ASSERT_EQ(found.size(), 1u) << w;
        EXPECT_FALSE(plain.count(*found.begin()) || knocking.count(*found.begin())) << w;
        weapons.insert(*found.begin());
    }
    EXPECT_EQ(weapons.size(), 3u);
}

}  // namespace
}  // namespace recess::test
