/*
 * Plays the menus between fights. Each frame update() looks up which of its screens are shown,
 * takes the first one in its list, counts a win or defeat as that screen comes up, and presses the
 * button that leads on. The first screen and the shop go to errand_step(), a small state machine
 * that takes at most one step per call, with errand_ and fighter_ carrying the purchase from step
 * to step. Most presses end in wait(), which holds back the next decision so the screens have time
 * to change.
 */
#include "game/autoplay/menu_bot.h"

#include <cstdlib>
#include <iterator>
#include <vector>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui_graphics.h"
#include "game/autoplay/taps.h"
#include "game/frame/progress_keys.h"
#include "game/screens/screen_names.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(MenuBot)

namespace {

// "12K.3" or "850" as a player reads it: at least that many coins.
int read_coins(const std::string& text) {
    // The digit after "K." counts hundreds: "12K.3" gives 12 * 1000 + 3 * 100 = 12300. Text
    // without "K." is read as a plain number, and empty text gives 0.
    const size_t k = text.find("K.");
    if (k == std::string::npos) return std::atoi(text.c_str());
    return std::atoi(text.substr(0, k).c_str()) * 1000 +
           std::atoi(text.substr(k + 2).c_str()) * 100;
}

std::string tail_after(const std::string& text, const std::string& prefix) {
    // Only the length is compared, so the caller must pass text that does begin with the prefix. A
    // text no longer than the prefix gives an empty string, which read_coins() turns into 0.
    return text.size() > prefix.size() ? text.substr(prefix.size()) : std::string{};
}

}  // namespace

void MenuBot::describe(Schema<MenuBot>& s) {
    s.field("shop", &MenuBot::shop)
        .field("look_at_win", &MenuBot::look_at_win)
        .field("look_at_defeat", &MenuBot::look_at_defeat)
        .field("wins", &MenuBot::wins)
        .field("defeats", &MenuBot::defeats)
        .field("purchases", &MenuBot::purchases);
}

void MenuBot::wait(double seconds) {
    // Sets the deadline afresh from now; a second call replaces the first and does not add to it.
    wait_until_ = world().real_time() + seconds;
}

void MenuBot::update() {
    World& w = world();
    // Real time: a paused game's screens still take taps.
    const double now = w.real_time();
    // The screens it answers, the first one up taking its turn; one look at the UI for all.
    static constexpr const char* kScreens[] = {screens::Win,           screens::GameOver,
                                               screens::LevelComplete, screens::Pause,
                                               screens::Shop,          screens::FarstScren};
    constexpr size_t kCount = std::size(kScreens);
    Entity* shown[kCount];
    // Fills shown[] in the order of kScreens, null where a screen is not up. The first screen has
    // to stay last in that list, because the slot kCount - 1 is read as it below.
    shown_screens(w, kScreens, shown, kCount);
    // A new load brings a new first screen: that is when a player looks at the shop again.
    if (Entity* first = shown[kCount - 1]; first && first != first_seen_.get()) {
        // Hiding and showing the same entity is no new load; only a different one is. An errand
        // left half done belongs to the old screens, so it is dropped.
        first_seen_ = first;
        ++loads_;
        errand_ = Errand::None;
    }
    // Comes after the load check, so a load that happens during a wait is still counted. A screen
    // change is noticed only once the wait is over, and its time on show runs from then.
    if (now < wait_until_) return;

    const char* up = nullptr;
    Entity* root = nullptr;
    for (size_t i = 0; i < kCount && !up; ++i)
        if (shown[i]) {
            up = kScreens[i];
            root = shown[i];
        }
    // With nothing up the name is empty, and that counts as a change too: the same screen coming
    // back after a gap is timed and counted again.
    const std::string now_up = up ? up : "";
    // The counters move only on a change of screen, so a win screen that stays up for many frames
    // adds one win.
    if (now_up != screen_) {
        screen_ = now_up;
        screen_since_ = now;
        if (screen_ == screens::Win) {
            ++wins;
            log().info("autoplay: level " + std::to_string(w.store().get(keys::Num)) +
                       " won; balance " + std::to_string(w.store().get(keys::Best)) + ", cash " +
                       std::to_string(w.store().get(keys::cash)));
        } else if (screen_ == screens::GameOver) {
            ++defeats;
            log().info("autoplay: level " + std::to_string(w.store().get(keys::Num)) +
                       " lost; balance " + std::to_string(w.store().get(keys::Best)));
        }
    }
    if (!up) return;
    const double shown_for = now - screen_since_;

    if (screen_ == screens::Win && shown_for >= look_at_win) {
        // When the button is not found no wait is set, so the search runs again next frame. If the
        // screen is still up after the 3 seconds, next is pressed again without counting another
        // win.
        if (Entity* next = button_with_label(*root, "next")) {
            tap_button(w, *next);
            log().info("autoplay: pressed next on the win screen");
            wait(3.0);
        }
        return;
    }
    // Level-complete shares the defeat screen's delay but is left through "continue", and it adds
    // to neither counter.
    if ((screen_ == screens::GameOver || screen_ == screens::LevelComplete) &&
        shown_for >= look_at_defeat) {
        Entity* b = button_with_label(*root, screen_ == screens::GameOver ? "restart" : "continue");
        if (b) {
            tap_button(w, *b);
            log().info("autoplay: pressed " + std::string(screen_ == screens::GameOver
                                                              ? "restart on the game-over screen"
                                                              : "continue"));
            wait(3.0);
        }
        return;
    }
    if (screen_ == screens::Pause) {
        if (Entity* b = button_with_label(*root, "resume")) tap_button(w, *b);
        // Waits whether or not the button was found, so a paused screen is tried about once a
        // second.
        wait(1.0);
        return;
    }
    if (screen_ == screens::Shop || screen_ == screens::FarstScren) errand_step();
}

// The first screen and the shop: consent, shopping, picking, then PLAY.
void MenuBot::errand_step() {
    World& w = world();
    Entity* first = shown_screen(w, screens::FarstScren);
    if (first) {
        // Checked before the errand, which stands still for as long as the panel is active.
        if (Entity* consent = first->find_child("Consent"); consent && consent->active_self()) {
            if (Entity* ok = button_with_label(*consent, "ok")) {
                tap_button(w, *ok);
                log().info("autoplay: accepted the consent panel");
            }
            wait(0.8);
            return;
        }
    }
    const std::string load = std::to_string(loads_);
    switch (errand_) {
        case Errand::None:
            if (!first) return;
            if (shop && shopped_in_ != load) {
                // Noted before the button is looked for, so the shop is tried once per load. When
                // the errand comes back to None in the same load, it goes straight to play;
                // without a shop button it does so in this same call.
                shopped_in_ = load;
                if (Entity* b = button_with_label(*first, "shop")) {
                    tap_button(w, *b);
                    errand_ = Errand::Buy;
                    wait(1.2);
                    return;
                }
            }
            if (Entity* play = button_with_label(*first, "play")) {
                tap_button(w, *play);
                log().info("autoplay: pressed play on the first screen");
                wait(1.0);
            }
            return;
        case Errand::Buy: {
            Entity* shop_screen = shown_screen(w, screens::Shop);
            if (!shop_screen) return;
            const int balance =
                read_coins(tail_after(label_starting(*shop_screen, "Balance "), "Balance "));
            // The cheapest open card it can pay for: its price tag shows under its name.
            Entity* pick = nullptr;
            int pick_price = 0;
            Entity* panel = shop_screen->find_child("Panel");
            // A shop without a "Panel" child gives an empty list, and the errand moves on to
            // closing the shop.
            for (Entity* card : panel ? panel->children() : std::vector<Entity*>{}) {
                Entity* buy = button_with_label(*card, "buy");
                Entity* lock = card->find_child("Lock");
                Entity* price = card->find_child("Price");
                Entity* name = card->find_child("Name");
                if (!buy || !price || !name || (lock && lock->active_self())) continue;
                const auto* amount = price->get_in_children<UiLabel>();
                const int cost = amount ? read_coins(amount->text) : 0;
                // Keeps the cheapest affordable card, the earlier one on a tie. With a balance of
                // 900 and prices 1200, 850 and 600, the first is skipped, the second is taken, and
                // the third replaces it.
                if (cost > balance || (pick && cost >= pick_price)) continue;
                pick = buy;
                pick_price = cost;
                // Overwritten along with pick, so after the loop it names the card whose buy
                // button will be tapped.
                fighter_ = name->get<UiLabel>() ? name->get<UiLabel>()->text : "";
            }
            if (pick) {
                tap_button(w, *pick);
                ++purchases;
                log().info("autoplay: bought " + fighter_ + " for " + std::to_string(pick_price) +
                           "; balance " + std::to_string(w.store().get(keys::Best)));
                errand_ = Errand::CloseShop;
            } else {
                // An empty name tells CloseShop that nothing was bought; a name left from before
                // would send it off to pick a fighter.
                fighter_.clear();
                errand_ = Errand::CloseShop;
            }
            wait(0.8);
            return;
        }
        case Errand::CloseShop:
            if (Entity* shop_screen = shown_screen(w, screens::Shop))
                if (Entity* back = button_with_label(*shop_screen, "back")) tap_button(w, *back);
            // After a purchase it goes on to the fighter panel, otherwise back to None, where play
            // is pressed.
            errand_ = fighter_.empty() ? Errand::None : Errand::OpenFighters;
            wait(1.0);
            return;
        case Errand::OpenFighters:
            // The errand keeps its place until the first screen is up again.
            if (!first) return;
            if (Entity* b = button_with_label(*first, "fighters")) tap_button(w, *b);
            errand_ = Errand::Pick;
            wait(1.0);
            return;
        case Errand::Pick:
            if (!first) return;
            if (Entity* panel = first->find_child("Select Character");
                panel && panel->active_self()) {
                if (Entity* b = card_button(*panel, fighter_, "pick")) {
                    tap_button(w, *b);
                    log().info("autoplay: picked " + fighter_);
                }
            }
            // Moves on even when the panel or the card was not found, so a failed pick cannot hold
            // up the run.
            errand_ = Errand::CloseFighters;
            wait(0.8);
            return;
        case Errand::CloseFighters:
            if (!first) return;
            if (Entity* panel = first->find_child("Select Character");
                panel && panel->active_self())
                if (Entity* back = button_with_label(*panel, "back")) tap_button(w, *back);
            errand_ = Errand::None;
            // Cleared only here, at the end, since Pick finds the card by this name.
            fighter_.clear();
            wait(1.0);
            return;
        default:
            errand_ = Errand::None;
            return;
    }
}

}  // namespace recess
