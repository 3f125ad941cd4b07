/*
 * Brings a freshly started World to each named screen by calling the game's own menu objects from
 * code. A table pairs a name and a scene with a function, and the functions build on one another:
 * the menu stops and the play stops both answer the consent first, and the moves page starts from
 * play by touch. Between steps `tour_run` gives the World frames to act on the last call. Objects
 * are looked up afresh and tested for null, so a missing one skips its step without an error. No
 * stop undoes what it did, so each needs a World of its own.
 */
#include "tools/screenshots/screen_tour.h"

#include "engine/core/world.h"
#include "engine/platform/ads/ad_views.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_text.h"
#include "game/frame/device_choices.h"
#include "game/game.h"
#include "game/input/input_manager.h"
#include "game/input/touch_layout.h"
#include "game/menus/menus.h"
#include "game/screens/ui_manager.h"

namespace recess {

namespace {

// Where the scene has no GDPR object this only runs the 0.2 s, which is 12 frames.
void answer_consent(World& w) {
    if (auto* g = w.find_first<GDPR>()) g->OnClick();
    tour_run(w, 0.2);
}

void show(World& w, const char* menu) {
    answer_consent(w);
    if (auto* ui = w.find_first<UIManager>()) ui->ShowMenu(menu);
}

// The fight (or the course) under way, played by touch so the on-screen controls show.
void play_by_touch(World& w) {
    answer_consent(w);
    if (auto* input = w.find_first<InputManager>()) input->inputType = INPUTTYPE::TOUCHSCREEN;
    if (auto* ui = w.find_first<UIManager>()) ui->ShowMenu("HUD");
}

// A panel the settings open, as its button opens it.
void open_panel(World& w, const char* name) {
    // The name picks the panel among all the openers, and the active test passes over those on
    // hidden menus. The first match ends the search. With no match nothing opens and no frames
    // run.
    for (UITouchLayoutOpener* opener : w.find_all<UITouchLayoutOpener>())
        if (opener->editor == name && opener->entity().active_in_hierarchy()) {
            opener->Open();
            tour_run(w, 0.5);
            return;
        }
}

// The pause's moves page in the fight, as the device in use shows it.
void moves_page(World& w, INPUTTYPE device) {
    play_by_touch(w);
    tour_run(w, 1.0);
    if (auto* p = w.find_first<PauseGame>()) p->OpenPause();
    tour_run(w, 0.3);
    open_panel(w, "MovesPage");
    // Set only now because `play_by_touch` has already chosen TOUCHSCREEN; set earlier, the device
    // would be overwritten. The 12 frames that follow let the page take up the change.
    if (auto* input = w.find_first<InputManager>()) input->inputType = device;
    tour_run(w, 0.2);
}

void interstitial(World& w) {
    answer_consent(w);
    Entity* ad = w.spawn("Ads/Interstitial");
    if (!ad) return;
    if (auto* view = ad->get<AdInterstitialView>()) {
        // The first house ad's words, in the language of the moment.
        if (view->title) view->title->text = tr(w, "new_fighters_in_the_shop");
        if (view->text) view->text->text = tr(w, "seven_playground_legends_are_waiting_unlock");
        if (view->action) view->action->text = tr(w, "shop");
        view->begin();
    }
    tour_run(w, 3.5);  // the close button is up
}

// The functions capture nothing, so the table can be walked more than once, in any order, given a
// fresh World for each stop.
const TourStop kStops[] = {
    {"consent", "LEVEL 1", [](World&) {}},
    {"first screen", "LEVEL 1", answer_consent},
    {"fighters", "LEVEL 1",
     [](World& w) {
         answer_consent(w);
         if (auto* m = w.find_first<MainMenu>()) m->OPENSacado();
     }},
    {"shop", "LEVEL 1", [](World& w) { show(w, "Shop"); }},
    {"features", "LEVEL 1", [](World& w) { show(w, "ShopCaractersFeatures"); }},
    {"settings", "LEVEL 1", [](World& w) { show(w, "SETTINGS"); }},
    {"controls editor", "LEVEL 1",
     [](World& w) {
         show(w, "SETTINGS");
         tour_run(w, 0.2);
         if (auto* opener = w.find_first<UITouchLayoutOpener>()) opener->Open();
     }},
    {"sound and display", "LEVEL 1",
     [](World& w) {
         show(w, "SETTINGS");
         tour_run(w, 0.2);
         open_panel(w, "SoundDisplay");
     }},
    {"levels", "LEVEL 1", [](World& w) { show(w, "Levels"); }},
    {"fight", "LEVEL 1", play_by_touch},
    {"fight at half scale", "LEVEL 1",
     [](World& w) {
         play_by_touch(w);
         // A 1280 by 720 picture then has its scene drawn at 640 by 360, a quarter of the pixels.
         set_render_scale(w, 0.5f);  // the scene at half the pixels each way, the HUD sharp
     }},
    {"pause", "LEVEL 1",
     [](World& w) {
         play_by_touch(w);
         tour_run(w, 1.0);
         if (auto* p = w.find_first<PauseGame>()) p->OpenPause();
     }},
    {"moves by keys", "LEVEL 1", [](World& w) { moves_page(w, INPUTTYPE::KEYBOARD); }},
    {"moves by pad", "LEVEL 1", [](World& w) { moves_page(w, INPUTTYPE::JOYPAD); }},
    {"moves by touch", "LEVEL 1", [](World& w) { moves_page(w, INPUTTYPE::TOUCHSCREEN); }},
    {"game over", "LEVEL 1", [](World& w) { show(w, "GameOver"); }},
    {"level complete", "LEVEL 1", [](World& w) { show(w, "LevelComplete"); }},
    {"win", "LEVEL 1", [](World& w) { show(w, "Win"); }},
    {"interstitial", "LEVEL 1", interstitial},
    {"practice", "PRACTICE", play_by_touch},
    {"course first screen", "COURSE 1", answer_consent},
    {"course", "COURSE 1", play_by_touch},
};

}  // namespace

// Adding 0.5 before the cast rounds to the nearest frame, so a product that lands just under a
// whole number, such as 17.999 for 0.3 s, still gives 18 frames. Zero seconds runs none.
void tour_run(World& world, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.frame(1.0f / 60);
}

// The span points into a static array, so it stays valid for the whole run.
std::span<const TourStop> screen_tour() {
    return kStops;
}

}  // namespace recess
