/*
 * Turns a run's input into JSON lines and back. Parsing builds the recording a line at a time: the
 * header first, then frames that must count up from 1 without a gap, and the first refused line
 * ends it with an error. The recorder writes in that same shape, a flushed line per frame, and
 * remembers the last screen so that only changes are written. The replay source walks the parsed
 * frames with a cursor that only moves forward, so it must be polled with rising frame numbers.
 */
#include "engine/input/input_record.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "engine/core/json_text.h"
#include "engine/core/log.h"

namespace recess {

namespace {

constexpr const char* kFormat = "recess input";

// Empty when the header's screen is whole, else why not.
std::string read_screen(const nlohmann::json& j, RecordedScreen& out) {
    if (!j.is_object()) return "\"screen\" must be an object";
    int w = 0, h = 0;
    // Each contains comes before its index because operator[] on a const json is undefined for a
    // missing key.
    if (!j.contains("width") || !json_to_int(j["width"], w) || w < 1 || w > 16384 ||
        !j.contains("height") || !json_to_int(j["height"], h) || h < 1 || h > 16384)
        return "\"screen\" needs a width and height in pixels (1 to 16384)";
    double d = 1.0;
    if (j.contains("density")) {
        if (!j["density"].is_number()) return "\"screen\": \"density\" must be a number";
        d = j["density"].get<double>();
        // NaN compares false with both bounds, so only isfinite turns it away.
        if (!std::isfinite(d) || d < 0.25 || d > 8)
            return "\"screen\": \"density\" must be from 0.25 to 8";
    }
    // Assigned after the last check, so a refused screen leaves `out` untouched.
    out = {w, h, d};
    return {};
}

// Empty when the header's store is whole, else why not.
std::string read_store(const nlohmann::json& j, RecordedStore& out) {
    if (!j.is_object()) return "\"store\" must be an object of whole numbers by key";
    for (const auto& [key, value] : j.items()) {
        int v = 0;
        if (!json_to_int(value, v))
            return "\"store\": \"" + key + "\" must be a whole number (32 bits)";
        // Pairs arrive sorted by key, the order nlohmann::json keeps objects in. A bad value
        // further on leaves the earlier pairs in `out`, so the caller must drop it on an error.
        out.emplace_back(key, v);
    }
    return {};
}

}  // namespace

nlohmann::json store_to_json(const RecordedStore& store) {
    // Starting from an object makes an empty store come out as {}; a default json would be null,
    // which read_store refuses. If a key occurs twice in the store, the later value wins.
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, value] : store) j[key] = value;
    return j;
}

nlohmann::json screen_to_json(const RecordedScreen& screen) {
    return {{"width", screen.width}, {"height", screen.height}, {"density", screen.density}};
}

std::optional<InputRecording> InputRecording::load(const std::string& path, Log& log) {
    std::error_code ec;
    // Some platforms let a stream open a folder and fail only when reading, which would look like
    // an empty file. The error_code overload keeps a failed lookup from throwing and leaves it to
    // the open below.
    if (std::filesystem::is_directory(path, ec)) {
        log.error("input recording '" + path + "' cannot be read: it is a folder");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log.error("input recording '" + path + "' cannot be read");
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, log);
}

std::optional<InputRecording> InputRecording::parse(const std::string& text,
                                                    const std::string& name, Log& log) {
    InputRecording rec;
    std::istringstream lines(text);
    std::string line;
    size_t number = 0;
    bool have_header = false;
    // Captures `number` by reference, so the message names the line being read at the time of the
    // call.
    auto fail = [&](const std::string& why) {
        log.error(name + ":" + std::to_string(number) + ": " + why +
                  "; the recording cannot be replayed");
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        // Blank lines are skipped after being counted, so reported numbers match the file as an
        // editor shows it.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        // getline has already taken the newline, so EOF here means that nothing follows. A file
        // ending in {"frame": 3, "dt" keeps frames 1 and 2, while the same damage with more text
        // after it is refused. A cut-off header is refused too, as there would be nothing to
        // replay.
        if (j.is_discarded() && have_header && lines.peek() == EOF) {
            log.info(name + ":" + std::to_string(number) +
                     ": the last line is incomplete and was dropped");
            continue;
        }
        if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
        if (!have_header) {
            if (!j.contains("format") || j["format"] != kFormat)
                return fail("not an input recording (no \"format\": \"recess input\" header)");
            if (!j.contains("version") || !j["version"].is_number_integer())
                return fail("the header has no version");
            // Compared as long long before narrowing to int: 4294967297 would otherwise become 1
            // and pass for a known version.
            if (j["version"].get<long long>() > kInputRecordVersion ||
                j["version"].get<long long>() < 1)
                return fail("version " + json_excerpt(j["version"]) +
                            " is not one this build reads (" + std::to_string(kInputRecordVersion) +
                            ")");
            rec.version = static_cast<int>(j["version"].get<long long>());
            if (j.contains("screen")) {
                RecordedScreen screen;
                std::string why = read_screen(j["screen"], screen);
                if (!why.empty()) return fail(why);
                rec.screen = screen;
            }
            if (j.contains("store")) {
                RecordedStore store;
                std::string why = read_store(j["store"], store);
                if (!why.empty()) return fail(why);
                rec.store = std::move(store);
            }
            // The move empties `j`, so it has to follow the reading of screen and store.
            rec.header = std::move(j);
            have_header = true;
            continue;
        }
        RecordedFrame f;
        if (!j.contains("frame") || !j["frame"].is_number_integer() ||
            j["frame"].get<long long>() < 1)
            return fail("\"frame\" must be a whole number from 1");
        f.frame = j["frame"].get<uint64_t>();
        // The recorder writes every frame, so each line is the one after the last.
        const uint64_t expected = rec.frames.empty() ? 1 : rec.frames.back().frame + 1;
        // With frame 4 read last, 5 is expected: a line for 4 or lower is out of order, and a line
        // for 7 reports 2 frame lines missing. Since frames start at 1, this branch cannot be
        // taken for the first one.
        if (f.frame < expected)
            return fail("frame " + std::to_string(f.frame) + " comes after frame " +
                        std::to_string(expected - 1) + ": the frame lines are out of order");
        if (f.frame > expected)
            return fail("frame " + std::to_string(f.frame) + " where frame " +
                        std::to_string(expected) + " was due: " +
                        (f.frame == expected + 1
                             ? "a frame line is"
                             : std::to_string(f.frame - expected) + " frame lines are") +
                        " missing");
        if (!j.contains("dt") || !j["dt"].is_number()) return fail("\"dt\" must be a number");
        f.dt = j["dt"].get<float>();
        // Checked after the conversion to float, because a number such as 1e300 is finite in JSON
        // but not as a float. A length of 0 is accepted.
        if (!std::isfinite(f.dt) || f.dt < 0) return fail("\"dt\" must be a length of time");
        if (j.contains("events")) {
            const auto& events = j["events"];
            if (!events.is_array()) return fail("\"events\" must be a list");
            for (size_t i = 0; i < events.size(); ++i) {
                InputEvent e;
                std::string error;
                // One bad event refuses the whole recording, as a replay without it would differ.
                // The index in the message counts from 0.
                if (!event_from_json(events[i], e, error))
                    return fail("event " + std::to_string(i) + ": " + error);
                f.events.push_back(e);
            }
        }
        if (j.contains("screen")) {
            RecordedScreen screen;
            std::string why = read_screen(j["screen"], screen);
            if (!why.empty()) return fail(why);
            f.screen = screen;
        }
        if (j.contains("focus")) {
            const auto& focus = j["focus"];
            if (!focus.is_array()) return fail("\"focus\" must be a list of true and false");
            for (const auto& v : focus) {
                if (!v.is_boolean()) return fail("\"focus\" must be a list of true and false");
                f.focus.push_back(v.get<bool>());
            }
        }
        rec.frames.push_back(std::move(f));
    }
    if (!have_header) {
        number = 1;
        return fail("the file is empty");
    }
    return rec;
}

std::unique_ptr<InputRecorder> InputRecorder::open(const std::string& path,
                                                   const nlohmann::json& extra, Log& log) {
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<InputRecorder> r(new InputRecorder(path, log));
    r->out_.open(path, std::ios::binary | std::ios::trunc);
    if (!r->out_) {
        log.error("input recording '" + path + "' cannot be written");
        return nullptr;
    }
    nlohmann::json header = nlohmann::json::object();
    if (extra.is_object()) header = extra;
    // Set after `extra` is copied in, which is what stops it from replacing these two fields.
    header["format"] = kFormat;
    header["version"] = kInputRecordVersion;
    if (header.contains("screen")) {
        RecordedScreen screen;
        // Remembers the header's screen, so the first frame line repeats it only if it differs.
        if (read_screen(header["screen"], screen).empty()) r->screen_ = screen;
    }
    r->out_ << header.dump() << '\n';
    // Flushing now brings a write failure out here, while the caller can still be given null.
    r->out_.flush();
    if (!r->out_) {
        log.error("input recording '" + path + "' cannot be written");
        return nullptr;
    }
    return r;
}

void InputRecorder::write(uint64_t frame, float dt, const std::vector<InputEvent>& events,
                          const std::optional<RecordedScreen>& screen) {
    if (failed_) return;
    nlohmann::json line = {{"frame", frame}, {"dt", dt}};
    if (!events.empty()) {
        auto& list = line["events"] = nlohmann::json::array();
        for (const InputEvent& e : events) list.push_back(event_to_json(e));
    }
    // An empty screen_ differs from any given screen, so without one in the header the first frame
    // carries it. After that, a run staying at 1280 by 720 adds nothing, and a change to 390 wide
    // is written once.
    if (screen && screen != screen_) {
        line["screen"] = screen_to_json(*screen);
        screen_ = screen;
    }
    if (!focus_.empty()) {
        line["focus"] = focus_;
        // Cleared so that the next line does not repeat these changes.
        focus_.clear();
    }
    out_ << line.dump() << '\n';
    out_.flush();
    if (!out_) {
        // Later calls return at once, so the error is logged a single time and no frame follows
        // the gap.
        failed_ = true;
        log_->error("input recording '" + path_ + "': writing frame " + std::to_string(frame) +
                    " failed; the recording stops here");
    }
}

std::unique_ptr<ReplaySource> ReplaySource::load(const std::string& path, Log& log) {
    auto rec = InputRecording::load(path, log);
    if (!rec) return nullptr;
    // The source keeps the address of `log`, which must outlive it.
    return std::make_unique<ReplaySource>(std::move(*rec), &log);
}

std::optional<float> ReplaySource::dt(uint64_t frame) const {
    auto& frames = recording_.frames;
    // Relies on frames being sorted, as parse ensures. Frame 0 lands on frame 1 and a number past
    // the end lands on end(); both give nullopt.
    auto it = std::lower_bound(frames.begin(), frames.end(), frame,
                               [](const RecordedFrame& f, uint64_t n) { return f.frame < n; });
    if (it == frames.end() || it->frame != frame) return std::nullopt;
    return it->dt;
}

void ReplaySource::poll(const InputFrame& frame, std::vector<InputEvent>& out) {
    auto& frames = recording_.frames;
    while (next_ < frames.size() && frames[next_].frame < frame.frame) ++next_;
    if (next_ >= frames.size() || frames[next_].frame != frame.frame) return;
    // Stepping past the frame here means that a second poll for the same number adds nothing.
    const RecordedFrame& f = frames[next_++];
    // Screen and focus are told before the frame's events are handed over.
    if (f.screen && on_screen) on_screen(*f.screen);
    if (on_focus)
        for (bool has_focus : f.focus) on_focus(has_focus);
    // Exact comparison works because a float written as a JSON double reads back as the same
    // float. The events are still delivered after a mismatch.
    if (f.dt != frame.dt && log_ && !warned_dt_) {
        warned_dt_ = true;
        std::ostringstream line;
        // Nine significant digits tell any two floats apart; the default six could print both
        // lengths alike.
        line.precision(9);
        line << "replay: frame " << f.frame << " runs " << frame.dt << " s but was recorded at "
             << f.dt << " s; the run will not match the recording";
        log_->error(line.str());
    }
    out.insert(out.end(), f.events.begin(), f.events.end());
}

}  // namespace recess
