// The pause screen's MOVES page on the first level, as a player opens it: every chain and
// attack the fighter's own combat data holds, with the keys, the pad buttons or the on-screen
// buttons of the device in use.
#include <ostream>
#include <string>
#include <vector>

#include "game/input/bindings.h"
#include "game/menus/menus.h"
#include "game/menus/moves_page.h"
#include "game/player/player_combat.h"
#include "tests/game/touch_play/shipped_game.h"

namespace recess {
// Readable in a failure.
void PrintTo(const MoveLine& l, std::ostream* os) {
    *os << "{" << l.name << " | " << l.input << " | " << l.what << "}";
}
}  // namespace recess

namespace recess::test {
namespace {

using MovesPage = StoreFolder;

UIMovesPage* open_moves(Game& g) {
    g.show("HUD");
    g.w->find_first<PauseGame>()->OpenPause();
    g.run(30);
    g.tap_button("Moves Button");
    g.run(2);
    return g.w->find_first<UIMovesPage>();
}

std::vector<std::string> names(const std::vector<MoveLine>& lines) {
    std::vector<std::string> out;
    for (const MoveLine& l : lines) out.push_back(l.name);
    return out;
}

std::string row_text(Game& g, int row, const char* part) {
    Entity* r = g.w->find("Move " + std::to_string(row));
    Entity* e = r ? r->find_child(part) : nullptr;
    return e && e->get<UiLabel>() ? e->get<UiLabel>()->text : "(none)";
}

TEST_F(MovesPage, ListsTheFightersMovesWithTheInputsOfTheDeviceInUse) {
    Game g(store());
    UIMovesPage* page = open_moves(g);
    ASSERT_NE(page, nullptr) << "MOVES opens the moves page";
    const PlayerCombat* fighter = g.w->find_first<PlayerCombat>();
    ASSERT_NE(fighter, nullptr);
    ASSERT_EQ(fighter->PunchCombo.size(), 3u) << "the shipped fighter, as the rows below say";

    // Opened by a tap: the on-screen buttons, by their labels; no run on the touch controls.
    EXPECT_EQ(row_text(g, 0 + 1, "Name"), "PUNCH COMBO");
    const std::vector<MoveLine> touch = {{"PUNCH COMBO", "PUNCH  PUNCH  PUNCH", "2 + 2 + 4 DOWN"},
                                         {"KICK COMBO", "KICK  KICK  KICK", "3 + 3 + 5 DOWN"},
                                         {"RUNNING PUNCH", "KEYS OR PAD ONLY", "4 DOWN ON THE RUN"},
                                         {"RUNNING KICK", "KEYS OR PAD ONLY", "4 DOWN ON THE RUN"},
                                         {"JUMP KICK", "JUMP, PUNCH OR KICK", "4 DOWN IN THE AIR"},
                                         {"GROUND PUNCH", "PUNCH", "3 ON A FALLEN ENEMY"},
                                         {"GROUND KICK", "KICK", "3 ON A FALLEN ENEMY"},
                                         {"WEAPON", "PUNCH", "PICKS ONE UP, THEN SWINGS IT"},
                                         {"BLOCK", "HOLD DEFEND", "GUARDS THE FRONT"}};
    EXPECT_EQ(page->shown(), touch);
    EXPECT_EQ(g.w->find("MovesPage")->find_child("Title")->get<UiLabel>()->text, "MOVES - TOUCH");
    for (int i = 0; i < static_cast<int>(touch.size()); ++i) {
        EXPECT_EQ(row_text(g, i + 1, "Input"), touch[static_cast<size_t>(i)].input) << i;
        EXPECT_EQ(row_text(g, i + 1, "What"), touch[static_cast<size_t>(i)].what) << i;
    }
    ASSERT_EQ(page->rows.size(), 10u);
    EXPECT_FALSE(page->rows[9].get()->active_self()) << "a row with no move is hidden";

    // A key press turns the page to the keys as bound; the pad's to its buttons.
    g.press(Key::Down);
    EXPECT_EQ(page->shown()[0].input, "J  J  J");
    EXPECT_EQ(page->shown()[2].input, "LEFT SHIFT, J");
    EXPECT_EQ(page->shown()[4].input, "SPACE, J OR K");
    EXPECT_EQ(page->shown()[8].input, "HOLD L");
    g.press(Key::PadDown);
    EXPECT_EQ(page->shown()[1].input, "PAD Y  PAD Y  PAD Y");
    EXPECT_EQ(page->shown()[3].input, "PAD RIGHT SHOULDER, PAD Y");
    Bindings b = Bindings::defaults();
    ASSERT_TRUE(b.bind_key(Bindings::index_of("Punch"), Key::U));
    set_live_bindings(*g.w, b);
    g.press(Key::Down);
    EXPECT_EQ(page->shown()[0].input, "U  U  U") << "the keys as rebound";
    EXPECT_EQ(page->shown()[5].input, "U");

    g.press(Key::Escape);
    g.run(2);
    EXPECT_EQ(g.w->find_first<UIMovesPage>(), nullptr) << "Escape closes the page";
    Entity* pause = g.w->find("Pause");
    EXPECT_TRUE(pause && pause->active_in_hierarchy()) << "the pause stays";
}

// The page is the fighter's data, not a list of its own: another fighter's chains and attacks
// come out as that fighter holds them.
TEST_F(MovesPage, ListsExactlyTheChainsAndAttacksTheFightersDataHolds) {
    Game g(store());
    g.show("HUD");
    PlayerCombat* fighter = g.w->find_first<PlayerCombat>();
    ASSERT_NE(fighter, nullptr);
    fighter->PunchCombo.resize(2);
    fighter->KickCombo.push_back(fighter->KickCombo.back());
    fighter->KickCombo.back().damage = 9;
    fighter->KickCombo.back().knockDown = false;
    fighter->RunningKick.animTrigger.clear();  // cannot run-kick: no row for it
    fighter->GroundPunchData.animTrigger.clear();
    fighter->blockAttacksFromBehind = true;
    g.press(Key::Down);
    const std::vector<MoveLine> moves = fighter_moves(*g.w, *fighter, INPUTTYPE::KEYBOARD);
    EXPECT_EQ(names(moves),
              (std::vector<std::string>{"PUNCH COMBO", "KICK COMBO", "RUNNING PUNCH", "JUMP KICK",
                                        "GROUND KICK", "WEAPON", "BLOCK"}));
    EXPECT_EQ(moves[0].input, "J  J");
    EXPECT_EQ(moves[0].what, "2 + 2");
    EXPECT_EQ(moves[1].input, "K  K  K  K");
    EXPECT_EQ(moves[1].what, "3 + 3 + 5 DOWN + 9");
    EXPECT_EQ(moves.back().what, "GUARDS ALL ROUND");
    // A step with no animation ends the chain where the fighter's combat ends it.
    fighter->KickCombo[1].animTrigger.clear();
    EXPECT_EQ(fighter_moves(*g.w, *fighter, INPUTTYPE::JOYPAD)[1].input, "PAD Y");
    fighter->PunchCombo.clear();
    EXPECT_EQ(fighter_moves(*g.w, *fighter, INPUTTYPE::KEYBOARD)[0].name, "KICK COMBO");
}

}  // namespace
}  // namespace recess::test
