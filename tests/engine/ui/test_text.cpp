// Texts by key: the tables of a small content folder, the language chosen at start and kept,
// labels and code following a switch of language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_text.h"

namespace recess::test {

// Counts the switches of language it hears, as code that writes its own texts would.
class LanguageEar : public Behaviour {
    RECESS_BEHAVIOUR(LanguageEar, Behaviour)
  public:
    int heard = 0;
    static void describe(Schema<LanguageEar>& s) {
        // Registered by name, since a switch of language reaches this handler as an operation and
        // not through a direct call.
        s.op("LanguageChanged", &LanguageEar::LanguageChanged);
    }
    void LanguageChanged() { ++heard; }
};
RECESS_DEFINE_BEHAVIOUR(LanguageEar)

namespace {

struct TextWorld {
    std::unique_ptr<World> world;
    std::vector<std::string> errors;
    UiText* text = nullptr;
    TextWorld() {
        register_ui_types();
        register_type<LanguageEar>();
        world = std::make_unique<World>(
            WorldOptions{.content_dir = TEST_CONTENT_DIR, .log_to_stderr = false});
        // Added before the text service, so that the error about a bad table is caught while the
        // tables load. The sink captures this, so a TextWorld must stay where it was built.
        world->log().add_sink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        });
        text = &world->add_service<UiText>(*world);
    }
    UiLabel& label(const char* key, Entity* parent = nullptr) {
        Entity& e = world->create(key, parent);
        UiLabel& l = e.add<UiLabel>();
        // Set before activation, because the label takes its text when it is enabled.
        l.key = key;
        world->activate_new(e);
        return l;
    }
};

TEST(UiText, ReadsEveryGoodTableEnglishFirstAndSaysWhichFileIsBad) {
    TextWorld t;
    ASSERT_EQ(t.text->tables().size(), 2u);
    EXPECT_EQ(t.text->tables()[0].code, "en");
    EXPECT_EQ(t.text->tables()[1].code, "es");
    EXPECT_EQ(t.text->tables()[1].name, "ESPAÑOL");
    ASSERT_EQ(t.errors.size(), 1u);
    EXPECT_NE(t.errors[0].find("strings/de.json: field 'texts'"), std::string::npos) << t.errors[0];
}

TEST(UiText, LooksUpInTheLanguageThenEnglishThenShowsTheKey) {
    TextWorld t;
    ASSERT_TRUE(t.text->set_language("es"));
    EXPECT_EQ(t.text->get("play"), "JUGAR");
    EXPECT_EQ(t.text->format("reach", {{"n", "1200"}}), "Consigue 1200 monedas");
    // Cleared so the count below leaves out the error from loading. The two misses are only_here,
    // which falls back to English, and nowhere, which has no text at all; asking for nowhere again
    // logs nothing.
    t.errors.clear();
    EXPECT_EQ(t.text->get("only_here"), "ONLY IN ENGLISH");
    EXPECT_EQ(t.text->get("nowhere"), "nowhere");
    EXPECT_EQ(t.text->get("nowhere"), "nowhere");
    ASSERT_EQ(t.errors.size(), 2u) << "once per key and language";
    EXPECT_NE(t.errors[0].find("no text for 'only_here' in "), std::string::npos);
    EXPECT_NE(t.errors[0].find("strings/es.json"), std::string::npos);
    // A language without a table is refused and the current one stays.
    EXPECT_FALSE(t.text->set_language("fr"));
    EXPECT_EQ(t.text->language(), "es");
}

// Values are matched by name, so the order of the arguments is free. A brace that never closes is
// copied as it stands, even when a value for its name was given.
TEST(UiText, FillsNamedPlaceholdersAndLeavesUnknownOnes) {
    EXPECT_EQ(fill_placeholders("+{n}", {{"n", "5"}}), "+5");
    EXPECT_EQ(fill_placeholders("{a} and {b}", {{"b", "2"}, {"a", "1"}}), "1 and 2");
    EXPECT_EQ(fill_placeholders("{x} {n", {{"n", "5"}}), "{x} {n");
    EXPECT_EQ(fill_placeholders("", {{"n", "5"}}), "");
}

TEST(UiText, FindsATableForASystemLocale) {
    TextWorld t;
    // The region after - or _ is ignored, and so is letter case. An empty result means no table
    // fits, as for pt-BR or the one-letter e.
    const std::pair<const char*, const char*> cases[] = {
        {"es-ES", "es"}, {"es_MX.UTF-8", "es"}, {"ES", "es"}, {"en", "en"}, {"pt-BR", ""}, {"", ""},
        {"e", ""},
    };
    for (auto [locale, code] : cases)
        EXPECT_EQ(t.text->language_for_locale(locale), code) << locale;
}

TEST(UiText, FirstLaunchTakesTheSystemLanguageAndKeepsTheChoice) {
    struct Case {
        const char* what;
        // The number in the store before the choice is made, with 0 for none yet.
        int stored;
        std::vector<std::string> locales;
        const char* language;
        // The number expected in the store afterwards. With pt-BR alone English is still kept,
        // while an empty list leaves 0, or a damaged 7, untouched.
        int kept;
    };
    const int es = language_number("es"), en = language_number("en");
    const Case cases[] = {
        {"first launch, Spanish system", 0, {"es-ES", "en"}, "es", es},
        {"first launch, the second preference fits", 0, {"pt-BR", "es"}, "es", es},
        {"first launch, no table fits", 0, {"pt-BR"}, "en", en},
        {"a headless run tells no locale and keeps nothing", 0, {}, "en", 0},
        {"the kept choice wins over the system", en, {"es-ES"}, "en", en},
        {"a kept language with no table falls to the system",
         language_number("fr"),
         {"es"},
         "es",
         es},
        {"a damaged value is no language", 7, {}, "en", 7},
    };
    for (const Case& c : cases) {
        TextWorld t;
        // Must be in place before choose_language, which prefers a stored language that has a
        // table. With 0 stored and pt-BR then es, the first fits no table and the second is taken
        // and kept.
        t.world->store().set("Language", c.stored);
        choose_language(*t.world, c.locales);
        EXPECT_EQ(t.text->language(), c.language) << c.what;
        EXPECT_EQ(t.world->store().get("Language"), c.kept) << c.what;
    }
    EXPECT_EQ(language_code(es), "es");
    EXPECT_EQ(language_code(0), "");
    EXPECT_EQ(language_code(-es), "");
}

TEST(UiText, ASwitchRewritesEveryLabelAndTellsTheLiveObjects) {
    TextWorld t;
    UiLabel& shown = t.label("play");
    LanguageEar& shown_ear = shown.entity().add<LanguageEar>();
    Entity& panel = t.world->create("Panel");
    LanguageEar& hidden_ear = panel.add<LanguageEar>();
    // The ear was added after label() had activated the entity, so activation runs again to take
    // in the new component.
    t.world->activate_new(shown.entity());
    t.world->activate_new(panel);
    UiLabel& hidden = t.label("reach", &panel);
    // The label was enabled without arguments, so its text must be applied again once they are
    // set.
    hidden.args = {"n=1200"};
    t.text->apply(hidden);
    EXPECT_EQ(hidden.text, "Reach 1200 coins");
    // Hidden before the switch: labels are rewritten even under an inactive parent, but the ear on
    // the inactive panel hears nothing.
    panel.set_active(false);
    EXPECT_EQ(shown.text, "PLAY");

    ASSERT_TRUE(t.text->set_language("es"));
    EXPECT_EQ(shown.text, "JUGAR");
    EXPECT_EQ(hidden.text, "Consigue 1200 monedas") << "a hidden screen reads right too";
    EXPECT_EQ(shown_ear.heard, 1);
    EXPECT_EQ(hidden_ear.heard, 0) << "code writes its texts when it is enabled";
    EXPECT_EQ(t.text->english(hidden), "Reach 1200 coins");

    // A label made later, or enabled later, reads the language of the moment.
    UiLabel& late = t.label("play");
    EXPECT_EQ(late.text, "JUGAR");
    // With two tables the order wraps, so es leads back to en.
    EXPECT_EQ(t.text->next_language("es"), "en");
    EXPECT_EQ(t.text->next_language("en"), "es");
}

}  // namespace
}  // namespace recess::test
