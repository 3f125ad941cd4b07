/*
 * Drives a key and integer store through its own calls, through the bytes on disk and through
 * separate SQLite connections. A value that is set can be read back from memory at once and stays
 * dirty until a flush writes it. That flush comes from an explicit call, from a tick once a second
 * has passed, or from closing the store, and reopening the path shows what really reached the
 * file. Every test works in its own temporary folder, and the log lines of its stores gather in
 * the fixture, so a store opened that way must not outlive it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/store/progress_store.h"

namespace recess {
namespace {

namespace fs = std::filesystem;

struct LogLine {
    bool is_error;
    std::string text;
};

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "recess-store-XXXXXX").string();
        // mkdtemp writes the final name over the Xs in place, so it needs a writable buffer, and
        // the folder name may be copied only afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        path = (dir / "progress.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // All stores opened this way add to the same log. A test that counts lines over several rounds
    // has to clear it in between.
    std::unique_ptr<ProgressStore> open_logged(const std::string& p) {
        return ProgressStore::open(p, [this](bool is_error, const std::string& line) {
            log.push_back({is_error, line});
        });
    }
    size_t error_count() const {
        size_t n = 0;
        for (const LogLine& l : log) n += l.is_error;
        return n;
    }
    static void write_file(const std::string& p, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before anyone opens it again.
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string read_file(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Runs SQL on the file through a connection of its own, as a save viewer would.
    static void exec(const std::string& p, const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK)
            << (err ? err : "");
        // Freeing null does nothing, so the call also fits the case without an error.
        sqlite3_free(err);
        sqlite3_close(db);
    }

    fs::path dir;
    std::string path;
    std::vector<LogLine> log;
};

TEST_F(StoreTest, ValuesRoundTripThroughTheFile) {
    // Keys are plain bytes to the store: quotes, SQL text, placeholders and non-ASCII letters must
    // come back unchanged. The key with a zero byte needs its length of 10 given (3 + 1 + 6), or
    // the string would end after "nul".
    const std::vector<std::pair<std::string, int>> cases = {
        {"Best", -20},     {"Num", 1},
        {"cash", 5738},    {"min", INT_MIN},
        {"max", INT_MAX},  {"it's", 1},
        {"say \"hi\"", 2}, {"x'); DROP TABLE progress; --", 3},
        {"?1 %s \\ ;", 4}, {std::string("nul\0inside", 10), 5},
        {"", 6},           {"Münze ☆", 7},
    };
    {
        // Neither folder exists yet, so opening has to create both.
        auto store = open_logged((dir / "new" / "folder" / "progress.db").string());
        EXPECT_EQ(store->get("Best"), 0);
        for (const auto& [key, value] : cases) {
            store->set(key, value);
            EXPECT_EQ(store->get(key), value) << key;
        }
        store->set("Best", 7);
        store->set("Best", -20);  // the last write wins
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(store->dirty_count(), 0u);
    }
    auto again = open_logged((dir / "new" / "folder" / "progress.db").string());
    auto sorted = cases;
    // Entries come back ordered by key, bytewise as std::string compares. The keys are unique, so
    // sorting the pairs never gets as far as the values.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(again->entries(), sorted);
    // Reading an absent key gives 0 and adds no entry.
    EXPECT_EQ(again->get("Selected"), 0);
    EXPECT_EQ(error_count(), 0u);
}

TEST_F(StoreTest, ClosingFlushesAndRewritingAValueIsNotAChange) {
    {
        auto store = open_logged(path);
        store->set("Num", 3);
        store->set("zero", 0);  // written, even though it reads the same as absent
        EXPECT_EQ(store->dirty_count(), 2u);
    }
    auto store = open_logged(path);
    EXPECT_EQ(store->get("Num"), 3);
    EXPECT_EQ(store->entries().size(), 2u);
    store->set("Num", 3);
    EXPECT_EQ(store->dirty_count(), 0u);
    // Dirty counts keys, not writes: two new values for one key are one change.
    store->set("Num", 4);
    store->set("Num", 5);
    EXPECT_EQ(store->dirty_count(), 1u);
}

TEST_F(StoreTest, MemoryStoreKeepsNothing) {
    {
        auto store = open_logged(":memory:");
        store->set("Best", 10);
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(store->get("Best"), 10);
    }
    // Each memory store is separate, so the second one cannot see what the first one flushed.
    EXPECT_TRUE(open_logged(":memory:")->entries().empty());
    EXPECT_FALSE(fs::exists(":memory:"));
    EXPECT_EQ(error_count(), 0u);
}

TEST_F(StoreTest, TickFlushesOnceASecondHasPassed) {
    auto store = open_logged(path);
    // Opens a second store on the same file for every look, so it sees only what was flushed. It
    // changes nothing itself, so closing it writes nothing.
    auto on_disk = [&] { return open_logged(path)->get("redgreen"); };

    store->set("redgreen", 1);
    store->tick(0.5);
    store->tick(0.49);
    EXPECT_EQ(store->dirty_count(), 1u);
    EXPECT_EQ(on_disk(), 0);
    // 0.5 + 0.49 is 0.99, just short. This last 0.01 completes the second.
    store->tick(0.01);
    EXPECT_EQ(store->dirty_count(), 0u);
    EXPECT_EQ(on_disk(), 1);

    // The second counts from that flush, not from the write.
    store->tick(0.5);
    store->set("redgreen", 2);
    store->tick(0.25);
    EXPECT_EQ(on_disk(), 1);
    store->tick(0.25);
    EXPECT_EQ(on_disk(), 2);

    // An explicit flush restarts the second.
    store->tick(0.9);
    store->set("redgreen", 3);
    EXPECT_TRUE(store->flush());
    store->set("redgreen", 4);
    // Without the restart the time would stand at 1.8 s here and the value would already be
    // written.
    store->tick(0.9);
    EXPECT_EQ(store->dirty_count(), 1u);

    // A long idle stretch flushes the next change at the next tick; bad deltas count nothing.
    store->flush();
    store->tick(-5.0);
    // Adding a NaN to the elapsed time would make it NaN for good, and no comparison with it would
    // hold again.
    store->tick(std::nan(""));
    store->set("redgreen", 5);
    store->tick(0.0);
    EXPECT_EQ(store->dirty_count(), 1u);
    store->tick(5.0);
    store->set("redgreen", 6);
    // The 4 s beyond the full second are not saved up: the flush of 5 set the time back to zero,
    // so 6 has to wait.
    store->tick(0.0);
    EXPECT_EQ(store->dirty_count(), 1u);  // that tick flushed 5, then 6 came
    EXPECT_EQ(on_disk(), 5);
}

// A child writes and flushes in a loop, reporting each flushed counter through a pipe, and is
// killed at a random moment. The file must open cleanly with the last reported flush (or a
// later one) and never a half of one.
TEST_F(StoreTest, KilledWriterLeavesEveryReportedFlush) {
    constexpr int kKeys = 30;
    for (int trial = 0; trial < 8; ++trial) {
        int fds[2];
        // Made before the fork so that both processes hold its ends. Each then closes the end it
        // does not use.
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            auto store = ProgressStore::open(path);
            // Every trial uses the same file, so the child carries on from the counter that the
            // last killed writer left behind.
            for (int i = store->get("counter") + 1; i < 1000000; ++i) {
                for (int k = 0; k < kKeys; ++k) store->set("key" + std::to_string(k), i);
                // The counter goes into the same flush as the 30 keys and has the same value. Any
                // difference between them after the kill means that a flush was applied in part.
                store->set("counter", i);
                if (!store->flush()) _exit(2);
                // Reported only after the flush has succeeded, so each number in the pipe is a
                // promise that the file must keep.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
            }
            // _exit ends the child on the spot. Returning would let it run the fixture's clean-up
            // and the remaining tests as a second copy of the test program.
            _exit(0);
        }
        // As long as the parent held a write end, the draining loop further down would never see
        // the end of the pipe and would hang.
        close(fds[1]);
        int last = 0;
        // 20, 57, 94 and so on up to 279, so each trial kills the writer after a different number
        // of flushes.
        const int wanted = 20 + trial * 37;
        int got = 0;
        while (got < wanted && read(fds[0], &last, sizeof last) == sizeof last) ++got;
        ASSERT_EQ(got, wanted) << "the writer stopped early";
        kill(pid, SIGKILL);
        int status = 0;
        // Waiting first makes sure that the child is gone and can add nothing more to the pipe.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // The child kept flushing between the last read and the kill. Those reports are still in
        // the pipe, and the newest of them is the one the file must live up to.
        int more;
        while (read(fds[0], &more, sizeof more) == sizeof more) last = more;
        close(fds[0]);

        log.clear();
        auto store = open_logged(path);
        // The message is built only when the check fails, so front() is not called on an empty
        // log.
        EXPECT_EQ(error_count(), 0u) << log.front().text;
        const int counter = store->get("counter");
        EXPECT_GE(counter, last);
        EXPECT_LE(counter, last + 1);  // the flush in progress at the kill may have landed
        for (int k = 0; k < kKeys; ++k) {
            EXPECT_EQ(store->get("key" + std::to_string(k)), counter) << "torn flush, key " << k;
        }
    }
}

TEST_F(StoreTest, DamagedFileIsMovedAsideAndStoreStartsClean) {
    // The corrupt page: a real store whose middle pages are overwritten.
    auto corrupt_pages = [](const std::string& p) {
        {
            // The store closes at the end of this block, which flushes the 3000 rows. Only then is
            // the file read back for damaging.
            auto s = ProgressStore::open(p);
            for (int i = 0; i < 3000; ++i) s->set("key number " + std::to_string(i), i);
        }
        std::string bytes = read_file(p);
        // The first and last 4096 bytes stay intact, so the file still begins like a database and
        // the damage shows only when the pages in between are read. The rows above make the file
        // large enough for the unsigned subtraction not to wrap.
        for (size_t i = 4096; i < bytes.size() - 4096; ++i) bytes[i] = static_cast<char>(i * 7);
        write_file(p, bytes);
    };
    // The first two cases cannot be read as a sound database. The other two are valid SQLite files
    // whose table does not fit: one has other column names, the other has the right names but
    // nothing that keeps a key unique.
    const struct {
        const char* name;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"garbage bytes",
         [](const std::string& p) { write_file(p, std::string(5000, '\x5a') + "not a db"); }},
        {"corrupt pages", corrupt_pages},
        {"foreign table",
         [](const std::string& p) { exec(p, "CREATE TABLE progress (name TEXT, n INTEGER)"); }},
        {"key not unique",
         [](const std::string& p) { exec(p, "CREATE TABLE progress (key TEXT, value INTEGER)"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty folder for each case, or the .damaged-1 of the case before would be in the way
        // and the name would count up.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.damage(path);
        write_file(path + "-wal", "stale journal");  // belongs to the damaged file
        // Read before opening, because opening moves the file away.
        const std::string damaged = read_file(path);
        log.clear();

        auto store = open_logged(path);
        // One line for the whole event, naming both the old and the new path. The checks below
        // index log[0], so a wrong count has to stop the test.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_TRUE(log[0].is_error);
        EXPECT_NE(log[0].text.find(path), std::string::npos) << log[0].text;
        EXPECT_NE(log[0].text.find(path + ".damaged-1"), std::string::npos) << log[0].text;
        EXPECT_EQ(read_file(path + ".damaged-1"), damaged);
        // The journal moves along with its file. Left behind, it would lie beside the new database
        // under the name SQLite looks for.
        EXPECT_EQ(read_file(path + ".damaged-1-wal"), "stale journal");
        EXPECT_TRUE(store->entries().empty());

        store->set("Best", 42);
        EXPECT_TRUE(store->flush());
        // Closes the store before the file is opened again. The error count stays at 1, so the
        // replacement file itself opens without complaint.
        store.reset();
        EXPECT_EQ(open_logged(path)->get("Best"), 42);
        EXPECT_EQ(error_count(), 1u);
    }

    // A second damage finds the first one's name taken.
    write_file(path, "garbage again, long enough to be read as a header............");
    // The store is dropped at once, since opening alone moves the file. The last case left its
    // .damaged-1 in the folder, so this one becomes .damaged-2.
    open_logged(path);
    EXPECT_TRUE(fs::exists(path + ".damaged-1"));
    EXPECT_TRUE(fs::exists(path + ".damaged-2"));
}

// The file is damaged behind the open store's back. It is larger than SQLite's page cache, so
// the flush has to read damaged pages; the values in memory must not be lost with the file.
TEST_F(StoreTest, FileDamagedWhileOpenIsReplacedByTheValuesInMemory) {
    constexpr int kKeys = 30000;
    // The 90 leading letters make the rows long, which makes the file large with a moderate number
    // of keys.
    auto key = [](int i) { return std::string(90, 'k') + std::to_string(i); };
    {
        auto store = ProgressStore::open(path);
        for (int i = 0; i < kKeys; ++i) store->set(key(i), i);
    }
    auto store = open_logged(path);
    const auto size = fs::file_size(path);
    // Guards the premise of the test: more than 3 MiB. With a smaller file the flush might find
    // every page in the cache and never notice the damage.
    ASSERT_GT(size, 3u << 20);
    {
        // Opening for both reading and writing does not truncate, so the bytes change inside the
        // very file that the store has open. The first 4096 bytes are left alone.
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(4096);
        f << std::string(size - 4096, '\x51');
    }
    // Only even keys change. The odd ones are not dirty, yet they must reach the new file too,
    // because the old one can no longer supply them. Key 0 gets -0, which is 0 again and so no
    // change.
    for (int i = 0; i < kKeys; i += 2) store->set(key(i), -i);

    EXPECT_TRUE(store->flush());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].text.find(path + ".damaged-1"), std::string::npos) << log[0].text;
    EXPECT_EQ(store->dirty_count(), 0u);
    store.reset();

    auto again = open_logged(path);
    EXPECT_EQ(again->entries().size(), size_t{kKeys});
    // One even and one odd key from each end: 29998 must read -29998, and 29999 its old value
    // 29999.
    for (int i : {0, 1, kKeys - 2, kKeys - 1}) EXPECT_EQ(again->get(key(i)), i % 2 ? i : -i);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(StoreTest, RowsThatAreNotIntegersAreSkippedWithALine) {
    // The table has the layout that the store accepts, so only single rows are at fault. SQLite
    // keeps 'three' as text and 1.5 as a real even in an INTEGER column, and 4294967296 is 2^32,
    // too large for an int.
    exec(path,
         "CREATE TABLE progress (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
         "WITHOUT ROWID;"
         "INSERT INTO progress VALUES ('Best', 12), ('Num', 'three'), ('big', 4294967296),"
         "('half', 1.5)");
    auto store = open_logged(path);
    EXPECT_EQ(store->get("Best"), 12);
    EXPECT_EQ(store->get("Num"), 0);
    EXPECT_EQ(store->get("big"), 0);
    EXPECT_EQ(store->get("half"), 0);
    // One line for each bad row. The zeros above could also come from absent keys or a cut-off
    // number, so this count is what shows that the rows were noticed.
    EXPECT_EQ(error_count(), 3u);
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));
    store->set("Num", 3);  // a write repairs the row
    store.reset();
    EXPECT_EQ(open_logged(path)->get("Num"), 3);
}

TEST_F(StoreTest, FailedFlushKeepsValuesDirtyAndRetries) {
    auto store = open_logged(path);
    store->set("Best", 1);
    ASSERT_TRUE(store->flush());
    // Returns true because nothing is left to write, but the save count does not move.
    EXPECT_TRUE(store->flush());  // nothing dirty: not a save
    EXPECT_EQ(store->saves(), 1u);

    // Another connection holding the write lock makes the flush fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, and holds
    // it until the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->set("Best", 2);
    store->set("Best2", 2);
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->dirty_count(), 2u);
    EXPECT_EQ(store->saves(), 1u);  // a copy of the file elsewhere has nothing new to take
    EXPECT_EQ(store->get("Best"), 2);
    EXPECT_EQ(error_count(), 1u);  // the same failure again is not logged again
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().text.find(path), std::string::npos);

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The values are still dirty, so the ordinary timed flush writes them with no new set or
    // explicit flush. Both keys go out together and count as one save.
    store->tick(1.0);
    EXPECT_EQ(store->dirty_count(), 0u);
    EXPECT_EQ(store->saves(), 2u);
    EXPECT_FALSE(log.back().is_error);  // says saving works again
    store.reset();
    auto again = open_logged(path);
    EXPECT_EQ(again->get("Best"), 2);
    EXPECT_EQ(again->get("Best2"), 2);
}

TEST_F(StoreTest, UnopenableFileKeepsValuesInMemoryAndSaysSo) {
    // A plain file stands where the parent folder would have to be, so the folder cannot be
    // created, whatever rights the test runs with.
    write_file((dir / "plain").string(), "a file where a folder should be");
    const std::string bad = (dir / "plain" / "progress.db").string();
    for (const std::string& p : {bad, std::string()}) {
        log.clear();
        auto store = open_logged(p);
        EXPECT_EQ(error_count(), 1u);
        store->set("Best", 5);
        EXPECT_EQ(store->get("Best"), 5);
        // The store goes on working from memory, and each flush returns false and leaves the value
        // dirty, so the caller can tell that nothing was saved.
        EXPECT_FALSE(store->flush());
        EXPECT_EQ(store->dirty_count(), 1u);
    }
}

TEST_F(StoreTest, DefaultPathFollowsTheDataFolder) {
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    const char* old_home = std::getenv("HOME");
    // Copied because setenv may invalidate the text that getenv returned. The pointers themselves
    // are kept only to tell an unset variable from an empty one.
    const std::string saved_xdg = old_xdg ? old_xdg : "";
    const std::string saved_home = old_home ? old_home : "";

    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    EXPECT_EQ(ProgressStore::default_path(), (dir / "recess" / "progress.db").string());
    // Asking for the path also creates the folder, though not the database file.
    EXPECT_TRUE(fs::is_directory(dir / "recess"));

    const fs::path home = dir / "home";
    setenv("HOME", home.c_str(), 1);
    // A value that is not an absolute path is passed over, and the path falls back to .local/share
    // under HOME.
    for (const char* xdg : {"", "relative/data"}) {
        setenv("XDG_DATA_HOME", xdg, 1);
        EXPECT_EQ(ProgressStore::default_path(),
                  (home / ".local" / "share" / "recess" / "progress.db").string());
    }
    EXPECT_TRUE(fs::is_directory(home / ".local" / "share" / "recess"));

    // The environment belongs to the whole process, so later tests would otherwise see a folder
    // that is about to be deleted. The checks above are all EXPECT, which lets a failed one still
    // reach this point.
    old_xdg ? setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    old_home ? setenv("HOME", saved_home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
}  // namespace recess
