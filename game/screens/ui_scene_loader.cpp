#include "game/screens/ui_scene_loader.h"

#include "engine/core/schema_codecs.h"
#include "engine/scene/resources.h"
#include "game/screens/ui_fader.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UISceneLoader)

void UISceneLoader::describe(Schema<UISceneLoader>& s) {
    s.field("loadSceneInProgress", &UISceneLoader::loadSceneInProgress);
    s.op("LoadScene", &UISceneLoader::LoadScene);
}

void UISceneLoader::LoadScene(std::string sceneName) {
    request(std::move(sceneName), false);
}

void UISceneLoader::LoadSceneIntoPlay(std::string sceneName) {
    request(std::move(sceneName), true);
}

void UISceneLoader::request(std::string sceneName, bool into_play) {
    if (loadSceneInProgress) return;
    // Fading out to a scene that cannot load would leave the game on a black screen for good.
    if (!world().resources().has_scene(sceneName)) {
        log().error("'" + entity().name() + "' " + type_name() + ": no scene named '" + sceneName +
                    "' to load");
        return;
    }
    start_routine("LoadScene", load(std::move(sceneName), into_play));
}

Routine UISceneLoader::load(std::string sceneName, bool into_play) {
    loadSceneInProgress = true;
    if (UIFader* fader = world().find_first<UIFader>()) fader->Fade(FADE::FadeOut, 0.4f, 0.4f);
    co_await seconds(1.0);  // game time: a paused game waits here
    world().global<PlayOnLoad>().scene = into_play ? sceneName : std::string{};
    world().load_scene(sceneName);
    loadSceneInProgress = false;
}

}  // namespace recess
