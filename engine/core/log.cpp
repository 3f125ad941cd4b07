/*
 * Sends each line to stderr, an open file and the registered sinks, in that order. LogCapture is
 * one such sink: it registers on construction, copies lines into its own vectors and unregisters
 * on destruction. The Log must therefore outlive its captures.
 */
#include "engine/core/log.h"

#include <algorithm>

namespace recess {

Log::Log() : file_(nullptr, &std::fclose) {}
Log::~Log() = default;

void Log::info(std::string_view line) {
    write(LogLevel::Info, line);
}
void Log::error(std::string_view line) {
    write(LogLevel::Error, line);
}

void Log::write(LogLevel level, std::string_view line) {
    if (to_stderr_) {
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                     static_cast<int>(line.size()), line.data());
    }
    if (file_) {
        std::fprintf(file_.get(), "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                     static_cast<int>(line.size()), line.data());
        // Flushed on every line so that the file is up to date even if the program stops abruptly.
        std::fflush(file_.get());
    }
    // A sink may add or remove sinks; walk a copy.
    auto sinks = sinks_;
    for (auto& [id, sink] : sinks) sink(level, line);
}

bool Log::open_file(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "a");
    // A failed open leaves any earlier file in use; a successful one closes it through reset.
    if (!f) return false;
    file_.reset(f);
    return true;
}

int Log::add_sink(Sink sink) {
    sinks_.emplace_back(next_sink_, std::move(sink));
    // Returns the id just stored, then advances, so ids start at 1 and a removed sink's id is not
    // handed out again.
    return next_sink_++;
}

void Log::remove_sink(int id) {
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

LogCapture::LogCapture(Log& log, bool silence_stderr) : log_(log) {
    if (silence_stderr) log_.set_stderr(false);
    // The sink holds this object's address, so the capture must stay in place until its destructor
    // removes the sink.
    sink_ = log_.add_sink([this](LogLevel level, std::string_view line) {
        lines.emplace_back(line);
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
}

LogCapture::~LogCapture() {
    log_.remove_sink(sink_);
}

bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

int LogCapture::count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

}  // namespace recess
