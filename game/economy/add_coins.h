#pragma once
// The reward screen: coin buttons, and a skip that reloads the level.
#include "engine/core/handle.h"
#include "game/screens/ui_scene_loader.h"

namespace recess {

class AddCoins : public UISceneLoader {
    RECESS_BEHAVIOUR(AddCoins, UISceneLoader)
  public:
    EntityRef coin;  // carries the coin label

    static void describe(Schema<AddCoins>& s);
    void start() override;

    void Add();   // +10 to the balance, then the gain label
    void Add3();  // +3, then the coin label through `coin`
    void skiip();
    void ShowReword() {}
    void Ads();
};

}  // namespace recess
