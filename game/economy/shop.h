#pragma once
// The character shop, the features shop, the level locks and the characters of the scene.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;
class World;
class UiLabel;

// One priced entry of the character shop.
struct ShopEntry {
    int number;  // 1, 3 .. 8
    int price;   // also the "Best" it unlocks at
};
inline constexpr ShopEntry kShopEntries[] = {{1, 1200},  {3, 3300},  {4, 11000}, {5, 13000},
                                             {6, 15000}, {7, 20000}, {8, 30000}};
inline constexpr int kFeaturePrices[] = {1200, 3300, 11000};

bool shop_entry_unlocked(World& world, int number);
bool shop_entry_bought(World& world, int number);

// The objects of one shop entry: lock overlay, buy button, owned marker, price tag.
struct ShopEntryObjects {
    EntityRef lock, buy, owned, price;
};

class Shop : public Behaviour {
    RECESS_BEHAVIOUR(Shop, Behaviour)
  public:
    int SelectedYES = 0;
    std::vector<EntityRef> YESS;  // the pick markers, one shown at a time
    EntityRef coin;
    // The markers follow the fighter picked earlier in the run (the fighters panel's shop).
    bool pickMarkers = false;
    // The pick buttons' labels, in the markers' order: the picked one reads `pickedLabel`, so
    // no card offers to pick the fighter already in use.
    std::vector<ComponentRef<UiLabel>> pickLabels;
    std::string pickedLabel = "in_use";  // a text key
    // What a purchase the balance cannot pay for does: nothing but a shake and a thud.
    std::string SFXNotEnough = "DefendHit1";
    EntityRef Alock1, select, yes, CoinAndNum;
    EntityRef Alock3, select3, yes3, CoinAndNum3;
    EntityRef Alock4, select4, yes4, CoinAndNum4;
    EntityRef Alock5, select5, yes5, CoinAndNum5;
    EntityRef Alock6, select6, yes6, CoinAndNum6;
    EntityRef Alock7, select7, yes7, CoinAndNum7;
    EntityRef Alock8, select8, yes8, CoinAndNum8;

    static void describe(Schema<Shop>& s);
    void start() override;
    void update() override;  // the unlock pass

    void Selected() { buy(1); }
    void Selected3() { buy(3); }
    void Selected4() { buy(4); }
    void Selected5() { buy(5); }
    void Selected6() { buy(6); }
    void Selected7() { buy(7); }
    void Selected8() { buy(8); }
    void ChangeYes(int index);
    void LanguageChanged();  // the picked card says so in the new language

    ShopEntryObjects objects(int number) const;
    void buy(int number);

  private:
    void show_pick(int index);
    Routine shake(EntityRef button);
    std::vector<std::string> pick_texts_;  // each pick label's own text
    std::vector<std::string> pick_keys_;   // and their own text keys
};

// Three features bought with the balance; nothing of it is kept past the scene.
class ShopFeatures : public Behaviour {
    RECESS_BEHAVIOUR(ShopFeatures, Behaviour)
  public:
    EntityRef coin;
    EntityRef Alock1, Add1, CoinAndNum1, Button1;
    EntityRef Alock2, Add2, CoinAndNum2, Button2;
    EntityRef Alock3, Add3, CoinAndNum3, Button3;

    static void describe(Schema<ShopFeatures>& s);
    void update() override;

    void Selected1() { buy(1); }
    void Selected2() { buy(2); }
    void Selected3() { buy(3); }

  private:
    void buy(int n);
};

// Lock overlays 2 .. 8 that open with the level number "Num".
class CharacterLock : public Behaviour {
    RECESS_BEHAVIOUR(CharacterLock, Behaviour)
  public:
    EntityRef Alock2, Alock3, Alock4, Alock5, Alock6, Alock7, Alock8;

    static void describe(Schema<CharacterLock>& s);
    void update() override;
};

// The selectable characters standing in the scene; exactly one is active.
class CaracterSelection : public Behaviour {
    RECESS_BEHAVIOUR(CaracterSelection, Behaviour)
  public:
    int SelectedCaracter = 0;
    std::vector<EntityRef> Caracters;
    // The shop entry that sells each character, by index (0: free). A kept pick the player no
    // longer owns gives way to the scene's own; empty: every character counts as owned.
    std::vector<int> entries;

    static void describe(Schema<CaracterSelection>& s);
    void awake() override;  // takes up the pick kept from this run or an earlier launch
    void start() override;
    void ChangeCaracters(int NewCharacter);

  private:
    bool owned(int index) const;
};

// The fighters panel's buttons; each finds its target in the scene.
class CaracterSelectionUI : public Behaviour {
    RECESS_BEHAVIOUR(CaracterSelectionUI, Behaviour)
  public:
    static void describe(Schema<CaracterSelectionUI>& s);
    void Changer(int x);
    void effect();
    void farst();
    void nextlvl();
};

// The pick that lasts for the rest of the run, so a level won with a bought fighter does not
// hand the next level to the scene's default one; kept as "Fighter" for the next launch.
struct CharacterPick {
    int index = -1;
    bool restored = false;  // the launch's stored pick has been read
};

}  // namespace recess
