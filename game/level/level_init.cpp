#include "game/level/level_init.h"

#include "engine/core/schema_codecs.h"
#include "game/camera/camera_follow.h"
#include "game/frame/audio_player.h"
#include "game/frame/device_choices.h"
#include "game/frame/game_settings.h"
#include "game/input/input_manager.h"
#include "game/screens/ui_manager.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(LevelInit)

void LevelInit::describe(Schema<LevelInit>& s) {
    s.field("Audioplay", &LevelInit::Audioplay)
        .field("LevelMusic", &LevelInit::LevelMusic)
        .field("showMenuAtStart1", &LevelInit::showMenuAtStart1)
        .field("playMusic", &LevelInit::playMusic)
        .field("createInputManager", &LevelInit::createInputManager)
        .field("createUI", &LevelInit::createUI)
        .field("createAudioPlayer", &LevelInit::createAudioPlayer)
        .field("createGameCamera", &LevelInit::createGameCamera)
        .field("LevelName", &LevelInit::LevelName)
        .field("audioplayer", &LevelInit::audioplayer)
        .op("createAudio", &LevelInit::createAudio)
        .op("PlayMusic", &LevelInit::PlayMusic)
        .op("ShowMenuAtStart", &LevelInit::ShowMenuAtStart)
        .op("Off", &LevelInit::Off)
        .op("On", &LevelInit::On)
        .op("changer", &LevelInit::changer);
}

namespace {

bool active_in_scene(const Entity& e) {
    // Objects of a scene still being loaded are not live yet, so their hierarchy flag is not
    // up to date: walk the parents' own flags instead.
    for (const Entity* p = &e; p; p = p->parent())
        if (!p->active_self() || p->removal_pending()) return false;
    return true;
}

}  // namespace

Behaviour* find_active_component(World& world, const TypeInfo& type) {
    Behaviour* found = nullptr;
    world.each_entity([&](Entity& e) {
        if (found || !active_in_scene(e)) return;
        // The first one switched on: an object may carry a switched-off one before it.
        for (auto& c : e.components())
            if (c->enabled() && c->type().is_a(type)) {
                found = c.get();
                return;
            }
    });
    return found;
}

void LevelInit::awake() {
    settings = load_game_settings(world());
    if (settings) {
        world().set_time_scale(settings->timeScale);
        world().set_target_frame_rate(settings->framerate);
    }
    apply_device_choices(world());  // the player's frame cap and render scale over the game's
    createAudio();
    if (createInputManager && !find_active<InputManager>(world()))
        world().spawn("InputManager", Vec3{}, Quat::identity());
    if (createUI && !find_active<UIManager>(world())) world().spawn("UI", Vec3{}, Quat::identity());
    if (createGameCamera && !find_active<CameraFollow>(world()))
        world().spawn("GameCamera", Vec3{}, Quat::identity());
    if (playMusic && createAudioPlayer) schedule("PlayMusic", 1.0f);
    if (!showMenuAtStart1.empty()) ShowMenuAtStart();
}

void LevelInit::createAudio() {
    if (!createAudioPlayer || find_active<AudioPlayer>(world())) return;
    if (Entity* e = world().spawn("AudioPlayer", Vec3{}, Quat::identity())) audioplayer = e;
}

void LevelInit::PlayMusic() {
    Entity* e = audioplayer.get();
    if (!e) return;
    if (auto* player = e->get<AudioPlayer>()) player->playMusic(LevelMusic);
}

void LevelInit::ShowMenuAtStart() {
    UIManager* ui = find_active<UIManager>(world());
    if (!ui) return;
    // A UI manager placed later in the scene being loaded has not woken yet, and waking hides
    // its screens: ask it once everything is awake, before any component's first update.
    if (!ui->entity().live()) {
        menu_waits_for_ui_ = true;
        return;
    }
    ui->ShowMenu(showMenuAtStart1, true);
}

void LevelInit::start() {
    if (!menu_waits_for_ui_) return;
    menu_waits_for_ui_ = false;
    ShowMenuAtStart();
}

}  // namespace recess
