// SETTINGS' LANGUAGE row on the shipped UI with each device: one press switches every text at
// once, and the next launch starts in the language chosen.
#include <string>

#include "engine/ui/ui_text.h"
#include "tests/game/touch_play/shipped_game.h"

namespace recess::test {
namespace {

using LanguageRow = StoreFolder;

// The label of the object so named, shown or hidden.
std::string text(Game& g, const char* name) {
    std::string out = "(none)";
    g.w->each_entity([&](Entity& e) {
        if (e.name() == name && e.get<UiLabel>()) out = e.get<UiLabel>()->text;
    });
    return out;
}

TEST_F(LanguageRow, EachDeviceSwitchesEveryTextAndTheNextLaunchKeepsIt) {
    enum class Hand { Touch, Mouse, Keys, Pad };
    for (Hand hand : {Hand::Touch, Hand::Mouse, Hand::Keys, Hand::Pad}) {
        SCOPED_TRACE(static_cast<int>(hand));
        std::filesystem::remove(store());
        {
            Game g(store());
            g.show("SETTINGS");
            EXPECT_EQ(text(g, "Language Button Label"), "LANGUAGE: ENGLISH");
            switch (hand) {
                case Hand::Touch:
                    g.tap_button("Language Button");
                    break;
                case Hand::Mouse:
                    g.drag_mouse("Language Button", 0.5f, 0.5f);
                    break;
                case Hand::Keys:  // from the sound switch, the row beside it
                    g.press(Key::Right);
                    ASSERT_EQ(ui_selected(*g.w)->name(), "Language Button");
                    g.press(Key::Return);
                    break;
                case Hand::Pad:
                    g.press(Key::PadRight);
                    ASSERT_EQ(ui_selected(*g.w)->name(), "Language Button");
                    g.press(Key::PadA);
                    break;
            }
            EXPECT_EQ(text(g, "Language Button Label"), "IDIOMA: ESPAÑOL");
            EXPECT_EQ(text(g, "Rate Button Label"), "VALÓRANOS") << "a keyed label on the screen";
            EXPECT_EQ(text(g, "Assist Button Label"), "AYUDA: NO") << "a switch's own text";
            EXPECT_EQ(text(g, "Play Button Label"), "JUGAR") << "a hidden screen's label";
            EXPECT_EQ(g.w->store().get("Language"), language_number("es"));
        }
        Game g(store());
        EXPECT_EQ(ui_text(*g.w)->language(), "es");
        EXPECT_EQ(text(g, "Play Button Label"), "JUGAR");
        g.show("SETTINGS");
        g.tap_button("Language Button");
        EXPECT_EQ(text(g, "Play Button Label"), "PLAY") << "the next press comes back to English";
    }
}

}  // namespace
}  // namespace recess::test
