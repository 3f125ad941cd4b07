/*
 * Runs the two shops, the level locks and the choice of fighter on top of the progress store. On
 * each frame the shops compare the balance under "Best" with fixed prices and hide the locks it
 * has reached; the character shop also stores unlocks and purchases per entry. A purchase checks
 * the balance, swaps the objects on show, charges through add_to_balance and refreshes the coin
 * label. The chosen fighter is shared through the world's CharacterPick, which the selection
 * settles in awake so that the shop can read it in start.
 */
#include "game/economy/shop.h"

#include "engine/core/schema_codecs.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/economy/coins.h"
#include "game/enemies/enemy_wave_system.h"
#include "game/frame/audio_player.h"
#include "game/frame/progress_keys.h"
#include "game/level/level_init.h"
#include "game/player/player_combat.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(Shop)
RECESS_DEFINE_BEHAVIOUR(ShopFeatures)
RECESS_DEFINE_BEHAVIOUR(CharacterLock)
RECESS_DEFINE_BEHAVIOUR(CaracterSelection)
RECESS_DEFINE_BEHAVIOUR(CaracterSelectionUI)

namespace {

void show(const EntityRef& r, bool on) {
    if (Entity* e = r.get()) e->set_active(on);
}

// Gives 0 for a number outside the table, which the balance check in buy would take for a free
// entry, so callers keep to the numbers in kShopEntries.
int price_of(int number) {
    for (const ShopEntry& e : kShopEntries)
        if (e.number == number) return e.price;
    return 0;
}

}  // namespace

// The stored flag is the entry's own number: entry 3 is unlocked when its key holds 3, and another
// value, 0 included, reads as locked. Purchases follow the same rule under their own key.
bool shop_entry_unlocked(World& world, int number) {
    return world.store().get(keys::Alock(number)) == number;
}

bool shop_entry_bought(World& world, int number) {
    return world.store().get(keys::SelectedKey(number)) == number;
}

void Shop::describe(Schema<Shop>& s) {
    s.field("SelectedYES", &Shop::SelectedYES)
        .field("YESS", &Shop::YESS)
        .field("coin", &Shop::coin)
        .field("pickMarkers", &Shop::pickMarkers)
        .field("pickLabels", &Shop::pickLabels)
        .field("pickedLabel", &Shop::pickedLabel)
        .field("SFXNotEnough", &Shop::SFXNotEnough);
    s.field("Alock1", &Shop::Alock1)
        .field("select", &Shop::select)
        .field("yes", &Shop::yes)
        .field("CoinAndNum", &Shop::CoinAndNum);
    s.field("Alock3", &Shop::Alock3)
        .field("select3", &Shop::select3)
        .field("yes3", &Shop::yes3)
        .field("CoinAndNum3", &Shop::CoinAndNum3);
    s.field("Alock4", &Shop::Alock4)
        .field("select4", &Shop::select4)
        .field("yes4", &Shop::yes4)
        .field("CoinAndNum4", &Shop::CoinAndNum4);
    s.field("Alock5", &Shop::Alock5)
        .field("select5", &Shop::select5)
        .field("yes5", &Shop::yes5)
        .field("CoinAndNum5", &Shop::CoinAndNum5);
    s.field("Alock6", &Shop::Alock6)
        .field("select6", &Shop::select6)
        .field("yes6", &Shop::yes6)
        .field("CoinAndNum6", &Shop::CoinAndNum6);
    s.field("Alock7", &Shop::Alock7)
        .field("select7", &Shop::select7)
        .field("yes7", &Shop::yes7)
        .field("CoinAndNum7", &Shop::CoinAndNum7);
    s.field("Alock8", &Shop::Alock8)
        .field("select8", &Shop::select8)
        .field("yes8", &Shop::yes8)
        .field("CoinAndNum8", &Shop::CoinAndNum8);
    s.op("Selected", &Shop::Selected)
        .op("Selected3", &Shop::Selected3)
        .op("Selected4", &Shop::Selected4)
        .op("Selected5", &Shop::Selected5)
        .op("Selected6", &Shop::Selected6)
        .op("Selected7", &Shop::Selected7)
        .op("Selected8", &Shop::Selected8)
        .op("ChangeYes", &Shop::ChangeYes)
        .op("LanguageChanged", &Shop::LanguageChanged);
}

// Maps an entry number to its four references, so update and buy can treat the entries alike.
// There is no entry 2; it and other unknown numbers give empty references.
ShopEntryObjects Shop::objects(int number) const {
    switch (number) {
        case 1:
            return {Alock1, select, yes, CoinAndNum};
        case 3:
            return {Alock3, select3, yes3, CoinAndNum3};
        case 4:
            return {Alock4, select4, yes4, CoinAndNum4};
        case 5:
            return {Alock5, select5, yes5, CoinAndNum5};
        case 6:
            return {Alock6, select6, yes6, CoinAndNum6};
        case 7:
            return {Alock7, select7, yes7, CoinAndNum7};
        case 8:
            return {Alock8, select8, yes8, CoinAndNum8};
        default:
            return {};
    }
}

void Shop::start() {
    // An index of -1 means no pick has been made, and then the scene's own SelectedYES stands.
    if (pickMarkers && world().global<CharacterPick>().index >= 0)
        SelectedYES = world().global<CharacterPick>().index;
    // The labels' own texts and keys have to be saved before show_pick overwrites the picked one.
    // An empty reference still adds an empty string, which keeps both lists in step with
    // pickLabels.
    pick_texts_.clear();
    pick_keys_.clear();
    for (const ComponentRef<UiLabel>& l : pickLabels) {
        pick_texts_.push_back(l ? l.get()->text : std::string());
        pick_keys_.push_back(l ? l.get()->key : std::string());
    }
    show_pick(SelectedYES);
}

void Shop::LanguageChanged() {
    show_pick(SelectedYES);
}

// Rewrites every marker and label from the saved values, so it can run again with the same index,
// as it does after a change of language. An index outside the list leaves no marker showing.
void Shop::show_pick(int index) {
    for (size_t i = 0; i < YESS.size(); ++i) show(YESS[i], static_cast<int>(i) == index);
    // The bound on pick_texts_ means a call made before start has saved the texts moves the
    // markers but leaves the labels alone.
    for (size_t i = 0; i < pickLabels.size() && i < pick_texts_.size(); ++i)
        if (UiLabel* l = pickLabels[i].get()) {
            // Keyed, so the label reads in the language of the moment (and to the bot).
            const bool picked = static_cast<int>(i) == index;
            l->key = picked ? pickedLabel : pick_keys_[i];
            if (UiText* t = ui_text(world()); t && !l->key.empty())
                t->apply(*l);
            else
                l->text = picked ? pickedLabel : pick_texts_[i];
        }
    SelectedYES = index;
}

void Shop::update() {
    ProgressStore& store = world().store();
    const int best = store.get(keys::Best);
    // Prices ascend, so this opens exactly the entries the balance has reached.
    for (const ShopEntry& e : kShopEntries) {
        // With a balance of 11500, entries 1, 3 and 4 open and the loop stops at 13000. An
        // unsorted table would leave affordable entries locked.
        if (best < e.price) break;
        show(objects(e.number).lock, false);
        // Stored so that the entry stays open after spending takes the balance below its price;
        // the second loop reads this flag, not the balance.
        store.set(keys::Alock(e.number), e.number);
    }
    for (const ShopEntry& e : kShopEntries) {
        const ShopEntryObjects o = objects(e.number);
        if (shop_entry_unlocked(world(), e.number)) show(o.lock, false);
        if (shop_entry_bought(world(), e.number)) {
            show(o.buy, false);
            show(o.owned, true);
            show(o.price, false);
        }
    }
}

// Tests the bought flag first, then the balance, and changes nothing in the store until both have
// passed. With 3500 coins, entry 3 costs 3300 and leaves 200; with 3000 the button only shakes.
void Shop::buy(int number) {
    const ShopEntryObjects o = objects(number);
    // A second press of the same button (or a press that came with the first in one frame)
    // must not charge twice.
    if (shop_entry_bought(world(), number)) return;
    // The balance pays for what it buys: an entry unlocked earlier is not a licence to go
    // into debt.
    if (world().store().get(keys::Best) < price_of(number)) {
        log().info("shop: not enough coins for entry " + std::to_string(number));
        world().global<GlobalAudioPlayer>().PlaySFX(SFXNotEnough);
        start_routine("shake", shake(o.buy));
        return;
    }
    show(o.buy, false);
    show(o.owned, true);
    show(o.price, false);
    // This is the flag the early return above tests, so from here on another press for the same
    // entry is not charged.
    world().store().set(keys::SelectedKey(number), number);
    add_to_balance(world(), -price_of(number));
    // Checked here because refresh_coin_label takes null as a request to search the whole scene.
    if (Entity* holder = coin.get()) refresh_coin_label(world(), holder);
}

// Shifts the button 10 units right on even steps and left on odd ones, eight steps of 0.04 s or
// about a third of a second, then puts it back. The reference is tested again after each wait
// because the button may be gone by then, and rect must not be used in that case.
Routine Shop::shake(EntityRef button) {
    UiRect* rect = button ? button.get()->get<UiRect>() : nullptr;
    if (!rect) co_return;
    const Vec2 home = rect->anchored_position;
    // Real time: the shop may be open while the game is paused.
    for (int i = 0; i < 8; ++i) {
        if (!button.get()) co_return;
        rect->anchored_position = home + Vec2{(i % 2 ? -1.0f : 1.0f) * 10.0f, 0};
        co_await real_seconds(0.04);
    }
    if (button.get()) rect->anchored_position = home;
}

// Moves only the marker and the label texts; the fighter itself changes through
// CaracterSelection::ChangeCaracters.
void Shop::ChangeYes(int index) {
    show_pick(index);
}

void ShopFeatures::describe(Schema<ShopFeatures>& s) {
    s.field("coin", &ShopFeatures::coin);
    s.field("Alock1", &ShopFeatures::Alock1)
        .field("Add1", &ShopFeatures::Add1)
        .field("CoinAndNum1", &ShopFeatures::CoinAndNum1)
        .field("Button1", &ShopFeatures::Button1);
    s.field("Alock2", &ShopFeatures::Alock2)
        .field("Add2", &ShopFeatures::Add2)
        .field("CoinAndNum2", &ShopFeatures::CoinAndNum2)
        .field("Button2", &ShopFeatures::Button2);
    s.field("Alock3", &ShopFeatures::Alock3)
        .field("Add3", &ShopFeatures::Add3)
        .field("CoinAndNum3", &ShopFeatures::CoinAndNum3)
        .field("Button3", &ShopFeatures::Button3);
    s.op("Selected1", &ShopFeatures::Selected1)
        .op("Selected2", &ShopFeatures::Selected2)
        .op("Selected3", &ShopFeatures::Selected3);
}

// Relies on kFeaturePrices ascending: a balance of 5000 hides the first two locks and returns
// before the third, which needs 11000. Locks are only hidden here, so spending does not close them
// again.
void ShopFeatures::update() {
    const int best = world().store().get(keys::Best);
    if (best < kFeaturePrices[0]) return;
    show(Alock1, false);
    if (best < kFeaturePrices[1]) return;
    show(Alock2, false);
    if (best < kFeaturePrices[2]) return;
    show(Alock3, false);
}

// n runs from 1 to 3 and indexes the arrays unchecked after the shift to base 0: n = 2 gives i =
// 1, so Add2, CoinAndNum2, Button2 and the price 3300. The arrays and kFeaturePrices have to keep
// the same order.
void ShopFeatures::buy(int n) {
    const EntityRef* buy_button[] = {&Add1, &Add2, &Add3};
    const EntityRef* price_tag[] = {&CoinAndNum1, &CoinAndNum2, &CoinAndNum3};
    const EntityRef* feature[] = {&Button1, &Button2, &Button3};
    const size_t i = static_cast<size_t>(n - 1);
    // As in the character shop, the balance pays for what it buys.
    if (world().store().get(keys::Best) < kFeaturePrices[i]) {
        log().info("shop: not enough coins for feature " + std::to_string(n));
        return;
    }
    show(*buy_button[i], false);
    show(*price_tag[i], false);
    show(*feature[i], true);
    add_to_balance(world(), -kFeaturePrices[i]);
    if (Entity* holder = coin.get()) refresh_coin_label(world(), holder);
}

void CharacterLock::describe(Schema<CharacterLock>& s) {
    s.field("Alock2", &CharacterLock::Alock2)
        .field("Alock3", &CharacterLock::Alock3)
        .field("Alock4", &CharacterLock::Alock4)
        .field("Alock5", &CharacterLock::Alock5)
        .field("Alock6", &CharacterLock::Alock6)
        .field("Alock7", &CharacterLock::Alock7)
        .field("Alock8", &CharacterLock::Alock8);
}

void CharacterLock::update() {
    const int num = world().store().get(keys::Num);
    const EntityRef* locks[] = {&Alock2, &Alock3, &Alock4, &Alock5, &Alock6, &Alock7, &Alock8};
    // Slot 0 holds lock 2, hence k - 2. A "Num" of 4 hides locks 2, 3 and 4, a value below 2 hides
    // none, and one above 8 stops at the last lock.
    for (int k = 2; k <= 8 && k <= num; ++k) show(*locks[k - 2], false);
}

void CaracterSelection::describe(Schema<CaracterSelection>& s) {
    s.field("SelectedCaracter", &CaracterSelection::SelectedCaracter)
        .field("Caracters", &CaracterSelection::Caracters)
        .field("entries", &CaracterSelection::entries)
        .op("ChangeCaracters", &CaracterSelection::ChangeCaracters);
}

// An empty entries list makes every valid index owned, but a list shorter than Caracters leaves
// the characters past its end not owned. For the rest, 0 is free and other values need the
// purchase flag of that shop entry.
bool CaracterSelection::owned(int index) const {
    if (index < 0 || index >= static_cast<int>(Caracters.size())) return false;
    if (static_cast<size_t>(index) >= entries.size()) return entries.empty();
    const int entry = entries[static_cast<size_t>(index)];
    return entry == 0 || shop_entry_bought(world(), entry);
}

// Before any start, so the shop's pick marker finds the same pick.
void CaracterSelection::awake() {
    CharacterPick& pick = world().global<CharacterPick>();
    // The stored pick is read once for each CharacterPick; later scenes go by the pick already in
    // memory, and one set before the first read wins over the stored one.
    if (!pick.restored) {
        pick.restored = true;
        // The store keeps the index plus one, so a stored 1 is character 0 and a stored 0 becomes
        // -1, no pick.
        if (pick.index < 0) pick.index = world().store().get(keys::Fighter) - 1;
    }
    // Tested on each awake and not just after the read, since the answer depends on this scene's
    // own Caracters and entries. The reset to -1 lets start fall back to SelectedCaracter.
    if (pick.index >= 0 && !owned(pick.index)) {
        log().info("the kept fighter " + std::to_string(pick.index) +
                   " is not owned: the scene's own fights");
        pick.index = -1;
    }
}

void CaracterSelection::start() {
    const int n = static_cast<int>(Caracters.size());
    const int kept = world().global<CharacterPick>().index;
    if (kept >= 0 && kept < n) SelectedCaracter = kept;
    // All are hidden before one is shown, so whatever the scene left active, only the selected
    // character remains. If SelectedCaracter is out of range, none is shown.
    for (const EntityRef& c : Caracters) show(c, false);
    if (SelectedCaracter >= 0 && SelectedCaracter < n)
        show(Caracters[static_cast<size_t>(SelectedCaracter)], true);
}

// Both the new and the current index have to be in range, because the current character supplies
// the position. Ownership is not tested here; awake does that for a kept pick.
void CaracterSelection::ChangeCaracters(int NewCharacter) {
    const int n = static_cast<int>(Caracters.size());
    if (NewCharacter < 0 || NewCharacter >= n || SelectedCaracter < 0 || SelectedCaracter >= n) {
        log().error("'" + entity().name() + "' CaracterSelection: no character " +
                    std::to_string(NewCharacter) + " among " + std::to_string(n));
        return;
    }
    Entity* now = Caracters[static_cast<size_t>(SelectedCaracter)].get();
    Entity* next = Caracters[static_cast<size_t>(NewCharacter)].get();
    if (!now || !next) return;
    // The newcomer takes over the position before the old one is hidden and before it appears
    // itself. Picking the current character again skips this, so it is not switched off and on.
    if (now != next) {
        next->set_position(now->position());
        now->set_active(false);
    }
    next->set_active(true);
    SelectedCaracter = NewCharacter;
    // Kept in both places: the shared pick serves the next scene of this run, and the stored
    // value, one higher, serves the next launch.
    world().global<CharacterPick>().index = NewCharacter;
    world().store().set(keys::Fighter, NewCharacter + 1);
}

void CaracterSelectionUI::describe(Schema<CaracterSelectionUI>& s) {
    s.op("Changer", &CaracterSelectionUI::Changer)
        .op("effect", &CaracterSelectionUI::effect)
        .op("farst", &CaracterSelectionUI::farst)
        .op("nextlvl", &CaracterSelectionUI::nextlvl);
}

// Like the other buttons here, passes the press to the first matching behaviour in the scene and
// does nothing when there is none.
void CaracterSelectionUI::Changer(int x) {
    if (CaracterSelection* c = world().find_first<CaracterSelection>()) c->ChangeCaracters(x);
}

void CaracterSelectionUI::effect() {
    if (PlayerCombat* p = world().find_first<PlayerCombat>()) p->effect();
}

void CaracterSelectionUI::farst() {
    if (LevelInit* l = world().find_first<LevelInit>()) l->changer();
}

void CaracterSelectionUI::nextlvl() {
    if (EnemyWaveSystem* w = world().find_first<EnemyWaveSystem>()) w->nextlevel();
}

}  // namespace recess
