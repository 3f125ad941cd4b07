/*
 * Hands the economy's behaviour types to the engine's register_type in one call, from coin labels
 * and bursts to shops, locks and fighter selection; a behaviour added to this group needs its own
 * line here too.
 */
#include "game/economy/economy.h"

#include "engine/core/schema.h"
#include "game/economy/add_coins.h"
#include "game/economy/coin_feedback.h"
#include "game/economy/coins.h"
#include "game/economy/shop.h"

namespace recess {

void register_economy_types() {
    register_type<CoinsManager>();
    register_type<CoinsMAnager2>();
    register_type<coinseffect>();
    register_type<coinseffectOnStart>();
    register_type<StoreValueLabel>();
    register_type<FloatingNumber>();
    register_type<CoinGainFeedback>();
    register_type<AddCoins>();
    register_type<Shop>();
    register_type<ShopFeatures>();
    register_type<CharacterLock>();
    register_type<CaracterSelection>();
    register_type<CaracterSelectionUI>();
}

}  // namespace recess
