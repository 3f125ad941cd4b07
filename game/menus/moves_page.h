#pragma once
// The pause screen's MOVES page: every combo chain and attack the fighter has, read from its
// own combat data (so the list is the game's), with the inputs of the device in use.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "game/input/input_manager.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;
class PlayerCombat;

// One line of the page: the move, what to press, what it does.
struct MoveLine {
    std::string name;   // "PUNCH COMBO"
    std::string input;  // "J  J  J"
    std::string what;   // "2 + 2 + 4 DOWN": each step's damage, DOWN where it knocks down
    bool operator==(const MoveLine&) const = default;
};

// The fighter's moves, in the order its combat tries them, each only where its data holds one
// (a chain as far as its steps have an animation; an attack with one). The inputs are those of
// `device` as bound now: the keys and pad buttons the fighter answers to, the labels of the
// on-screen buttons of the scene.
std::vector<MoveLine> fighter_moves(World& world, const PlayerCombat& fighter, INPUTTYPE device);

class UIMovesPage : public Behaviour {
    RECESS_BEHAVIOUR(UIMovesPage, Behaviour)
  public:
    ComponentRef<UiLabel> title;  // "MOVES - KEYS", "MOVES - PAD", "MOVES - TOUCH"
    std::vector<EntityRef> rows;  // each with the labels "Name", "Input" and "What"

    static void describe(Schema<UIMovesPage>& s);
    void start() override;
    void late_update() override;  // follows the device the player turns to
    void Done();
    void LanguageChanged();

    const std::vector<MoveLine>& shown() const { return shown_; }

  private:
    void show(INPUTTYPE device);

    std::vector<MoveLine> shown_;
    INPUTTYPE device_ = INPUTTYPE::TOUCHSCREEN;
    int bindings_version_ = -1;
    bool shown_once_ = false;
};

void register_moves_page_types();

}  // namespace recess
