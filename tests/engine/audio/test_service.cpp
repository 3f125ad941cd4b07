/*
 * Drives AudioSource and AudioService through a World with silent output and a temporary sounds
 * folder. A Stage builds the world, and its helpers create objects, step frames and read gains and
 * voice counts back from the mixer. Sources start as their object comes alive; later changes to
 * position, volume or group are checked after a stepped frame. Clip lookup, scene loading and
 * decoding in slices go through the same Stage, with a LogCapture holding the errors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "fixtures.h"
#include "tests/frame_step.h"
#include "tools/soundmaker/ogg_file.h"

namespace recess::test {
namespace {

// A World with silent sound and a sounds folder of small made-up clips.
struct Stage {
    Stage() {
        register_audio_types();
        write_wav(dir.file("sounds/beep.wav"), std::vector<float>(4410, 0.5f), 44100);  // 0.1 s
        write_wav(dir.file("sounds/hum.wav"), std::vector<float>(44100, 0.25f), 44100);
        write_wav(dir.file("sounds/ui/click.wav"), std::vector<float>(441, 0.5f), 44100);
        // Carries the RIFF mark and then breaks off, so the file is found but cannot be read as a
        // clip.
        write_bytes(dir.file("sounds/broken.wav"), {'R', 'I', 'F', 'F', 0, 0});
        std::filesystem::create_directories(dir.file("scenes"));
        world =
            std::make_unique<World>(WorldOptions{.content_dir = dir.path, .log_to_stderr = false});
        capture = std::make_unique<LogCapture>(world->log());
        audio = &world->add_service<AudioService>(*world);
    }
    Entity& live(const std::string& name, Vec3 at = {}) {
        Entity& e = world->create(name);
        e.set_position(at);
        world->activate_new(e);
        return e;
    }
    // An object with a source, set up before it comes alive (as a scene or template does).
    AudioSource& speaker(const std::string& name, const std::string& clip, bool loop = false,
                         Vec3 at = {}, std::function<void(AudioSource&)> setup = {}) {
        Entity& e = world->create(name);
        e.set_position(at);
        auto& s = e.add<AudioSource>();
        s.clip = {clip};
        s.loop = loop;
        // Runs before activate_new(), because a source can start playing as it comes alive and its
        // fields must be set by then.
        if (setup) setup(s);
        world->activate_new(e);
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->frame(kDt);
    }
    // Looks at the source's first voice only, and gives default gains when it has none.
    Mixer::Gains gains(const AudioSource& s) {
        auto v = s.voices();
        return v.empty() ? Mixer::Gains{}
                         : audio->with_mixer([&](Mixer& m) { return m.gains(v[0]); });
    }
    int voices() {
        return audio->with_mixer([](Mixer& m) { return m.voice_count(); });
    }
    // Members are destroyed in reverse order: the capture goes before the world whose log it was
    // given, and the world before the folder it reads from. The service belongs to the world, so
    // audio is a plain pointer.
    TempDir dir;
    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> capture;
    AudioService* audio = nullptr;
};

TEST(AudioSource, PlaysOnAwakeAndAOneShotEndsByItself) {
    Stage s;
    AudioSource& src = s.speaker("Speaker", "beep");
    EXPECT_TRUE(src.is_playing());
    EXPECT_NEAR(src.clip_length(), 0.1f, 1e-4f);
    EXPECT_EQ(s.audio->with_mixer([](Mixer& m) { return m.find_group(""); }), -1);
    // Five steps must fall short of the clip's 0.1 s and seven must pass it.
    s.frames(5);
    EXPECT_TRUE(src.is_playing());
    s.frames(2);
    EXPECT_FALSE(src.is_playing());
    EXPECT_EQ(s.voices(), 0);
}

TEST(AudioSource, LoopKeepsPlayingUntilStopped) {
    Stage s;
    AudioSource& src = s.speaker("Music", "beep", true);
    s.frames(120);
    EXPECT_TRUE(src.is_playing());
    src.stop();
    EXPECT_FALSE(src.is_playing());
}

TEST(AudioSource, RemovingOrSwitchingOffTheObjectStopsItsSounds) {
    Stage s;
    AudioSource& looping = s.speaker("A", "hum", true);
    looping.play_one_shot("beep");
    Entity& a = looping.entity();
    Entity& b = s.speaker("B", "hum", true).entity();
    // A's loop, A's one-shot and B's loop.
    EXPECT_EQ(s.voices(), 3);
    s.world->remove(a);
    // Removal is checked after a frame has run, while switching an object off must silence it at
    // once, with no frame between.
    s.frames(1);
    EXPECT_EQ(s.voices(), 1);
    b.set_active(false);
    EXPECT_EQ(s.voices(), 0);
}

TEST(AudioSource, VoicesFollowTheObjectAndTheListener) {
    Stage s;
    Entity& ears = s.live("Camera");
    ears.add<AudioListener>();
    AudioSource& src = s.speaker("Enemy", "hum", true, {2, 0, 0}, [](AudioSource& a) {
        a.spatial_blend = 1;
        a.min_distance = 4;
    });
    Entity& e = src.entity();
    s.frames(1);
    Mixer::Gains near = s.gains(src);
    // At x = 2 with a min distance of 4 the pan is 2 / 4 = 0.5, which takes half off the left side
    // and leaves the right full.
    EXPECT_FLOAT_EQ(near.left, 1.f - 0.5f);  // inside min distance: full, half to the right
    EXPECT_FLOAT_EQ(near.right, 1.f);

    // Now four times the min distance away, so the gain is 4 / 16 = 0.25, panned wholly to the
    // right.
    e.set_position({16, 0, 0});
    s.frames(1);
    EXPECT_NEAR(s.gains(src).left, 0.f, 1e-6f);
    EXPECT_NEAR(s.gains(src).right, 0.25f, 1e-6f);

    // The listener walks past it and turns round: the sound comes from its right again.
    ears.set_position({32, 0, 0});
    // The source is 16 to the -x side of the listener, and half a turn about y points the
    // listener's right that way. The distance is 16 again, so the gains match the ones before.
    ears.set_rotation(Quat::axis_angle({0, 1, 0}, kPi));
    s.frames(1);
    EXPECT_NEAR(s.gains(src).left, 0.f, 1e-6f);
    EXPECT_NEAR(s.gains(src).right, 0.25f, 1e-6f);
}

TEST(AudioSource, OneShotsFollowTheSourceVolumeAndGroup) {
    Stage s;
    AudioSource& src = s.speaker("Player", "");
    src.group = "SFX";
    src.play_one_shot("beep", 0.5f);
    src.volume = 0.4f;  // set after the shot, as a sound list does
    s.audio->set_group_volume("SFX", 0.5f);
    s.frames(1);
    // Source volume, the shot's own volume and the group's volume multiply: 0.4 * 0.5 * 0.5 = 0.1.
    EXPECT_FLOAT_EQ(s.gains(src).left, 0.4f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(s.audio->group_volume("SFX"), 0.5f);
    src.play_one_shot("beep");
    // Just one frame has passed since the first beep, which lasts 0.1 s, so it is still sounding.
    EXPECT_EQ(src.voices().size(), 2u);  // one-shots overlap
}

TEST(AudioSource, ClipNamesMayHaveFoldersAndTheExtension) {
    Stage s;
    EXPECT_TRUE(s.audio->clip("ui/click"));
    // Compares the pointers: both spellings must give the same clip object.
    EXPECT_EQ(s.audio->clip("ui/click"), s.audio->clip("ui/click.wav"));  // read once
    // Of an Ogg file and a WAV file of one name, the Ogg file is played.
    std::string error;
    // Written before hum is first asked for, since a clip is kept once read. It has 2205 frames
    // against the WAV's 44100, so the frame count tells which file was used.
    write_bytes(s.dir.file("sounds/hum.ogg"),
                soundmaker::ogg_bytes(std::vector<float>(2205, 0.25f), 22050, 0.3f, 1, error));
    auto hum = s.audio->clip("hum.ogg");
    ASSERT_TRUE(hum) << error;
    EXPECT_EQ(hum->frames(), 2205u);
    EXPECT_EQ(s.audio->clip("hum.wav"), hum);
    EXPECT_TRUE(s.capture->errors.empty());
}

TEST(AudioSource, MissingBadOrUnsafeClipsAreOneLineEachAndSilence) {
    Stage s;
    std::filesystem::create_directories(s.dir.file("secret"));
    // A readable clip outside the sounds folder, so that its refusal below comes from the name and
    // not from a missing file.
    write_wav(s.dir.file("secret/key.wav"), std::vector<float>(100, 0.5f), 44100);
    for (const char* name : {"nothing", "broken", "../secret/key", "/etc/passwd", ""}) {
        AudioSource& src = s.speaker(std::string("Box ") + name, name);
        // The name has already been tried as the object came alive. With two plays and a one-shot
        // on top, the error count after the loop shows that repeated failures are not logged
        // again.
        src.play();
        src.play();
        src.play_one_shot(name);
        EXPECT_FALSE(src.is_playing()) << name;
        EXPECT_EQ(src.clip_length(), 0.f) << name;
    }
    ASSERT_EQ(s.capture->errors.size(), 4u);
    EXPECT_EQ(s.capture->count("'nothing'"), 1);
    EXPECT_EQ(s.capture->count("broken.wav"), 1);
    EXPECT_EQ(s.capture->count("'../secret/key' is not a clip name"), 1);
    EXPECT_TRUE(s.capture->contains("'Box nothing' AudioSource field 'clip'"));
    s.frames(1);
}

TEST(AudioSource, ReadFromASceneFile) {
    Stage s;
    write_bytes(s.dir.file("scenes/street.json"), [] {
        std::string t = R"({"objects": [
            {"name": "Camera", "components": [{"type": "AudioListener"}]},
            {"name": "Radio", "position": [3, 0, 0], "components": [{"type": "AudioSource", "fields": {
                "clip": "hum", "volume": 0.5, "loop": true, "spatial_blend": 1, "min_distance": 5,
                "group": "Music"}}]},
            {"name": "Quiet", "components": [{"type": "AudioSource", "fields": {
                "clip": "beep", "play_on_awake": false, "volum": 1}}]}]})";
        return std::vector<uint8_t>(t.begin(), t.end());
    }());
    ASSERT_TRUE(s.world->load_scene_now("street"));
    AudioSource* radio = s.world->find("Radio")->get<AudioSource>();
    ASSERT_TRUE(radio);
    EXPECT_TRUE(radio->loop);
    EXPECT_EQ(radio->group, "Music");
    // Checked before a frame is stepped: loading the scene is enough to start a source that plays
    // on awake.
    EXPECT_TRUE(radio->is_playing());
    EXPECT_FALSE(s.world->find("Quiet")->get<AudioSource>()->is_playing());
    EXPECT_TRUE(s.capture->contains("volum"));  // the misspelt field is reported
    s.audio->set_group_volume("Music", 0.5f);
    s.frames(1);
    // Volume 0.5 times group 0.5, then the pan: x = 3 within a min distance of 5 gives 3 / 5 = 0.6
    // to the right and leaves 0.4 on the left, 0.1 in all.
    EXPECT_FLOAT_EQ(s.gains(*radio).left, 0.5f * 0.5f * (1.f - 0.6f));
}

// A long clip (the music) is heard from its first play while the rest of it is decoded a slice a
// frame: the sound runs on without a gap to the clip's end, and no decoding is left after it.
TEST(AudioSource, ALongClipPlaysWhileItIsDecoded) {
    Stage s;
    s.audio->start_offline_mix();
    std::vector<float> mix;
    s.audio->record(&mix);
    // Three seconds at 22050, half the rate of the mix, so the clip should cover about 132300
    // output frames.
    const size_t frames = 3 * 22050;
    std::vector<float> tone(frames);
    for (size_t i = 0; i < frames; ++i) tone[i] = 0.5f * std::sin(float(i) * 0.05f);
    std::string error;
    write_bytes(s.dir.file("sounds/song.ogg"), soundmaker::ogg_bytes(tone, 22050, 0.3f, 3, error));
    AudioSource& src = s.speaker("Music", "song");
    auto clip = s.audio->clip("song");
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->frames(), frames);
    EXPECT_GT(clip->ready_frames(), 0u);
    // Asking for the clip decodes just its start: some frames are ready, but fewer than a quarter
    // of the 66150.
    EXPECT_LT(clip->ready_frames(), frames / 4);
    EXPECT_EQ(s.audio->decodes_waiting(), 1u);
    // 3.2 seconds of frames: the clip's 3 seconds and a little more, so both the playing and the
    // decoding have time to finish.
    s.frames(int(3.2 / kDt));
    EXPECT_EQ(clip->ready_frames(), frames);
    EXPECT_EQ(s.audio->decodes_waiting(), 0u);
    EXPECT_FALSE(src.is_playing());
    // Detaches the vector before it is read. It is declared after the Stage and so is destroyed
    // before it, and must not still be recorded into by then.
    s.audio->record(nullptr);
    // From the first sample heard to the last, never more than a few samples of silence.
    size_t first = 0, last = 0, longest_quiet = 0, quiet = 0;
    bool heard = false;
    for (size_t i = 0; i < mix.size() / 2; ++i) {
        // The tone crosses zero twice a period and is this quiet for a moment each time, so short
        // runs are expected. Half a period is about 126 output frames, which leaves the limit of
        // 20 well clear of them.
        if (std::fabs(mix[2 * i]) < 1e-3f) {
            ++quiet;
            continue;
        }
        if (!heard) first = i;
        // A quiet run counts once sound follows it, so the silence before the first sample and
        // after the last is left out.
        if (heard) longest_quiet = std::max(longest_quiet, quiet);
        heard = true;
        quiet = 0;
        last = i;
    }
    // The tolerance is 0.05 s, or 2205 frames. A clip cut short or stretched by a gap would miss
    // it.
    EXPECT_NEAR(double(last - first), 3.0 * 44100, 44100 * 0.05);
    EXPECT_LT(longest_quiet, 20u);
    EXPECT_TRUE(s.capture->errors.empty());
}

}  // namespace
}  // namespace recess::test
