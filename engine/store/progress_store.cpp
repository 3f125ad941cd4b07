#include "engine/store/progress_store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace recess {

namespace {

namespace fs = std::filesystem;

constexpr const char* kMemoryPath = ":memory:";
// Long enough to ride out a checkpoint by a second reader (a save viewer), short enough
// that a stuck lock never stalls a frame for long.
constexpr int kBusyTimeoutMs = 100;
constexpr double kFlushInterval = 1.0;

struct DbClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// failed: try again later; foreign: another program's database, never touched.
enum class OpenStatus { ok, damaged, failed, foreign };

using Row = ProgressStore::Row;

bool is_damage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// Keys come from content and scenes; keep control bytes out of log lines.
std::string printable(const std::string& key) {
    std::string out = "\"";
    for (unsigned char c : key) {
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// With URI names enabled in the system's SQLite, a relative file named "file:..." would be
// parsed for options; a leading "./" keeps it a plain file name.
std::string sqlite_name(const std::string& path) {
    if (path.rfind("file:", 0) == 0) return "./" + path;
    return path;
}

struct OpenResult {
    OpenStatus status = OpenStatus::failed;
    std::string reason;
    int rc = SQLITE_OK;
};

// A statement on our table that does not compile means the table has another shape than ours.
OpenResult shape_is_damage(OpenResult r) {
    if ((r.rc & 0xff) == SQLITE_ERROR) r.status = OpenStatus::damaged;
    return r;
}

}  // namespace

struct ProgressStore::Connection {
    // Declared before the statements, so it is closed after they are finalized.
    Db db;
    Stmt begin;
    Stmt commit;
    Stmt rollback;
    Stmt upsert;
    bool have_table = false;

    // Opens the file and reads every row; nothing is written. A damaged file is reported as
    // such and left for the caller to move; nothing is loaded from it.
    OpenResult read(const std::string& path, const std::string& vfs, std::vector<Row>& rows,
                    std::vector<std::string>& bad_rows);
    OpenResult read_as(const std::string& name, int flags, const char* vfs, std::vector<Row>& rows,
                       std::vector<std::string>& bad_rows);
    // Then gets it ready for writing: WAL journal, the table, the statements.
    OpenResult make_writable();
};

namespace {

OpenResult fail(sqlite3* db, int rc, const std::string& doing) {
    OpenResult r;
    r.status = is_damage(rc) ? OpenStatus::damaged : OpenStatus::failed;
    r.reason = doing + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    r.rc = rc;
    return r;
}

OpenResult prepare(sqlite3* db, const char* sql, Stmt& out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
    if (rc != SQLITE_OK) return fail(db, rc, std::string("preparing \"") + sql + "\"");
    return {OpenStatus::ok, {}};
}

// One-row pragma; its first column goes to `text`.
OpenResult pragma(sqlite3* db, const char* sql, std::string& text) {
    Stmt stmt;
    if (OpenResult r = prepare(db, sql, stmt); r.status != OpenStatus::ok) return r;
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(stmt.get(), 0);
        text = t ? reinterpret_cast<const char*>(t) : "";
        return {OpenStatus::ok, {}};
    }
    if (rc == SQLITE_DONE) return {OpenStatus::ok, {}};
    return fail(db, rc, sql);
}

constexpr const char* kUpsert =
    "INSERT INTO progress (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

OpenResult read_rows(sqlite3* db, std::vector<Row>& rows, std::vector<std::string>& bad_rows) {
    Stmt select;
    if (OpenResult r = prepare(db, "SELECT key, value FROM progress", select);
        r.status != OpenStatus::ok) {
        return shape_is_damage(r);
    }
    // Only to see that it compiles: it does not when the key column is not unique.
    Stmt upsert;
    if (OpenResult r = prepare(db, kUpsert, upsert); r.status != OpenStatus::ok) {
        return shape_is_damage(r);
    }
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.get();
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key = k ? std::string(k, sqlite3_column_bytes(s, 0)) : std::string();
        const sqlite3_int64 v = sqlite3_column_int64(s, 1);
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
            bad_rows.push_back("a key that is not text");
        } else if (sqlite3_column_type(s, 1) != SQLITE_INTEGER || v < INT_MIN || v > INT_MAX) {
            bad_rows.push_back("key " + printable(key) + " does not hold a 32-bit integer");
        } else {
            rows.push_back({std::move(key), static_cast<int>(v)});
        }
    }
    if (rc != SQLITE_DONE) return fail(db, rc, "reading the table");
    return {OpenStatus::ok, {}};
}

int run(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

}  // namespace

namespace {

// A file name as a URI path: the characters a URI gives a meaning of its own are escaped.
std::string uri_path(const std::string& path) {
    std::string out = "file:";
    for (unsigned char c : fs::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

OpenResult ProgressStore::Connection::read(const std::string& path, const std::string& vfs,
                                           std::vector<Row>& rows,
                                           std::vector<std::string>& bad_rows) {
    const char* vfs_name = vfs.empty() ? nullptr : vfs.c_str();
    OpenResult r = read_as(sqlite_name(path), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs_name,
                           rows, bad_rows);
    std::error_code ec;
    const int primary = r.rc & 0xff;
    if (r.status == OpenStatus::failed && primary != SQLITE_BUSY && primary != SQLITE_LOCKED &&
        path != kMemoryPath && fs::is_regular_file(path, ec)) {
        // A WAL file in a read-only folder cannot be read the usual way (its shared-memory
        // file cannot be made): read it as it stands. A writer's lock is waited out instead.
        db.reset();
        rows.clear();
        bad_rows.clear();
        OpenResult again =
            read_as(uri_path(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                    vfs_name, rows, bad_rows);
        if (again.status != OpenStatus::failed) return again;
        rows.clear();
        bad_rows.clear();
    }
    return r;
}

OpenResult ProgressStore::Connection::read_as(const std::string& name, int flags, const char* vfs,
                                              std::vector<Row>& rows,
                                              std::vector<std::string>& bad_rows) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, flags, vfs);
    db.reset(raw);
    if (rc != SQLITE_OK) return fail(raw, rc, "opening");
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    // The first read of a file that is not a database fails here, before anything is written.
    std::string check;
    if (OpenResult r = pragma(raw, "PRAGMA quick_check", check); r.status != OpenStatus::ok) {
        return r;
    }
    if (check != "ok") return {OpenStatus::damaged, "quick check: " + check};

    // Another program's database keeps its tables to itself: nothing is read or added.
    Stmt others;
    if (OpenResult r = prepare(raw,
                               "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                               "AND name <> 'progress' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                               "ORDER BY name",
                               others);
        r.status != OpenStatus::ok) {
        return r;
    }
    std::string names;
    while ((rc = sqlite3_step(others.get())) == SQLITE_ROW) {
        const char* n = reinterpret_cast<const char*>(sqlite3_column_text(others.get(), 0));
        names += (names.empty() ? "" : ", ") + printable(n ? n : "");
    }
    if (rc != SQLITE_DONE) return fail(raw, rc, "reading the schema");
    if (!names.empty())
        return {OpenStatus::foreign, "it holds tables of another program (" + names + ")"};

    // Read and check the shape before anything is written, so a foreign or damaged file
    // reaches its new name as it was found.
    Stmt exists;
    if (OpenResult r = prepare(raw, "SELECT 1 FROM sqlite_master WHERE name = 'progress'", exists);
        r.status != OpenStatus::ok) {
        return r;
    }
    rc = run(exists.get());  // reset at once: an open read would block the switch to WAL
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(raw, rc, "reading the schema");
    have_table = rc == SQLITE_ROW;
    if (have_table) {
        if (OpenResult r = read_rows(raw, rows, bad_rows); r.status != OpenStatus::ok) return r;
    }
    return {OpenStatus::ok, {}};
}

OpenResult ProgressStore::Connection::make_writable() {
    sqlite3* raw = db.get();
    if (sqlite3_db_readonly(raw, "main") == 1) {
        OpenResult r;
        r.reason = "the file cannot be written";
        r.rc = SQLITE_READONLY;
        return r;
    }
    std::string mode;
    if (OpenResult r = pragma(raw, "PRAGMA journal_mode=WAL", mode); r.status != OpenStatus::ok) {
        return r;
    }
    // Without WAL a reader (a save viewer) would block our writes, and a crash mid-commit
    // would rest on a journal file; take no writes until the switch works.
    if (mode != "wal" && mode != "memory") {
        OpenResult r;
        r.reason = "cannot switch to the WAL journal (it stays '" + mode + "')";
        r.rc = SQLITE_CANTOPEN;
        return r;
    }
    // NORMAL under WAL: a commit is whole or absent after a crash; only power loss can cost the
    // last commits, and no fsync stalls a frame.
    if (OpenResult r = pragma(raw, "PRAGMA synchronous=NORMAL", mode); r.status != OpenStatus::ok) {
        return r;
    }
    if (!have_table) {
        const int rc = sqlite3_exec(raw,
                                    "CREATE TABLE progress ("
                                    "key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                                    "WITHOUT ROWID",
                                    nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(raw, rc, "creating the table");
        have_table = true;
    }
    for (auto [sql, stmt] : {std::pair{"BEGIN IMMEDIATE", &begin}, std::pair{"COMMIT", &commit},
                             std::pair{"ROLLBACK", &rollback}, std::pair{kUpsert, &upsert}}) {
        if (OpenResult r = prepare(raw, sql, *stmt); r.status != OpenStatus::ok) return r;
    }
    return {OpenStatus::ok, {}};
}

std::unique_ptr<ProgressStore> ProgressStore::open(const std::string& path, LogFn log,
                                                   const std::string& vfs) {
    std::unique_ptr<ProgressStore> store(new ProgressStore(path, std::move(log), vfs));
    store->attach();
    return store;
}

ProgressStore::ProgressStore(std::string path, LogFn log, std::string vfs)
    : path_(std::move(path)), log_(std::move(log)), vfs_(std::move(vfs)) {}

ProgressStore::~ProgressStore() {
    if (!dirty_.empty()) flush();
}

int ProgressStore::get(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second.value;
}

void ProgressStore::set(const std::string& key, int value) {
    auto [it, inserted] = values_.try_emplace(key);
    Entry& e = it->second;
    // The course rewrites the same values every frame; only a change needs writing.
    if (!inserted && e.value == value) return;
    e.value = value;
    if (!e.dirty) {
        e.dirty = true;
        dirty_.push_back(&it->first);
    }
}

bool ProgressStore::flush() {
    since_flush_ = 0.0;
    // Nothing to write still asks for the file: a store that cannot be saved says so.
    if (!conn_ && !attach()) return false;
    if (dirty_.empty()) return true;

    std::string error;
    int rc = write_dirty(*conn_, error);
    if (rc != SQLITE_DONE && is_damage(rc)) {
        // The file went bad while open: set it aside and write every value into a fresh one.
        const bool moved = move_aside(error, "the values in memory go to a new file");
        conn_.reset();
        if (moved && attach()) {
            mark_all_dirty();
            rc = write_dirty(*conn_, error);
        }
    }
    if (rc != SQLITE_DONE) {
        report_failure("progress store " + path_ + ": cannot save (" + error +
                       "); this run's progress is kept in memory and saved when it can be");
        return false;
    }
    for (const std::string* key : dirty_) {
        Entry& e = values_.find(*key)->second;
        e.dirty = false;
        e.base = e.value;
    }
    dirty_.clear();
    ++saves_;
    if (failing_) {
        failing_ = false;
        log_info("progress store " + path_ + ": saving again");
    }
    return true;
}

int ProgressStore::write_dirty(Connection& c, std::string& error) {
    sqlite3* db = c.db.get();
    int rc = run(c.begin.get());
    if (rc == SQLITE_DONE) {
        for (const std::string* key : dirty_) {
            sqlite3_stmt* s = c.upsert.get();
            sqlite3_bind_text(s, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
            sqlite3_bind_int(s, 2, values_.find(*key)->second.value);
            rc = run(s);
            if (rc != SQLITE_DONE) break;
        }
        sqlite3_clear_bindings(c.upsert.get());
    }
    if (rc == SQLITE_DONE) rc = run(c.commit.get());
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        // A failed COMMIT can leave the transaction open; nothing of it may land later.
        if (!sqlite3_get_autocommit(db)) run(c.rollback.get());
    }
    return rc;
}

void ProgressStore::tick(double real_seconds) {
    if (real_seconds > 0.0) since_flush_ += real_seconds;
    if (since_flush_ >= kFlushInterval && !dirty_.empty()) flush();
}

std::vector<std::pair<std::string, int>> ProgressStore::entries() const {
    std::vector<std::pair<std::string, int>> out;
    out.reserve(values_.size());
    for (const auto& [key, e] : values_) out.emplace_back(key, e.value);
    std::sort(out.begin(), out.end());
    return out;
}

size_t ProgressStore::dirty_count() const {
    return dirty_.size();
}

const std::string& ProgressStore::path() const {
    return path_;
}

std::string ProgressStore::default_path() {
    fs::path base;
    // Relative values of XDG_DATA_HOME are to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        base = fs::path(home) / ".local" / "share";
    } else {
        std::vector<char> buf(16384);
        passwd pw{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
            found->pw_dir && found->pw_dir[0] != '\0') {
            base = fs::path(found->pw_dir) / ".local" / "share";
        } else {
            base = ".";
        }
    }
    const fs::path dir = base / "recess";
    std::error_code ec;
    fs::create_directories(dir, ec);  // a failure is reported by open(), which tries again
    return (dir / "progress.db").string();
}

bool ProgressStore::attach() {
    conn_.reset();
    if (refused_) return false;
    if (path_.empty()) {
        report_failure("progress store: no file given; values are kept in memory only");
        return false;
    }
    const bool on_disk = path_ != kMemoryPath;
    if (on_disk) {
        const fs::path dir = fs::path(path_).parent_path();
        std::error_code ec;
        if (!dir.empty() && !fs::is_directory(dir, ec)) {
            fs::create_directories(dir, ec);
            if (ec) {
                report_failure("progress store " + path_ + ": cannot create folder " +
                               dir.string() + " (" + ec.message() +
                               "); this run's progress is kept in memory and saved when it can be");
                return false;
            }
        }
    }

    // A second round only follows moving a damaged file aside.
    for (int round = 0; round < 2; ++round) {
        auto conn = std::make_unique<Connection>();
        std::vector<Row> rows;
        std::vector<std::string> bad_rows;
        OpenResult r = conn->read(path_, vfs_, rows, bad_rows);
        if (r.status == OpenStatus::foreign) {
            refused_ = true;
            report_failure("progress store " + path_ + ": not ours, " + r.reason +
                           "; it is left as it is and this run's progress is kept in memory only");
            return false;
        }
        if (r.status == OpenStatus::ok) {
            if (!read_once_) {
                for (const std::string& bad : bad_rows)
                    log_error("progress store " + path_ + ": skipped a row: " + bad +
                              "; it reads 0");
            }
            read_once_ = true;
            merge(rows);
            r = conn->make_writable();
            if (r.status == OpenStatus::ok) {
                conn_ = std::move(conn);
                return true;
            }
            report_failure("progress store " + path_ + ": read, but cannot be written (" +
                           r.reason +
                           "); this run's progress is kept in memory and saved when it can be");
            return false;
        }
        if (r.status == OpenStatus::failed || !on_disk || round == 1) {
            report_failure("progress store " + path_ + ": cannot open (" + r.reason +
                           "); this run's progress is kept in memory and saved when it can be");
            return false;
        }
        // Moved while still open: closing deletes the journal files by name, and they may hold
        // the last commits of the damaged file.
        if (!move_aside(r.reason, "starting clean")) return false;
    }
    return false;
}

// The file's values are the base; what the run changed since it last knew the file is added on
// top. A key the run has not changed takes the file's value (another writer's, or the same).
void ProgressStore::merge(std::vector<Row>& rows) {
    for (Row& row : rows) {
        auto [it, inserted] = values_.try_emplace(std::move(row.key));
        Entry& e = it->second;
        if (e.dirty) {
            const long long merged =
                static_cast<long long>(row.value) + e.value - static_cast<long long>(e.base);
            e.value = static_cast<int>(std::clamp<long long>(merged, INT_MIN, INT_MAX));
        } else {
            e.value = row.value;
        }
        e.base = row.value;
    }
}

bool ProgressStore::move_aside(const std::string& reason, const char* then) {
    std::error_code ec;
    std::string dest;
    for (int n = 1; n < 10000 && dest.empty(); ++n) {
        std::string candidate = path_ + ".damaged-" + std::to_string(n);
        if (!fs::exists(fs::symlink_status(candidate, ec))) dest = std::move(candidate);
    }
    if (!dest.empty()) fs::rename(path_, dest, ec);
    if (dest.empty() || ec) {
        report_failure("progress store " + path_ + ": damaged (" + reason +
                       ") and cannot be moved aside (" +
                       (dest.empty() ? std::string("no free name") : ec.message()) +
                       "); values are kept in memory only");
        return false;
    }
    // The journal files belong to the damaged file; a fresh database must not replay them.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string from = path_ + suffix;
        if (fs::exists(fs::symlink_status(from, ec))) fs::rename(from, dest + suffix, ec);
    }
    log_error("progress store " + path_ + ": damaged (" + reason + "); moved to " + dest + ", " +
              then);
    return true;
}

void ProgressStore::mark_all_dirty() {
    for (auto& [key, e] : values_) {
        if (!e.dirty) {
            e.dirty = true;
            dirty_.push_back(&key);
        }
    }
}

void ProgressStore::report_failure(const std::string& line) {
    if (failing_) return;
    failing_ = true;
    log_error(line);
}

void ProgressStore::log_error(const std::string& line) {
    if (log_) log_(true, line);
}

void ProgressStore::log_info(const std::string& line) {
    if (log_) log_(false, line);
}

}  // namespace recess
