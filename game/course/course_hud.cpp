#include "game/course/course_hud.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/schema_codecs.h"
#include "engine/render/render_components.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_text.h"
#include "game/course/course_ghost.h"
#include "game/course/red_light_green_light.h"
#include "game/course/timer.h"
#include "game/frame/assist.h"
#include "game/frame/audio_player.h"
#include "game/frame/progress_keys.h"
#include "game/input/input_manager.h"
#include "game/input/touch_joystick.h"
#include "game/menus/menus.h"
#include "game/player/player_combat.h"
#include "game/screens/screen_names.h"
#include "game/screens/ui_manager.h"

namespace recess {

namespace {
constexpr Color kAmberLamp{1.0f, 0.68f, 0.05f, 1};

// Go and stop in each palette. The two of a palette also differ well in brightness, so they
// read apart in grey too; the second is for players who cannot tell red from green.
struct LampColours {
    Color go, stop;
    const char* name;  // a text key
};
constexpr LampColours kPalettes[] = {
    {{0.15f, 0.85f, 0.25f, 1}, {0.92f, 0.12f, 0.12f, 1}, "lamp_colours_red_green"},
    {{0.05f, 0.35f, 0.95f, 1}, {1.0f, 0.6f, 0.0f, 1}, "lamp_colours_blue_orange"},
};

// Compares the object's own switch, not its state in the hierarchy, so a child of a hidden parent
// is not switched on again every frame. An unset reference is skipped.
void show(const EntityRef& e, bool on) {
    if (Entity* o = e.get(); o && o->active_self() != on) o->set_active(on);
}
}  // namespace

// An entry with the right name but a missing or hidden object does not end the search, so a later
// entry of the same name can still count. A screen under an inactive parent is not up.
bool screen_is_up(const UIManager& ui, const char* name) {
    for (const UI_Screen& s : ui.UIMenus)
        if (s.UI_Name == name)
            if (Entity* e = s.UI_Gameobject.get(); e && e->active_in_hierarchy()) return true;
    return false;
}

RECESS_DEFINE_BEHAVIOUR(CourseHud)

void CourseHud::describe(Schema<CourseHud>& s) {
    s.field("clock", &CourseHud::clock)
        .field("rulesCard", &CourseHud::rulesCard)
        .field("playing", &CourseHud::playing)
        .field("lamp", &CourseHud::lamp)
        .field("lampText", &CourseHud::lampText)
        .field("lampSymbol", &CourseHud::lampSymbol)
        .field("paletteLabel", &CourseHud::paletteLabel)
        .field("hintLine", &CourseHud::hintLine)
        .field("ghostLabel", &CourseHud::ghostLabel)
        .field("causeCard", &CourseHud::causeCard)
        .field("causeLine", &CourseHud::causeLine)
        .field("warningBanner", &CourseHud::warningBanner)
        .field("warningText", &CourseHud::warningText)
        .field("warningSfx", &CourseHud::warningSfx)
        .field("started", &CourseHud::started)
        .field("controlsHint", &CourseHud::controlsHint)
        .field("unusedControls", &CourseHud::unusedControls)
        .field("unusedHud", &CourseHud::unusedHud)
        .op("TogglePalette", &CourseHud::TogglePalette)
        .op("ToggleGhost", &CourseHud::ToggleGhost);
}

void CourseHud::start() {
    started = false;
    controls_fitted_ = false;
    last_tick_ = 0;
    if (!clock) log().error("'" + entity().name() + "' CourseHud: field 'clock' is not set");
    show(causeCard, false);
    show(warningBanner, false);
}

void CourseHud::update() {
    const UIManager* ui = world().find_first<UIManager>();
    // Without menus there is nobody to press play: the race starts at once.
    const bool first_screen = ui && screen_is_up(*ui, screens::FarstScren);
    const bool hud = !ui || screen_is_up(*ui, screens::HUD);
    const bool game_over = ui && screen_is_up(*ui, screens::GameOver);
    if (hud && !started) start_clock();
    fit_controls();
    // The consent panel of a first launch comes over the first screen: the card waits for it.
    const GDPR* consent = world().find_first<GDPR>();
    const Entity* panel = consent ? consent->pan.get() : nullptr;
    show(rulesCard, first_screen && !(panel && panel->active_in_hierarchy()));
    show(playing, hud && started);
    const std::string why = game_over ? cause() : std::string();
    show(causeCard, !why.empty());
    if (UiLabel* line = causeLine.get(); line && !why.empty())
        line->text = tr(world(), why == kMovedOnRed ? "shot_moved_on_red" : "shot_time_ran_out");
    if (started) show_light();
    if (hud && started)
        show_warning();
    else
        show(warningBanner, false);

    // The play button said go; the clock's start writes hold. While the clock still shows
    // its first green, the go stands.
    if (started)
        if (Entity* c = clock.get())
            if (const Timer* t = c->get<Timer>(); t && t->StartTime > 115 && t->StartTime < 120)
                if (world().store().get(keys::redgreen) == 0)
                    world().store().set(keys::redgreen, 1);
}

// The rules card names only the keys the course uses, in place of the first screen's hint, and
// of the on-screen controls only the stick (and the HUD's pause) show: there is nobody to punch
// here. The cards go into the screens they belong to.
void CourseHud::fit_controls() {
    if (UiLabel* line = hintLine.get())
        if (std::string hint = tr(world(), controlsHint); line->text != hint) line->text = hint;
    if (Entity* hint = world().find("Controls Hint")) hint->set_active(false);
    if (controls_fitted_) return;
    const UIManager* ui = world().find_first<UIManager>();
    if (!ui) return;
    controls_fitted_ = true;
    // Each card goes into the screen it belongs to: drawn with it, under the fade over the
    // screens and under an ad, and shown only while its screen is up.
    const std::pair<const EntityRef*, const char*> homes[] = {{&rulesCard, screens::FarstScren},
                                                              {&playing, screens::HUD},
                                                              {&warningBanner, screens::HUD},
                                                              {&causeCard, screens::GameOver}};
    for (const UI_Screen& s : ui->UIMenus) {
        Entity* screen = s.UI_Gameobject.get();
        if (!screen) continue;
        for (const auto& [card, name] : homes)
            if (Entity* c = card->get(); c && s.UI_Name == name && c->parent() != screen)
                c->set_parent(screen, false);
        if (s.UI_Name == screens::TouchScreenControls)
            for (const std::string& control : unusedControls)
                if (Entity* button = screen->find_child(control)) button->set_active(false);
        if (s.UI_Name == screens::HUD)
            for (const std::string& part : unusedHud)
                if (Entity* e = screen->find_child(part)) e->set_active(false);
    }
}

// Sets started even when the clock is missing, so the start is done and logged once and not on
// every frame.
void CourseHud::start_clock() {
    started = true;
    if (Entity* c = clock.get()) c->set_active(true);
    log().info("course: the race starts");
}

static const LampColours& palette(World& world) {
    return kPalettes[world.store().get(CourseHud::kPaletteKey) == 1 ? 1 : 0];
}

void CourseHud::TogglePalette() {
    ProgressStore& store = world().store();
    store.set(kPaletteKey, store.get(kPaletteKey) == 1 ? 0 : 1);
    log().info(std::string("course: ") + palette(world()).name);
}

// Never by colour alone: stop is a square lamp with bars and the words, go a round one with an
// arrow and the words; the signal lamps on the field are a box and a ball.
void CourseHud::show_light() {
    const bool red = world().store().get(keys::redgreen2) == 4;
    const LampColours& c = palette(world());
    if (UiPicture* p = lamp.get()) {
        p->color = red ? c.stop : c.go;
        p->shape = red ? UiShape::Rect : UiShape::Circle;
    }
    if (UiLabel* sym = lampSymbol.get()) sym->text = red ? "||" : ">";
    if (UiLabel* t = lampText.get()) {
        t->text = tr(world(), red ? "red_light_stop" : "green_light_go");
        t->color = red ? c.stop : c.go;
    }
}

void CourseHud::ToggleGhost() {
    ProgressStore& store = world().store();
    const bool off = store.get(CourseGhost::kOffKey) != 1;
    store.set(CourseGhost::kOffKey, off ? 1 : 0);
    log().info(off ? "course: the best run's ghost is hidden"
                   : "course: the best run's ghost shows");
}

void CourseHud::late_update() {
    const LampColours& c = palette(world());
    if (UiLabel* label = paletteLabel.get()) label->text = tr(world(), c.name);
    if (UiLabel* label = ghostLabel.get())
        label->text =
            tr(world(), world().store().get(CourseGhost::kOffKey) == 1 ? "best_run_ghost_off"
                                                                       : "best_run_ghost_on");
    if (!started) return;
    const bool red = world().store().get(keys::redgreen2) == 4;
    if (Entity* e = clock.get())
        if (const Timer* t = e->get<Timer>())
            if (UiLabel* text = t->TimerText.get()) text->color = red ? c.stop : c.go;
    if (const auto* lights = world().find_first<RedLightGreenLight>()) {
        const std::pair<const EntityRef*, Color> lamps[] = {{&lights->RedLight, c.stop},
                                                            {&lights->GreenLight, c.go}};
        for (const auto& [lamp_object, colour] : lamps)
            if (Entity* o = lamp_object->get())
                if (auto* shape = o->get<ShapeRenderer>()) shape->color = colour;
    }
}

// Only in the easier game: the three seconds before each red blink the lamp amber with a tick
// a second, and while a push on red is still forgiven the banner counts the rest down.
void CourseHud::show_warning() {
    const Entity* c = clock.get();
    const Timer* t = c ? c->get<Timer>() : nullptr;
    // Nothing to warn of once the race is over for the player.
    const bool over = PlayerCombat::flags(world()).fin || !cause().empty();
    if (!t || over || !assist_on(world())) {
        show(warningBanner, false);
        return;
    }
    const float to_red = seconds_to_red(t->StartTime);
    const float since_red = seconds_since_red(t->StartTime);
    const bool coming = to_red >= 0 && to_red < assist_tuning().redWarning;
    const bool forgiven = since_red >= 0 && since_red < kRedLightGrace;
    show(warningBanner, coming || forgiven);
    std::string line;
    if (coming) {
        const int whole = static_cast<int>(std::ceil(to_red));
        if (whole != last_tick_) {
            last_tick_ = whole;
            if (!warningSfx.empty()) world().global<GlobalAudioPlayer>().PlaySFX(warningSfx);
        }
        line = tr(world(), "red_in_n_get_ready", {{"n", std::to_string(whole)}});
        const bool blink = std::fmod(to_red, 0.5f) > 0.25f;
        if (UiPicture* p = lamp.get()) p->color = blink ? kAmberLamp : palette(world()).go;
        if (UiLabel* l = lampText.get()) {
            l->text = tr(world(), "get_ready");
            l->color = kAmberLamp;
        }
    } else {
        last_tick_ = 0;
        if (forgiven) {
            char rest[16];
            std::snprintf(rest, sizeof rest, "%.1f", kRedLightGrace - since_red);
            line = tr(world(), "stand_still_n", {{"n", rest}});
        }
    }
    if (UiLabel* l = warningText.get()) {
        l->text = std::move(line);
        l->color = coming ? kAmberLamp : palette(world()).stop;
    }
}

std::string CourseHud::cause() const {
    switch (PlayerCombat::flags(world()).shot) {
        case CourseShot::MovedOnRed:
            return kMovedOnRed;
        case CourseShot::TimeRanOut:
            return kTimeRanOut;
        case CourseShot::None:
            break;
    }
    return {};
}

}  // namespace recess
