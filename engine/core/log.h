#pragma once
// Plain information and error lines: to stderr, optionally to a file, and to any capture.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace recess {

enum class LogLevel { Info, Error };

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void info(std::string_view line);
    void error(std::string_view line);
    void write(LogLevel level, std::string_view line);

    void set_stderr(bool on) { to_stderr_ = on; }
    bool open_file(const std::string& path);  // appends; false when it cannot be opened
    int add_sink(Sink sink);
    void remove_sink(int id);

  private:
    bool to_stderr_ = true;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    std::vector<std::pair<int, Sink>> sinks_;
    int next_sink_ = 1;
};

// Collects every line written while it lives; tests read `lines`.
class LogCapture {
  public:
    explicit LogCapture(Log& log, bool silence_stderr = true);
    ~LogCapture();
    std::vector<std::string> lines;
    std::vector<std::string> errors;
    bool contains(std::string_view text) const;
    int count(std::string_view text) const;

  private:
    Log& log_;
    int sink_;
};

}  // namespace recess
