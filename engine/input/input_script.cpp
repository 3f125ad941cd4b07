/*
 * Plays a hand-written list of input events. Parsing sorts the lines into two lists, one keyed by
 * frame and one by time, each with its own cursor; poll takes what has come due from both and
 * merges it back into file order. A bad line costs only itself, so parse returns a source even
 * when no line was usable.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace recess {

std::unique_ptr<ScriptSource> ScriptSource::load(const std::string& path, Log& log) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log.error("input script '" + path + "' cannot be read");
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, log);
}

std::unique_ptr<ScriptSource> ScriptSource::parse(const std::string& text, const std::string& name,
                                                  Log& log) {
    auto source = std::make_unique<ScriptSource>();
    std::istringstream lines(text);
    std::string line;
    size_t number = 0;
    while (std::getline(lines, line)) {
        ++number;
        auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        auto fail = [&](const std::string& why) {
            log.error(name + ":" + std::to_string(number) + ": " + why + "; line skipped");
        };
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            fail("not a JSON object");
            continue;
        }
        Timed t;
        t.line = number;
        bool has_frame = j.contains("frame"), has_time = j.contains("time");
        // Equal flags mean both keys are present or neither is.
        if (has_frame == has_time) {
            fail("needs exactly one of \"frame\" and \"time\"");
            continue;
        }
        if (has_frame) {
            const auto& f = j["frame"];
            if (!f.is_number_integer() || f.get<long long>() < 1) {
                fail("\"frame\" must be a whole number from 1");
                continue;
            }
            t.frame = f.get<uint64_t>();
        } else {
            const auto& s = j["time"];
            if (!s.is_number() || !(s.get<double>() >= 0)) {
                fail("\"time\" must be a number of seconds from 0");
                continue;
            }
            t.time = s.get<double>();
        }
        std::string error;
        // The whole line is passed on, which works because the reader ignores "frame" and "time".
        if (!event_from_json(j, t.event, error)) {
            fail(error);
            continue;
        }
        (has_frame ? source->by_frame_ : source->by_time_).push_back(t);
    }
    // The sort must be stable so that lines with the same frame or time keep their file order.
    std::stable_sort(source->by_frame_.begin(), source->by_frame_.end(),
                     [](const Timed& a, const Timed& b) { return a.frame < b.frame; });
    std::stable_sort(source->by_time_.begin(), source->by_time_.end(),
                     [](const Timed& a, const Timed& b) { return a.time < b.time; });
    return source;
}

void ScriptSource::poll(const InputFrame& frame, std::vector<InputEvent>& out) {
    // Frame times are sums of float steps; a little slack keeps "time": 1.5 on the frame
    // that ends at 1.5 rather than the one after.
    constexpr double kSlack = 1e-6;
    // These pointers lead into the two lists, which do not change once parsing is done. The vector
    // is a member so its storage is reused from frame to frame.
    due_.clear();
    while (next_frame_ < by_frame_.size() && by_frame_[next_frame_].frame <= frame.frame)
        due_.push_back(&by_frame_[next_frame_++]);
    while (next_time_ < by_time_.size() && by_time_[next_time_].time <= frame.time + kSlack)
        due_.push_back(&by_time_[next_time_++]);
    std::sort(due_.begin(), due_.end(),
              [](const Timed* a, const Timed* b) { return a->line < b->line; });
    for (const Timed* t : due_) out.push_back(t->event);
}

// An empty script is finished from the start.
bool ScriptSource::finished() const {
    return next_frame_ == by_frame_.size() && next_time_ == by_time_.size();
}

}  // namespace recess
