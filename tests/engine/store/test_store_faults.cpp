// The store when its file cannot be written or read: tests run as root, where permission bits
// stop nothing, so the faults come from a file layer between SQLite and the disk that fails
// as a read-only file, a read-only folder or a full disk would.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/store/progress_store.h"

namespace recess {
namespace {

namespace fs = std::filesystem;

// FullDisk makes writes fail, ReadOnlyFile has the main database opened for reading,
// ReadOnlyFolder refuses to create or delete files, and Unreadable refuses to open the main
// database at all. The checks sit in f_write, v_open and v_delete.
enum class Fault { None, ReadOnlyFile, ReadOnlyFolder, FullDisk, Unreadable };

// The file layer's state: one process-wide switch, as the disk is.
Fault g_fault = Fault::None;
// The platform's own file layer, to which the functions below forward. It is set in
// register_faulty_files, which has to run before SQLite opens a file through this layer.
sqlite3_vfs* g_real = nullptr;

// SQLite knows this block only as a sqlite3_file, so base must stay the first member: the casts to
// and from FaultyFile depend on both having the same address.
struct FaultyFile {
    sqlite3_file base;
    sqlite3_file* real;  // the system layer's file, kept just after this struct
};

sqlite3_file* real_of(sqlite3_file* f) {
    return reinterpret_cast<FaultyFile*>(f)->real;
}

// SQLite gets here once base has its methods, that is, after an open that succeeded. If the inner
// file has no methods there is nothing to close, and that counts as success.
int f_close(sqlite3_file* f) {
    sqlite3_file* r = real_of(f);
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
// The inner file is passed on and not f, because the system layer keeps its own fields behind the
// sqlite3_file it is given. The same holds for the other forwarding functions.
int f_read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    return real_of(f)->pMethods->xRead(real_of(f), p, n, at);
}
int f_write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    // The switch is read on every write, so a fault set or cleared while a file is open takes
    // effect on the next call, without reopening. Reads, truncation and syncing still go through.
    if (g_fault == Fault::FullDisk) return SQLITE_FULL;
    return real_of(f)->pMethods->xWrite(real_of(f), p, n, at);
}
int f_truncate(sqlite3_file* f, sqlite3_int64 size) {
    return real_of(f)->pMethods->xTruncate(real_of(f), size);
}
int f_sync(sqlite3_file* f, int flags) {
    return real_of(f)->pMethods->xSync(real_of(f), flags);
}
int f_size(sqlite3_file* f, sqlite3_int64* size) {
    return real_of(f)->pMethods->xFileSize(real_of(f), size);
}
int f_lock(sqlite3_file* f, int level) {
    return real_of(f)->pMethods->xLock(real_of(f), level);
}
int f_unlock(sqlite3_file* f, int level) {
    return real_of(f)->pMethods->xUnlock(real_of(f), level);
}
int f_reserved(sqlite3_file* f, int* out) {
    return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out);
}
int f_control(sqlite3_file* f, int op, void* arg) {
    return real_of(f)->pMethods->xFileControl(real_of(f), op, arg);
}
int f_sector(sqlite3_file* f) {
    return real_of(f)->pMethods->xSectorSize(real_of(f));
}
int f_device(sqlite3_file* f) {
    return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f));
}
// The shared memory calls have to be offered and forwarded for WAL mode to work: outside exclusive
// locking, SQLite uses a shared index there, and the tests expect the file to end up in that mode.
int f_shm_map(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real_of(f)->pMethods->xShmMap(real_of(f), page, size, extend, out);
}
int f_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
    return real_of(f)->pMethods->xShmLock(real_of(f), offset, n, flags);
}
void f_shm_barrier(sqlite3_file* f) {
    real_of(f)->pMethods->xShmBarrier(real_of(f));
}
int f_shm_unmap(sqlite3_file* f, int remove) {
    return real_of(f)->pMethods->xShmUnmap(real_of(f), remove);
}

// Version 2: no memory-mapped reads, so every page goes through f_read.
const sqlite3_io_methods kMethods = {
    2,          f_close,       f_read,      f_write,   f_truncate, f_sync,   f_size,
    f_lock,     f_unlock,      f_reserved,  f_control, f_sector,   f_device, f_shm_map,
    f_shm_lock, f_shm_barrier, f_shm_unmap, nullptr,   nullptr};

// Asks the system layer directly. A null name, which SQLite passes for temporary files, counts as
// not existing, and so does a name whose check fails.
bool exists(const char* name) {
    int out = 0;
    return name && g_real->xAccess(g_real, name, SQLITE_ACCESS_EXISTS, &out) == SQLITE_OK && out;
}

// Applies the faults that concern opening, then opens the inner file in the system layer. Both
// method pointers are cleared first, because SQLite calls xClose after a failed open if it finds
// methods set. Returning early therefore leaves a file that SQLite will not touch again.
int v_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    auto* ff = reinterpret_cast<FaultyFile*>(file);
    ff->base.pMethods = nullptr;
    // The inner file starts right behind this struct, in the same block from SQLite. The room for
    // it comes from szOsFile, set at registration.
    ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
    ff->real->pMethods = nullptr;
    const bool main_db = flags & SQLITE_OPEN_MAIN_DB;
    if (g_fault == Fault::Unreadable && main_db) return SQLITE_CANTOPEN;
    // An existing file still opens, as it would in a real read-only folder. A database that is
    // already there can thus be read, while a journal or WAL file that does not exist yet cannot
    // be made beside it.
    if (g_fault == Fault::ReadOnlyFolder && !exists(name) && (flags & SQLITE_OPEN_CREATE))
        return SQLITE_CANTOPEN;
    // The open is turned into a read-only one and not refused, so reading goes on and the fault
    // shows at the first write. READWRITE | CREATE | MAIN_DB becomes READONLY | MAIN_DB, and the
    // system layer reports the flags it used through out_flags. Journal files keep the flags they
    // were asked for.
    if (g_fault == Fault::ReadOnlyFile && main_db)
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = g_real->xOpen(g_real, name, ff->real, flags, out_flags);
    // Set only after success, so that calls on the file are routed through this layer from here
    // on.
    if (rc == SQLITE_OK) ff->base.pMethods = &kMethods;
    return rc;
}
int v_delete(sqlite3_vfs*, const char* name, int sync) {
    // Removing a file changes its folder, so a read-only folder refuses that as well.
    if (g_fault == Fault::ReadOnlyFolder) return SQLITE_IOERR_DELETE;
    return g_real->xDelete(g_real, name, sync);
}
int v_access(sqlite3_vfs*, const char* name, int what, int* out) {
    return g_real->xAccess(g_real, name, what, out);
}
int v_full(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}
int v_random(sqlite3_vfs*, int n, char* out) {
    return g_real->xRandomness(g_real, n, out);
}
int v_sleep(sqlite3_vfs*, int us) {
    return g_real->xSleep(g_real, us);
}
int v_time(sqlite3_vfs*, double* out) {
    return g_real->xCurrentTime(g_real, out);
}
int v_error(sqlite3_vfs*, int n, char* out) {
    return g_real->xGetLastError(g_real, n, out);
}
int v_time64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_real->xCurrentTimeInt64(g_real, out);
}

constexpr const char* kFaulty = "recess-faulty";

// Runs before each test, but registers once: the name is set on the first call and stops the later
// ones. The struct is static because SQLite keeps a pointer to it instead of a copy.
void register_faulty_files() {
    static sqlite3_vfs vfs{};
    if (vfs.zName) return;
    // Null asks for the default layer. It is looked up before this one is registered, so that
    // forwarding cannot lead back here.
    g_real = sqlite3_vfs_find(nullptr);
    // Version 2 adds the 64-bit clock; the system call hooks of version 3 are not provided.
    vfs.iVersion = 2;
    // SQLite allocates this many bytes per open file: the wrapper and, right behind it, whatever
    // the system layer needs for its own. Without the second part the inner file would write past
    // the block.
    vfs.szOsFile = static_cast<int>(sizeof(FaultyFile)) + g_real->szOsFile;
    vfs.mxPathname = g_real->mxPathname;
    vfs.zName = kFaulty;
    vfs.xOpen = v_open;
    vfs.xDelete = v_delete;
    vfs.xAccess = v_access;
    vfs.xFullPathname = v_full;
    vfs.xRandomness = v_random;
    vfs.xSleep = v_sleep;
    vfs.xCurrentTime = v_time;
    vfs.xGetLastError = v_error;
    vfs.xCurrentTimeInt64 = v_time64;
    // The 0 keeps this layer from becoming the default. Stores opened without naming a layer, such
    // as those that seed or check a file, therefore go past the faults.
    ASSERT_EQ(sqlite3_vfs_register(&vfs, 0), SQLITE_OK);
}

using Values = std::map<std::string, int>;

// Opens a second store on the path through the default layer, so the result is what reached the
// disk and not what the tested store holds in memory. The callers reset their store first.
Values file_values(const std::string& path) {
    Values out;
    auto store = ProgressStore::open(path);
    for (auto& [k, v] : store->entries()) out[k] = v;
    return out;
}

// Asks through a connection of its own. WAL mode is recorded in the database file, so a new
// connection sees it, while a file never switched reports "delete".
std::string journal_mode(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    std::string mode;
    sqlite3_exec(
        db, "PRAGMA journal_mode",
        [](void* m, int, char** v, char**) {
            *static_cast<std::string*>(m) = v[0] ? v[0] : "";
            // Any other value would make sqlite3_exec stop with an error.
            return 0;
        },
        &mode, nullptr);
    sqlite3_close(db);
    return mode;
}

class StoreFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        register_faulty_files();
        // mkdtemp replaces the six X characters in place, so the name needs a writable buffer and
        // is used only after the call.
        std::string tmpl = (fs::temp_directory_path() / "recess-faults-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        path = (dir / "progress.db").string();
    }
    void TearDown() override {
        // The fault is process-wide and a failed assertion can leave a test early, so it is
        // cleared here before the next test can meet it.
        g_fault = Fault::None;
        fs::remove_all(dir);
    }
    // Opens the store through the faulty layer and sorts its messages into errors and infos. The
    // callback holds a pointer to this fixture, so the store must not outlive the test.
    std::unique_ptr<ProgressStore> open_faulty() {
        return ProgressStore::open(
            path,
            [this](bool is_error, const std::string& line) {
                (is_error ? errors : infos).push_back(line);
            },
            kFaulty);
    }
    fs::path dir;
    std::string path;
    std::vector<std::string> errors, infos;
};

// What a run of the game does to the store: coins earned over a few writes, the level label's
// repair, a win's cash.
void play_some(ProgressStore& s) {
    // The two writes to Best add 260 in all. Num is only raised to 1 when it is below that, so an
    // existing 2 stays.
    s.set("Best", s.get("Best") + 200);
    s.set("Best", s.get("Best") + 60);
    if (s.get("Num") < 1) s.set("Num", 1);
    s.set("cash", s.get("cash") + 5738);
}

TEST_F(StoreFaults, NothingIsLostWhateverTheFileCannotDo) {
    const Values original{{"Alock3", 3}, {"Best", 700}, {"Num", 2}};
    struct Case {
        const char* what;
        Fault fault;
        bool existing;
        bool fixed_mid_run;
    };
    // Three faults, with and without an existing store, fixed or not during the run: twelve cases.
    std::vector<Case> cases;
    for (auto [what, fault] : {std::pair{"read-only file", Fault::ReadOnlyFile},
                               std::pair{"read-only folder", Fault::ReadOnlyFolder},
                               std::pair{"full disk", Fault::FullDisk}})
        for (bool existing : {true, false})
            for (bool fixed : {true, false}) cases.push_back({what, fault, existing, fixed});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.existing ? ", existing store" : ", new store") +
                     (c.fixed_mid_run ? ", fixed mid-run" : ", never fixed"));
        // The folder is made anew so that no database, journal or WAL file of the previous case
        // reaches this one.
        fs::remove_all(dir);
        fs::create_directories(dir);
        errors.clear();
        infos.clear();
        if (c.existing) {
            // This store closes at the end of the block, before the fault is switched on, so the
            // original values are in the file by then.
            auto seed = ProgressStore::open(path);
            for (auto& [k, v] : original) seed->set(k, v);
        } else if (c.fault == Fault::ReadOnlyFile) {
            // Opening read-only cannot create a file, so without this one the case would be about
            // a missing file instead of one that refuses writes.
            std::ofstream(path).flush();  // an empty file that cannot be written
        }

        g_fault = c.fault;
        auto store = open_faulty();
        // None of these three faults stops reading, so an existing store still gives its values; a
        // new one answers 0 for keys it does not have.
        for (auto& [k, v] : original) EXPECT_EQ(store->get(k), c.existing ? v : 0) << k;
        play_some(*store);
        EXPECT_FALSE(store->flush());
        store->tick(1.5);
        store->set("Best", store->get("Best") + 10);
        EXPECT_FALSE(store->flush());
        // Two failed flushes with a tick between them must lead to a single error, not one for
        // each try.
        ASSERT_EQ(errors.size(), 1u) << "said once";
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("kept in memory"), std::string::npos) << errors[0];

        Values expected = c.existing ? original : Values{};
        if (c.fixed_mid_run) {
            g_fault = Fault::None;
            EXPECT_TRUE(store->flush());
            ASSERT_FALSE(infos.empty());
            EXPECT_NE(infos.back().find("saving again"), std::string::npos) << infos.back();
            store->set("Best", store->get("Best") + 30);
            store->set("Selected3", 3);
            // Best gained 200 + 60 + 10 while the file failed and 30 after, so 700 becomes 1000
            // and a new store ends at 300. For Num, the lookup creates a 0 in a new store and the
            // maximum makes it 1; an existing 2 stays.
            expected["Best"] += 300;
            expected["Num"] = std::max(expected["Num"], 1);
            expected["cash"] = 5738;
            expected["Selected3"] = 3;
        }
        store.reset();  // the last flush, with the fault still there when never fixed
        g_fault = Fault::None;
        // Without a fix the file must hold just what it held before, the original values or
        // nothing, with no half-written change.
        EXPECT_EQ(file_values(path), expected);
        if (c.fixed_mid_run) {
            EXPECT_EQ(journal_mode(path), "wal");
        }
    }
}

// A file that could not be read at the start: what the run changed is added to what the file
// holds once it can be read, not written over it.
TEST_F(StoreFaults, ChangesMadeWhileTheFileWasUnreadableAreAddedToIt) {
    {
        auto seed = ProgressStore::open(path);
        seed->set("Best", 700);
        // Best is read before it is set below and Best2 is not, so the merge is shown to work
        // whether or not the run looked at the value first.
        seed->set("Best2", 700);
        seed->set("Alock3", 3);
    }
    g_fault = Fault::Unreadable;
    auto store = open_faulty();
    // The 700 in the file is out of reach, so the run starts counting from 0 and its 260 is known
    // to be a gain.
    EXPECT_EQ(store->get("Best"), 0);
    store->set("Best", 260);
    store->set("Best2", 260);
    store->set("cash", 5738);
    EXPECT_FALSE(store->flush());
    g_fault = Fault::None;
    // The file can be read now, and the flush adds the gain to it: 700 + 260 = 960. A key the file
    // lacks, cash, is taken as it is, and Alock3, which the run did not touch, stays 3.
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(store->get("Best"), 960);  // the run sees the merged value at once
    store.reset();
    EXPECT_EQ(file_values(path),
              (Values{{"Alock3", 3}, {"Best", 960}, {"Best2", 960}, {"cash", 5738}}));
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(StoreFaults, TheFileIsInWalModeOnceAFlushWrote) {
    auto store = ProgressStore::open(path);
    store->set("Best", 1);
    ASSERT_TRUE(store->flush());
    // Asked while the store is still open, so the mode comes from the flush and not from closing.
    EXPECT_EQ(journal_mode(path), "wal");
}

// Pointed at another program's database, the store reads nothing from it and adds nothing.
TEST_F(StoreFaults, AnotherProgramsDatabaseIsLeftAsItIs) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The foreign database also has a progress table with a Best of 9. A table of the right name
    // is therefore not enough: the users table beside it makes the store keep away.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE users (name TEXT); INSERT INTO users VALUES ('ann');"
                           "CREATE TABLE progress (key TEXT PRIMARY KEY NOT NULL, value INTEGER "
                           "NOT NULL) WITHOUT ROWID; INSERT INTO progress VALUES ('Best', 9)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const auto before = fs::file_size(path);
    // No fault is set here; the faulty layer is used because this way of opening collects the
    // messages.
    auto store = open_faulty();
    // 0 and not the 9 in the foreign table.
    EXPECT_EQ(store->get("Best"), 0);
    store->set("Best", 5);
    EXPECT_FALSE(store->flush());
    store->tick(2);
    store.reset();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not ours, it holds tables of another program (\"users\")"),
              std::string::npos)
        << errors[0];
    // Same size, no WAL file and still SQLite's default journal mode: neither opening, the failed
    // flush, the tick nor closing changed the file.
    EXPECT_EQ(fs::file_size(path), before);
    EXPECT_FALSE(fs::exists(path + "-wal"));
    EXPECT_EQ(journal_mode(path), "delete");
}

}  // namespace
}  // namespace recess
