/*
 * Carries out what the menus' buttons ask: switches screens by name through the UI manager,
 * changes coins and stored progress, stops and restarts time, and loads scenes. The describe
 * methods register the button methods as named ops. Starting play marks FightHold as played and
 * makes currentLevelId match the open scene; the game-over screen later reads that id to choose
 * between a restart and the next level. A wish to go straight into play travels in PlayOnLoad and
 * is used up when the first screen starts.
 */
#include "game/menus/menus.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/app_events.h"
#include "engine/core/schema_codecs.h"
#include "engine/input/input.h"
#include "engine/scene/resources.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_push_button.h"
#include "engine/ui/ui_text.h"
#include "game/ads/ad_dispatch.h"
#include "game/economy/coins.h"
#include "game/economy/shop.h"
#include "game/enemies/enemy_wave_system.h"
#include "game/frame/audio_player.h"
#include "game/frame/global_game_settings.h"
#include "game/frame/progress_keys.h"
#include "game/level/fight_hold.h"
#include "game/screens/screen_names.h"
#include "game/screens/ui_manager.h"

namespace recess {

RECESS_DEFINE_RECORD(WebPages)
RECESS_DEFINE_BEHAVIOUR(MainMenu)
RECESS_DEFINE_BEHAVIOUR(FarstScren)
RECESS_DEFINE_BEHAVIOUR(Win)
RECESS_DEFINE_BEHAVIOUR(PauseGame)
RECESS_DEFINE_BEHAVIOUR(GDPR)
RECESS_DEFINE_BEHAVIOUR(SceneRestart)
RECESS_DEFINE_BEHAVIOUR(ButtonFlicker)
RECESS_DEFINE_BEHAVIOUR(GameOverScrn)

namespace {

constexpr int kWinCash = 5738;

// Null when the world has no UI manager; show_menu and close_menu then do nothing.
UIManager* ui_manager(World& w) {
    return w.find_first<UIManager>();
}

void show_menu(World& w, const char* screen) {
    if (UIManager* ui = ui_manager(w)) ui->ShowMenu(screen);
}

void close_menu(World& w, const char* screen) {
    if (UIManager* ui = ui_manager(w)) ui->CloseMenu(screen);
}

}  // namespace

void WebPages::describe(Schema<WebPages>& s) {
    s.field("MoreGamesPage", &WebPages::MoreGamesPage)
        .field("ReviewPage", &WebPages::ReviewPage)
        .field("PrivacyPolicyPage", &WebPages::PrivacyPolicyPage);
}

// ---- MainMenu ----

void MainMenu::describe(Schema<MainMenu>& s) {
    s.field("coin", &MainMenu::coin)
        .field("Gadget", &MainMenu::Gadget)
        .field("SelectCharacter", &MainMenu::SelectCharacter);
    s.op("gadget", &MainMenu::gadget)
        .op("Add500", &MainMenu::Add500)
        .op("Add2500", &MainMenu::Add2500)
        .op("Add5500", &MainMenu::Add5500)
        .op("Add6600", &MainMenu::Add6600)
        .op("Add11000", &MainMenu::Add11000)
        .op("Add30000", &MainMenu::Add30000)
        .op("Add250000", &MainMenu::Add250000)
        .op("ChangeYes", &MainMenu::ChangeYes)
        .op("select", &MainMenu::select)
        .op("OPENFeatures", &MainMenu::OPENFeatures)
        .op("CLOSFeatures", &MainMenu::CLOSFeatures)
        .op("OPENSacado", &MainMenu::OPENSacado)
        .op("CLOSSacado", &MainMenu::CLOSSacado)
        .op("CLOSSacado2", &MainMenu::CLOSSacado2)
        .op("OPENSHOP", &MainMenu::OPENSHOP)
        .op("CLOSSHOP", &MainMenu::CLOSSHOP)
        .op("CLOSSHOP2", &MainMenu::CLOSSHOP2)
        .op("OPENESETTINGS", &MainMenu::OPENESETTINGS)
        .op("CLOSSETTINGS", &MainMenu::CLOSSETTINGS)
        .op("CLOSSETTINGS2", &MainMenu::CLOSSETTINGS2)
        .op("MoreGame", &MainMenu::MoreGame)
        .op("Review", &MainMenu::Review)
        .op("PrivacyPolicy", &MainMenu::PrivacyPolicy)
        .op("Ads", &MainMenu::Ads)
        .op("Quit", &MainMenu::Quit)
        .op("REWORED", &MainMenu::REWORED);
}

void MainMenu::show(const char* screen) {
    show_menu(world(), screen);
}

void MainMenu::close(const char* screen) {
    close_menu(world(), screen);
}

// With no coin holder set, no label is refreshed. That differs from passing a null holder to
// refresh_coin_label, as grant() can do.
void MainMenu::refresh_coin() {
    if (Entity* holder = coin.get()) refresh_coin_label(world(), holder);
}

void MainMenu::gadget() {
    if (AudioSource* source = entity().get<AudioSource>()) source->play_one_shot(Gadget);
}

// Goes through add_to_balance, unlike the larger grants, which raise the CoinGrantCounters
// instead.
void MainMenu::Add500() {
    add_to_balance(world(), 500);
    refresh_coin();
}

// Raises both counters by the same amount: Add2500 puts 2500 on CoinAmount and 2500 on
// CoinAmount2. With label_in_scene the label refresh gets a null holder instead of this menu's own
// coin; only Add250000 uses the menu's own.
void MainMenu::grant(int amount, bool label_in_scene) {
    CoinGrantCounters& counters = world().global<CoinGrantCounters>();
    counters.CoinAmount += amount;
    counters.CoinAmount2 += amount;
    if (label_in_scene)
        refresh_coin_label(world(), nullptr);
    else
        refresh_coin();
}

void MainMenu::ChangeYes(int x) {
    if (Shop* shop = world().find_first<Shop>()) shop->ChangeYes(x);
}

void MainMenu::select() {
    if (Shop* shop = world().find_first<Shop>()) shop->Selected();
}

void MainMenu::OPENFeatures() {
    show(screens::ShopCaractersFeatures);
}

void MainMenu::CLOSFeatures() {
    show(screens::FarstScren);
    refresh_coin();
}

// Switches the panel's entity directly, not through the UI manager, so no other screen is shown or
// closed. CLOSSacado2 undoes just this, while CLOSSacado shows the first screen instead.
void MainMenu::OPENSacado() {
    if (Entity* panel = SelectCharacter.get()) panel->set_active(true);
}

void MainMenu::CLOSSacado() {
    show(screens::FarstScren);
    refresh_coin();
}

void MainMenu::CLOSSacado2() {
    if (Entity* panel = SelectCharacter.get()) panel->set_active(false);
}

void MainMenu::OPENSHOP() {
    show(screens::Shop);
}

// The shop has two ways out: this one leads back to the HUD, CLOSSHOP2 to the first screen. The
// two settings closers split the same way.
void MainMenu::CLOSSHOP() {
    close(screens::Shop);
    show(screens::HUD);
    refresh_coin();
}

void MainMenu::CLOSSHOP2() {
    close(screens::Shop);
    show(screens::FarstScren);
    refresh_coin();
}

void MainMenu::OPENESETTINGS() {
    show(screens::SETTINGS);
}

void MainMenu::CLOSSETTINGS() {
    close(screens::SETTINGS);
    show(screens::HUD);
}

void MainMenu::CLOSSETTINGS2() {
    close(screens::SETTINGS);
    show(screens::FarstScren);
}

// The member pointer picks which address of the WebPages asset to open, so the three page buttons
// share one set of checks. A missing template is logged and nothing opens.
void MainMenu::open_page(std::string WebPages::*page) {
    if (!world().resources().has_template("WebPages")) {
        log().error("no web pages set (content/resources/WebPages.json)");
        return;
    }
    if (auto pages = world().resources().asset<WebPages>("WebPages"))
        open_web_page(world(), (*pages).*page);
}

void MainMenu::MoreGame() {
    open_page(&WebPages::MoreGamesPage);
}

void MainMenu::Review() {
    open_page(&WebPages::ReviewPage);
}

void MainMenu::PrivacyPolicy() {
    open_page(&WebPages::PrivacyPolicyPage);
    // The ad call does not depend on the page: it runs even when open_page returned early.
    Ads();
}

void MainMenu::Ads() {
    dispatch_menu_ad(world());
}

void MainMenu::Quit() {
    // Stored values are flushed before the quit is asked for, so changes still in memory are not
    // lost with the app.
    world().store().flush();
    world().request_quit();
}

// ---- FarstScren ----

void FarstScren::describe(Schema<FarstScren>& s) {
    s.field("coin", &FarstScren::coin)
        .op("DisableAllScreens", &FarstScren::DisableAllScreens)
        .op("DisableAllScreens2", &FarstScren::DisableAllScreens2)
        .op("ADDDDDDD", &FarstScren::ADDDDDDD)
        .op("Ads", &FarstScren::Ads);
}

void FarstScren::start() {
    // Stays 0 while the first screen waits; play() sets it to 1.
    world().store().set(keys::redgreen, 0);
    // The record is replaced whole, so nothing from an earlier scene is kept; play() then sets its
    // played flag.
    world().global<FightHold>() = {EntityRef(&entity()), false};
    // A restart opens the scene straight into play.
    PlayOnLoad& wanted = world().global<PlayOnLoad>();
    // Compared before the clear below, which uses up the wish whether or not it matched. If "LEVEL
    // 1" was wanted but "COURSE 1" opens, the result is false and a later load of "LEVEL 1" does
    // not jump into play by mistake.
    const bool into_play = !wanted.scene.empty() && wanted.scene == world().scene_name();
    wanted.scene.clear();
    if (into_play) play(false);
}

void FarstScren::DisableAllScreens() {
    play(true);
}

// Shared by the play button and by start(). Only the button passes true, so a scene that opens
// straight into play asks for no ad here.
void FarstScren::play(bool with_ad) {
    world().global<FightHold>().played = true;
    close_menu(world(), screens::FarstScren);
    show_menu(world(), screens::HUD);
    world().store().set(keys::redgreen, 1);
    refresh_coin_label(world(), nullptr);
    // The level in play is the level list's entry for this scene, so the next-level rule of
    // the game-over screen goes on from here rather than from wherever the id was left.
    GlobalGameSettings& g = world().global<GlobalGameSettings>();
    const std::string& scene = world().scene_name();
    const int count = static_cast<int>(g.LevelData.size());
    auto is_here = [&](int id) {
        // The range check comes first, so a negative id or one past the end of the list is simply
        // not a match and never indexes it.
        return id >= 0 && id < count && g.LevelData[static_cast<size_t>(id)].sceneToLoad == scene;
    };
    // An id that already points at this scene is kept, because several entries may share one
    // scene. If entries 0 and 2 both load it and the id is 2, a plain search would fall back to 0
    // and the player would repeat levels. When no entry matches, the id stays as it was.
    if (!is_here(g.currentLevelId))
        for (int id = 0; id < count; ++id)
            if (is_here(id)) {
                g.currentLevelId = id;
                break;
            }
    if (with_ad) Ads();
}

// The wave system moves on whether or not a coin holder is set; the label refresh and the burst
// need the holder.
void FarstScren::DisableAllScreens2() {
    if (EnemyWaveSystem* waves = world().find_first<EnemyWaveSystem>()) waves->nextlevel();
    if (Entity* holder = coin.get()) {
        refresh_coin_label(world(), holder);
        if (coinseffectOnStart* burst = world().find_first<coinseffectOnStart>()) burst->actul();
    }
}

void FarstScren::ADDDDDDD() {
    world().global<CoinGrantCounters>().CoinAmount += 1000;
    world().global<CoinGrantCounters>().CoinAmount2 += 1000;
    if (Entity* holder = coin.get()) refresh_coin_label(world(), holder);
}

void FarstScren::Ads() {
    dispatch_ad(world());
}

// ---- Win ----

void Win::describe(Schema<Win>& s) {
    s.op("Next", &Win::Next).op("Ads", &Win::Ads);
}

void Win::start() {
    Ads();
}

void Win::Next() {
    // A second press while the load runs stops here, so Num and the cash go up once and not once
    // per press.
    if (loadSceneInProgress) return;
    ProgressStore& store = world().store();
    // The same scene is loaded again, so the step forward lies in the stored Num, for example from
    // 3 to 4. Both values are set before the load begins, so the reopened scene can read the new
    // ones.
    store.set(keys::Num, store.get(keys::Num) + 1);
    store.set(keys::cash, store.get(keys::cash) + kWinCash);
    LoadScene(world().scene_name());
    Ads();
}

void Win::Ads() {
    dispatch_ad(world());
}

// ---- PauseGame ----

void PauseGame::describe(Schema<PauseGame>& s) {
    s.field("pauseMenu", &PauseGame::pauseMenu).field("playMenu", &PauseGame::playMenu);
    s.op("Pause", &PauseGame::Pause)
        .op("play", &PauseGame::play)
        .op("OpenPause", &PauseGame::OpenPause)
        .op("Resume", &PauseGame::Resume);
}

void PauseGame::on_enable() {
    // The handler captures this object, so the subscription is held only while the component is
    // enabled; on_disable drops it.
    focus_ = app_events(world()).focus.subscribe([this](bool has_focus) { on_focus(has_focus); });
}

void PauseGame::on_disable() {
    focus_.reset();
}

void PauseGame::Pause() {
    world().set_time_scale(0);
}

// Always 1: a slow motion cut short by the pause is over, and no scale found at the pause can
// outlive it into this level or the next.
void PauseGame::play() {
    world().set_time_scale(1);
}

// Time stops first, so the pause screen comes up clear rather than through a fade that could
// never run; on resume time runs first, so the game fades back in.
void PauseGame::OpenPause() {
    Pause();
    if (UIManager* ui = ui_manager(world())) ui->ShowMenu(pauseMenu);
}

void PauseGame::Resume() {
    play();
    if (UIManager* ui = ui_manager(world())) ui->ShowMenu(playMenu);
}

void PauseGame::on_focus(bool has_focus) {
    // Getting focus back does nothing, so the game stays paused until the player resumes it. A
    // time scale of 0 means it is already stopped, and the pause screen is not opened a second
    // time.
    if (has_focus || world().time_scale() == 0) return;
    // Only a game in play pauses itself; a menu has nothing to lose, and a paused game waits.
    UIManager* ui = ui_manager(world());
    if (!ui) return;
    bool in_play = false;
    // In play means that an entry named playMenu has its entity switched on; the entity's own flag
    // is read, not its parents'.
    for (const UI_Screen& s : ui->UIMenus)
        if (s.UI_Name == playMenu)
            if (Entity* e = s.UI_Gameobject.get(); e && e->active_self()) in_play = true;
    if (!in_play) return;
    log().info("the app lost focus: the game pauses");
    OpenPause();
}

// ---- GDPR ----

void GDPR::describe(Schema<GDPR>& s) {
    s.field("pan", &GDPR::pan)
        .field("key", &GDPR::key)
        .field("check", &GDPR::check)
        .field("selectAfter", &GDPR::selectAfter);
    s.op("OnClick", &GDPR::OnClick).op("Decline", &GDPR::Decline);
}

// The stored answer is polled each frame. OnClick and Decline only write 1 or 2, and the panel
// closes here, which also covers an answer stored before the panel came up. Any other value leaves
// the panel alone.
void GDPR::update() {
    check = world().store().get(key);
    if (check != 1 && check != 2) return;
    Entity* panel = pan.get();
    // Once the panel is hidden, later frames return here, so the selection is handed on once and
    // not pulled back every frame.
    if (!panel || !panel->active_self()) return;
    panel->set_active(false);
    Entity* selected = ui_selected(world());
    bool in_panel = false;
    // Climbs from the selected element through its parents to see whether it lies inside the
    // panel. A selection elsewhere is left where it is; one inside the panel, or none at all,
    // moves to selectAfter.
    for (Entity* e = selected; e; e = e->parent()) in_panel |= e == panel;
    if (!selected || in_panel)
        if (Entity* next = selectAfter.get()) ui_set_selected(world(), next);
}

void GDPR::OnClick() {
    world().store().set(key, 1);
}

void GDPR::Decline() {
    world().store().set(key, 2);
}

void SceneRestart::describe(Schema<SceneRestart>& s) {
    s.field("menuScene", &SceneRestart::menuScene);
    s.op("Restart", &SceneRestart::Restart).op("Menu", &SceneRestart::Menu);
}

void SceneRestart::Restart() {
    load(world().scene_name(), true);
}

void SceneRestart::Menu() {
    load(menuScene, false);
}

void SceneRestart::load(const std::string& scene, bool into_play) {
    // Checked before time is touched, so a second press during a load changes nothing.
    if (loadSceneInProgress) return;
    // Only a full stop is lifted here; a slow motion above 0 keeps its scale.
    if (world().time_scale() == 0)
        if (PauseGame* pause = world().find_first<PauseGame>()) pause->play();
    if (into_play)
        LoadSceneIntoPlay(scene);
    else
        LoadScene(scene);
}

// ---- ButtonFlicker ----

void ButtonFlicker::describe(Schema<ButtonFlicker>& s) {
    s.field("buttonText", &ButtonFlicker::buttonText)
        .field("flickerSpeed", &ButtonFlicker::flickerSpeed)
        .field("flickerDuration", &ButtonFlicker::flickerDuration);
    s.op("StartButtonFlicker", &ButtonFlicker::StartButtonFlicker);
}

// A blink cut short may have left the label switched off, so it is switched on again for the next
// time the screen shows.
void ButtonFlicker::on_disable() {
    if (UiLabel* label = buttonText.get()) label->set_enabled(true);
}

void ButtonFlicker::StartButtonFlicker() {
    start_routine("blink", blink());
}

Routine ButtonFlicker::blink() {
    for (float t = 0; t < flickerDuration;) {
        // Looked up again on each pass, because the label may be gone after the wait for the next
        // frame; the routine then ends.
        UiLabel* label = buttonText.get();
        if (!label) co_return;
        // Visible during the positive half of the sine. At the default speed of 40 one on-off
        // cycle takes 2π / 40, about 0.16 seconds, so roughly six blinks fit into the default
        // duration of one second.
        label->set_enabled(std::sin(world().time() * flickerSpeed) > 0);
        co_await next_frame();
        t += world().delta_time();
    }
    // The last pass may have ended on the hidden half, so the label is left visible.
    if (UiLabel* label = buttonText.get()) label->set_enabled(true);
}

// ---- GameOverScrn ----

void GameOverScrn::describe(Schema<GameOverScrn>& s) {
    s.field("text", &GameOverScrn::text)
        .field("subtext", &GameOverScrn::subtext)
        .field("TextRestart", &GameOverScrn::TextRestart)
        .field("TextNextLevel", &GameOverScrn::TextNextLevel)
        .field("ColorTransition", &GameOverScrn::ColorTransition)
        .field("speed", &GameOverScrn::speed)
        .field("restartInProgress", &GameOverScrn::restartInProgress)
        .field("pressDelay", &GameOverScrn::pressDelay)
        .field("alwaysRestart", &GameOverScrn::alwaysRestart);
    s.op("skip", &GameOverScrn::skip);
}

void GameOverScrn::on_enable() {
    actions_ = InputManager::onInputEvent(world()).subscribe(
        [this](const std::string& action, BUTTONSTATE state) {
            // The action name is passed on so that directions can be left to the buttons; update()
            // passes null for pointer and Return presses.
            if (state == BUTTONSTATE::PRESS && !left_to_buttons(&action)) press();
        });
    if (!subtext) log().info("no subtext assigned");
    // Cleared at each opening, since a flag left over from an earlier press would make the screen
    // ignore every later one.
    restartInProgress = false;
    opened_at_ = world().real_time();
    // A delay of 0 or less makes the screen ready at once; otherwise it starts blank and update()
    // turns it on.
    show_ready(pressDelay <= 0);
}

void GameOverScrn::on_disable() {
    actions_.reset();
}

// Until it is ready the line is blank and the buttons are greyed and take nothing; then the
// line tells what a press does.
void GameOverScrn::show_ready(bool ready) {
    ready_ = ready;
    // The wording is chosen through restarts(), the same test press() uses, so the line and the
    // press agree. A screen without this label still gets its buttons switched.
    if (UiLabel* line = subtext.get())
        line->text = !ready ? std::string{} : tr(world(), restarts() ? TextRestart : TextNextLevel);
    for (UiPushButton* button : entity().get_all_in_children<UiPushButton>())
        button->interactable = ready;
}

void GameOverScrn::update() {
    if (UiLabel* headline = text.get(); headline && headline->entity().active_in_hierarchy()) {
        // Ping-pong between 0 and 1.
        const double p = std::fmod(world().time() * speed, 2.0);
        // The remainder runs from 0 to 2 and its upper half is folded back. At speed 3.5 and time
        // 0.4 the product is 1.4, which gives 2 - 1.4 = 0.6 on the gradient.
        headline->color = ColorTransition.evaluate(static_cast<float>(p <= 1 ? p : 2 - p));
    }
    // Real time: a defeat in slow motion or under a pause keeps the same short wait. Until
    // then every frame, for buttons that came up after the screen.
    if (!ready_) show_ready(world().real_time() - opened_at_ >= pressDelay);
    const Input in(world());
    // Read after the readiness step above, so a press on the very frame the wait ends already
    // counts. One key may also arrive as an input action in the same frame; restartInProgress lets
    // only the first of the two start a load.
    if ((in.pointer_down() || in.key_down(Key::Return)) && !left_to_buttons(nullptr)) press();
}

// Goes through the same checks as any other press, so it does nothing during the opening wait or
// under a modal panel.
void GameOverScrn::skip() {
    press();
}

// With more than one button up (RESTART and WATCH) any key still restarts, but the directions
// steer between the buttons, Return and the pad's A press the selected one and a tap on a
// button is that button's.
bool GameOverScrn::left_to_buttons(const std::string* action) const {
    UiEventService* ui = ui_events(world());
    if (!ui) return false;
    int shown = 0;
    // Only buttons visible through their whole parent chain count, so a hidden second button does
    // not change how presses are read.
    for (const UiPushButton* button : entity().get_all_in_children<UiPushButton>())
        if (button->entity().active_in_hierarchy()) ++shown;
    // With one button or none there is nothing to steer between, so no press is held back.
    if (shown < 2) return false;
    if (action && (*action == actions::Left || *action == actions::Right ||
                   *action == actions::Up || *action == actions::Down))
        return true;
    // A tap may land on a child of a button, such as its text, so the search climbs to the nearest
    // push button. That button alone decides: it must sit under this screen, and parents further
    // up are not tried.
    const auto mine = [&](const Entity* e) {
        for (; e; e = e->parent())
            if (e->get<UiPushButton>()) return e->is_descendant_of(entity());
        return false;
    };
    const Input in(world());
    // The submit keys count only while the selection is on one of this screen's buttons; with the
    // selection elsewhere they restart or continue like any other key.
    for (Key k : ui->submit_keys)
        if (in.key_down(k) && mine(ui->selected())) return true;
    return in.pointer_down() && mine(ui->receiver_at(in.pointer_position()));
}

// True for a defeat screen, for a game without a level list, and when no entry follows the current
// one.
bool GameOverScrn::restarts() const {
    return alwaysRestart || world().global<GlobalGameSettings>().LevelData.empty() ||
           lastLevelReached();
}

void GameOverScrn::press() {
    if (!ready_) return;
    // While a modal panel covers this screen, the press belongs to that panel.
    if (UiEventService* ui = ui_events(world()); ui && !ui->in_modal(entity())) return;
    if (restarts()) {
        // Set before the sound and the load, so further presses while the scene is loading neither
        // replay the sound nor start another load.
        if (restartInProgress) return;
        restartInProgress = true;
        world().global<GlobalAudioPlayer>().PlaySFX("ButtonStart");
        if (ButtonFlicker* flicker = entity().get_in_children<ButtonFlicker>())
            flicker->StartButtonFlicker();
        LoadSceneIntoPlay(world().scene_name());
        return;
    }
    // restarts() was false, so next_entry() is at least 0 here, and the scene name and the id come
    // from the same entry.
    LoadLevel(GetNextSceneName(), next_entry());
}

// The levels of the list go on in order among those of the same scene: the street's entries
// one after the other, the course's after the course's; the practice yard has none after it.
// Entries a second build of the list appended again (ids that do not grow) end the run.
int GameOverScrn::next_entry() const {
    const auto& list = world().global<GlobalGameSettings>().LevelData;
    const int count = static_cast<int>(list.size());
    // Despite its name this is a position in the list, not a levelId. Outside the list there is no
    // next entry, and -1 makes the screen restart the scene.
    const int at = world().global<GlobalGameSettings>().currentLevelId;
    if (at < 0 || at >= count) return -1;
    const LevelData& here = list[static_cast<size_t>(at)];
    for (int i = at + 1; i < count; ++i) {
        const LevelData& e = list[static_cast<size_t>(i)];
        // Compared with the current entry, not with the one just before. For levelIds 1, 2, 3, 1,
        // 2, 3 and position 2, the entry at 3 has levelId 1, which is not above 3, so the run ends
        // there.
        if (e.levelId <= here.levelId) return -1;
        // Entries of other scenes are stepped over. With scenes A, B, A and growing ids, position
        // 0 leads to 2 and position 1 to -1.
        if (e.sceneToLoad == here.sceneToLoad) return i;
    }
    return -1;
}

bool GameOverScrn::lastLevelReached() const {
    return next_entry() < 0;
}

// Empty when no entry follows; press() has already turned to a restart in that case.
std::string GameOverScrn::GetNextSceneName() const {
    const int next = next_entry();
    return next < 0 ? std::string{}
                    : world()
                          .global<GlobalGameSettings>()
                          .LevelData[static_cast<size_t>(next)]
                          .sceneToLoad;
}

void GameOverScrn::LoadLevel(std::string sceneName, int levelId) {
    // Shares its flag with the restart branch of press(), so whichever runs first shuts out the
    // other until the screen is enabled again.
    if (restartInProgress) return;
    restartInProgress = true;
    world().global<GlobalAudioPlayer>().PlaySFX("ButtonStart");
    if (ButtonFlicker* flicker = entity().get_in_children<ButtonFlicker>())
        flicker->StartButtonFlicker();
    // Set before the load, so play() in the next scene finds an id that already matches and keeps
    // it. Without this, the search there would settle on the first entry of that scene.
    world().global<GlobalGameSettings>().currentLevelId = levelId;
    LoadScene(std::move(sceneName));
}

}  // namespace recess
