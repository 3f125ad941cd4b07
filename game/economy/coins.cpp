/*
 * Turns stored coin amounts into label text and plays the coin burst at the coin icon. Labels read
 * the world's progress store and write what the compact formatter gives, either on request, when
 * their screen shows or on each frame, depending on the behaviour. Balance changes go through one
 * function that moves two store keys together. A refresh only reads the store, so code that
 * changes an amount has to store it first and refresh afterwards.
 */
#include "game/economy/coins.h"

#include "engine/core/schema_codecs.h"
#include "engine/render/render_components.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_text.h"
#include "game/frame/progress_keys.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(CoinsManager)
RECESS_DEFINE_BEHAVIOUR(CoinsMAnager2)
RECESS_DEFINE_BEHAVIOUR(coinseffect)
RECESS_DEFINE_BEHAVIOUR(coinseffectOnStart)
RECESS_DEFINE_BEHAVIOUR(StoreValueLabel)

namespace {

constexpr float kBurstSeconds = 1.48f;

// Integer division cuts and does not round: 12345 gives 12 and 345 / 100 = 3, so "12K.3", while
// 1999 gives "1K.9". Both callers pass 1000 or more; a negative n could put a second minus sign
// after the "K.".
std::string thousands(int n) {
    return std::to_string(n / 1000) + "K." + std::to_string((n % 1000) / 100);
}

}  // namespace

std::optional<std::string> compact_coins(int n) {
    if (n >= 1000) return thousands(n);
    if (n > 0) return std::to_string(n);
    return std::nullopt;
}

std::string gain_coins(int n) {
    if (n >= 1000) return "+" + thousands(n);
    if (n > 0) return "+" + std::to_string(n);
    return std::to_string(n);
}

// The sums are formed in 64 bits, so they cannot overflow before the clamp: 2147483647 plus 1 is
// stored as 2147483647. A result below zero is stored as it is, which is why the shops compare
// price and balance before they charge.
void add_to_balance(World& world, int delta) {
    ProgressStore& store = world.store();
    const long long best = static_cast<long long>(store.get(keys::Best)) + delta;
    const long long best2 = static_cast<long long>(store.get(keys::Best2)) + delta;
    // The store holds 32-bit values: a balance pinned at the edge beats one that wraps round.
    auto clamp32 = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    };
    store.set(keys::Best, clamp32(best));
    store.set(keys::Best2, clamp32(best2));
}

void CoinsManager::describe(Schema<CoinsManager>& s) {
    s.field("Amount", &CoinsManager::Amount)
        .field("text", &CoinsManager::text)
        .op("transferCoin", &CoinsManager::transferCoin);
}

void CoinsManager::find_text() {
    if (!text) text = entity().get<UiLabel>();
}

void CoinsManager::start() {
    find_text();
}

void CoinsManager::on_enable() {
    transferCoin();
}

// Looks the label up itself, so it does not depend on start having run. Amount is updated even
// when there is no label to write.
void CoinsManager::transferCoin() {
    find_text();
    Amount = world().store().get(keys::cash);
    UiLabel* label = text.get();
    if (!label) return;
    if (auto t = compact_coins(Amount)) label->text = *t;
}

void CoinsMAnager2::describe(Schema<CoinsMAnager2>& s) {
    s.field("Amount2", &CoinsMAnager2::Amount2)
        .field("text", &CoinsMAnager2::text)
        .op("transferCoin", &CoinsMAnager2::transferCoin);
}

void CoinsMAnager2::find_text() {
    if (!text) text = entity().get<UiLabel>();
}

void CoinsMAnager2::start() {
    find_text();
}

// Does no lookup, so the label has to come from the scene, start or a refresh. While "cash" is
// zero or less, compact_coins gives nothing and a gain text stays up.
void CoinsMAnager2::update() {
    Amount2 = world().store().get(keys::cash);
    if (UiLabel* label = text.get())
        if (auto t = compact_coins(Amount2)) label->text = *t;
}

void CoinsMAnager2::transferCoin() {
    find_text();
    Amount2 = world().store().get(keys::Best2);
    if (UiLabel* label = text.get()) label->text = gain_coins(Amount2);
}

// A holder without a CoinsManager refreshes nothing; the scene is searched only when holder is
// null.
void refresh_coin_label(World& world, Entity* holder) {
    CoinsManager* label = holder ? holder->get<CoinsManager>() : world.find_first<CoinsManager>();
    if (label) label->transferCoin();
}

void coinseffect::describe(Schema<coinseffect>& s) {
    s.field("coineffect", &coinseffect::coineffect)
        .field("coinImage", &coinseffect::coinImage)
        .op("PlayEffectCoins", &coinseffect::PlayEffectCoins);
}

void coinseffect::move_to_icon() {
    ParticleBurst* burst = coineffect.get();
    Entity* icon = coinImage.get();
    if (burst && icon) burst->entity().set_position(icon->position());
}

void coinseffect::start() {
    if (ParticleBurst* burst = coineffect.get()) burst->set_enabled(false);
    move_to_icon();
}

void coinseffect::play_for_a_while() {
    ParticleBurst* burst = coineffect.get();
    if (!burst) return;
    burst->set_enabled(true);
    burst->play();
    // Not cancelled: a second play inside the window is stopped when the first one ends.
    start_routine(stop_after(kBurstSeconds));
}

Routine coinseffect::stop_after(float s) {
    co_await seconds(s);
    if (ParticleBurst* burst = coineffect.get()) burst->set_enabled(false);
}

void coinseffect::PlayEffectCoins() {
    play_for_a_while();
}

void coinseffectOnStart::describe(Schema<coinseffectOnStart>& s) {
    s.op("actul", &coinseffectOnStart::actul);
}

// Replaces the base start without calling it, so the burst is not switched off first. The move
// comes before the play so that the coins start at the icon.
void coinseffectOnStart::start() {
    move_to_icon();
    play_for_a_while();
}

void coinseffectOnStart::actul() {
    play_for_a_while();
}

void StoreValueLabel::describe(Schema<StoreValueLabel>& s) {
    s.field("key", &StoreValueLabel::key)
        .field("format", &StoreValueLabel::format)
        .field("text", &StoreValueLabel::text);
}

void StoreValueLabel::on_enable() {
    update();
}

void StoreValueLabel::update() {
    if (!text) text = entity().get<UiLabel>();
    UiLabel* label = text.get();
    if (!label) return;
    const int v = world().store().get(key);
    UiText* t = ui_text(world());
    // The generation is part of the test below, so a label is rebuilt when the language changes
    // even though its number has not. Without a UiText it counts as 0.
    const uint64_t generation = t ? t->generation() : 0;
    // The same value in the same language on a label nothing else has written since: it
    // already reads right (building the text anew each frame was most of a HUD's frame).
    if (shown_.label == label && shown_.value == v && shown_.generation == generation &&
        shown_.key == key && label->key == format && label->text == shown_.text &&
        (format.empty() || (label->args.size() == 1 && label->args[0] == shown_.arg)))
        return;
    // compact_coins gives nothing for zero and less, but a balance still has to read "0", so the
    // plain digits stand in.
    std::string n = compact_coins(v).value_or(std::to_string(v));
    if (format.empty()) {
        label->key.clear();
        label->text = std::move(n);
    } else {
        // Keyed, so the label reads again after a switch of language (and in English to the
        // bot).
        label->key = format;
        label->args.assign(1, "n=" + n);
        if (t)
            t->apply(*label);
        else
            label->text = fill_placeholders(format, {{"n", n}});
    }
    // Recorded after the text is applied, so it holds what the label really reads. A later write
    // by other code then differs from it and forces a rebuild.
    shown_ = {label, v, generation, key, label->text, format.empty() ? "" : label->args[0]};
}

}  // namespace recess
