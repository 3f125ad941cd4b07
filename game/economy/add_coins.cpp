/*
 * Pays coins into the balance and refreshes the matching label, and dispatches an ad both when the
 * screen starts and after a skip.
 */
#include "game/economy/add_coins.h"

#include "engine/core/schema_codecs.h"
#include "game/ads/ad_dispatch.h"
#include "game/economy/coins.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(AddCoins)

void AddCoins::describe(Schema<AddCoins>& s) {
    s.field("coin", &AddCoins::coin)
        .op("Add", &AddCoins::Add)
        .op("Add3", &AddCoins::Add3)
        .op("skiip", &AddCoins::skiip)
        .op("ShowReword", &AddCoins::ShowReword)
        .op("Ads", &AddCoins::Ads);
}

void AddCoins::start() {
    Ads();
}

void AddCoins::Add() {
    add_to_balance(world(), 10);
    // Comes after the payment, because transferCoin() reads the Best2 value just written.
    if (CoinsMAnager2* gain = world().find_first<CoinsMAnager2>()) gain->transferCoin();
}

void AddCoins::Add3() {
    add_to_balance(world(), 3);
    // Checked first because a null holder would make refresh_coin_label() search the whole scene.
    if (Entity* holder = coin.get()) refresh_coin_label(world(), holder);
}

void AddCoins::skiip() {
    LoadScene(world().scene_name());
    Ads();
}

void AddCoins::Ads() {
    dispatch_ad(world());
}

}  // namespace recess
