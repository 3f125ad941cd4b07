#pragma once
// The coin purse. "cash" is what the coin labels show and only grows with won levels; "Best"
// is the balance the shop spends, and "Best2" mirrors it for the gain label.
#include <optional>
#include <string>

#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;
class ParticleBurst;
class World;

// "12K.3" from 1000 up, plain digits below; nothing for 0 and less (the label keeps its text).
std::optional<std::string> compact_coins(int n);
// The gain label's text: "+" and the compact form, or the plain number for 0 and less.
std::string gain_coins(int n);
// "Best" and "Best2" both read first, then written in that order, each by `delta`.
void add_to_balance(World& world, int delta);

// Counters the coin-grant buttons raise; nothing reads or stores them.
struct CoinGrantCounters {
    int CoinAmount = 0;
    int CoinAmount2 = 0;
};

// The coin label: shows "cash" whenever asked to refresh.
class CoinsManager : public Behaviour {
    RECESS_BEHAVIOUR(CoinsManager, Behaviour)
  public:
    int Amount = 0;              // "cash" as last read
    ComponentRef<UiLabel> text;  // the label on its own object, looked up when it first runs

    static void describe(Schema<CoinsManager>& s);
    void start() override;
    // Each time its screen shows, so the first frame of a screen is never an old amount.
    void on_enable() override;
    void transferCoin();

  private:
    void find_text();
};

// The gain label: "+Best2" when refreshed, replaced by "cash" on the next frame.
class CoinsMAnager2 : public Behaviour {
    RECESS_BEHAVIOUR(CoinsMAnager2, Behaviour)
  public:
    int Amount2 = 0;
    ComponentRef<UiLabel> text;

    static void describe(Schema<CoinsMAnager2>& s);
    void start() override;
    void update() override;
    void transferCoin();

  private:
    void find_text();
};

// Finds a coin label on `holder` (or in the scene when holder is null) and refreshes it.
void refresh_coin_label(World& world, Entity* holder);

// The coin burst on the coin icon.
class coinseffect : public Behaviour {
    RECESS_BEHAVIOUR(coinseffect, Behaviour)
  public:
    ComponentRef<ParticleBurst> coineffect;
    EntityRef coinImage;

    static void describe(Schema<coinseffect>& s);
    void start() override;
    void PlayEffectCoins();

  protected:
    void move_to_icon();
    void play_for_a_while();
    Routine stop_after(float seconds);
};

// The same burst, played once when it first runs; the first screen also calls actul().
class coinseffectOnStart : public coinseffect {
    RECESS_BEHAVIOUR(coinseffectOnStart, coinseffect)
  public:
    static void describe(Schema<coinseffectOnStart>& s);
    void start() override;
    void actul();
};

// A label that shows one store key in the compact form, inside the text of a key ("Balance {n}";
// none: the number alone): the shop's balance.
class StoreValueLabel : public Behaviour {
    RECESS_BEHAVIOUR(StoreValueLabel, Behaviour)
  public:
    std::string key = "Best";
    std::string format;  // a text key with "{n}"
    ComponentRef<UiLabel> text;

    static void describe(Schema<StoreValueLabel>& s);
    void on_enable() override;  // right on the first frame its screen shows
    void update() override;

  private:
    // What the label was last given, and for which value, language and store key.
    struct Shown {
        const UiLabel* label = nullptr;
        int value = 0;
        uint64_t generation = 0;
        std::string key, text, arg;
    };
    Shown shown_;
};

}  // namespace recess
