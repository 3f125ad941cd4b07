#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace recess {

// Text keys to 32-bit integers. Reads and writes hit an in-memory map; dirty keys are written to
// SQLite in one transaction by flush().
class ProgressStore {
  public:
    using LogFn = std::function<void(bool is_error, const std::string& line)>;

    // path ":memory:" keeps nothing on disk. A damaged file is moved aside (path + ".damaged-<n>")
    // with an error line and the store starts clean. A file that can be read is always read,
    // whatever else fails; one that can't be written (read-only file or folder, full disk) or
    // opened at all leaves a working store in memory: one error line, and flush() returns
    // false and tries the file again, merging the file's values with the run's changes.
    // Another program's database (tables other than ours) is refused and never touched.
    // `vfs` names the SQLite file layer to use (empty: the system's), for tests that fail
    // writes on purpose.
    static std::unique_ptr<ProgressStore> open(const std::string& path, LogFn log = {},
                                               const std::string& vfs = {});
    ~ProgressStore();  // flushes

    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    int get(const std::string& key) const;  // 0 when absent
    void set(const std::string& key, int value);
    // Writes dirty keys in one transaction; false + log on failure (dirty kept), and false while
    // the file cannot be opened for writing even with nothing to write.
    bool flush();
    // Flushes when >= 1 s of real time passed since the last flush and keys are dirty.
    void tick(double real_seconds);
    std::vector<std::pair<std::string, int>> entries() const;  // sorted by key
    size_t dirty_count() const;
    // Counts the flushes that wrote to the file: a copy of the file kept elsewhere (the
    // browser's storage) is stale when this moved.
    uint64_t saves() const { return saves_; }
    const std::string& path() const;
    // $XDG_DATA_HOME/recess/progress.db, else ~/.local/share/recess/progress.db (creates the
    // folder).
    static std::string default_path();

    struct Row {  // one key and value as the file holds them
        std::string key;
        int value = 0;
    };

  private:
    struct Entry {
        int value = 0;
        bool dirty = false;
        int base = 0;  // what the file held when last read or written (0: never seen there)
    };
    struct Connection;  // the open SQLite file and its prepared statements

    ProgressStore(std::string path, LogFn log, std::string vfs);

    bool attach();  // reads the file's rows and gets it ready to write; false + log when it can't
    void merge(std::vector<Row>& rows);
    int write_dirty(Connection& c, std::string& error);  // SQLite result, SQLITE_DONE when whole
    bool move_aside(const std::string& reason, const char* then);
    void mark_all_dirty();
    void report_failure(const std::string& line);
    void log_error(const std::string& line);
    void log_info(const std::string& line);

    std::string path_;
    LogFn log_;
    std::string vfs_;
    bool refused_ = false;              // another program's file: never opened again
    bool read_once_ = false;            // the file's rows were read (their faults said) once
    std::unique_ptr<Connection> conn_;  // empty while the file can't be opened
    // Node-based, so the key pointers in dirty_ stay valid; nothing is ever erased.
    std::unordered_map<std::string, Entry> values_;
    std::vector<const std::string*> dirty_;
    double since_flush_ = 0.0;
    uint64_t saves_ = 0;
    bool failing_ = false;  // a failure is said once, then once more when saving works again
};

}  // namespace recess
