#include <gtest/gtest.h>

#include "engine/app/browser_store.h"
#include "engine/store/progress_store.h"

namespace recess {
namespace {

// The journal written on a save and laid over a store that missed the last changes (the file's
// copy in the browser's storage was cut short) brings back every value.
TEST(BrowserStore, JournalRestoresWhatTheFileMissed) {
    auto saved = ProgressStore::open(":memory:");
    saved->set("coins", 1250);
    saved->set("level", 3);
    saved->set("odd \"key\"\n", -7);
    std::string journal = progress_journal(*saved);

    auto stale = ProgressStore::open(":memory:");
    stale->set("coins", 1000);
    stale->set("level", 3);
    stale->set("sound", 1);  // only in the file: kept
    std::string error;
    EXPECT_EQ(apply_progress_journal(*stale, journal, &error), 2);
    EXPECT_EQ(error, "");
    EXPECT_EQ(stale->get("coins"), 1250);
    EXPECT_EQ(stale->get("level"), 3);
    EXPECT_EQ(stale->get("odd \"key\"\n"), -7);
    EXPECT_EQ(stale->get("sound"), 1);
    // Laid over again, nothing differs.
    EXPECT_EQ(apply_progress_journal(*stale, journal, &error), 0);
}

// A damaged or foreign journal never breaks the start: the store keeps its values, and what was
// wrong is said.
TEST(BrowserStore, BadJournalChangesNothingItCannotRead) {
    struct Case {
        const char* journal;
        int changed;
        const char* error;
    };
    const Case cases[] = {
        {"", 0, "not a JSON object"},
        {"{\"coins\": 5", 0, "not a JSON object"},
        {"[1, 2]", 0, "not a JSON object"},
        {"{\"coins\": \"lots\", \"level\": 4}", 1, "'coins'"},
        {"{\"coins\": 1.5}", 0, "'coins'"},
        {"{\"coins\": 2147483648}", 0, "'coins'"},
        {"{\"coins\": -2147483648}", 1, ""},
        {"{\"coins\": null, \"gems\": true}", 0, "'coins', 'gems'"},
    };
    for (const Case& c : cases) {
        auto store = ProgressStore::open(":memory:");
        store->set("coins", 100);
        std::string error;
        EXPECT_EQ(apply_progress_journal(*store, c.journal, &error), c.changed) << c.journal;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.journal << ": " << error;
        if (c.changed == 0) {
            EXPECT_EQ(store->get("coins"), 100) << c.journal;
        }
    }
}

}  // namespace
}  // namespace recess
