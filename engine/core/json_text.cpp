#include "engine/core/json_text.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace recess {

namespace {

// Line and column of a byte offset, for parse errors a designer can find.
std::string where(const std::string& text, size_t byte) {
    // Both counts start at 1 and columns count bytes. Offset 4 in "{", a newline and two spaces
    // gives 2:3.
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

// Where the first bracket outside strings opens deeper than `limit` levels, or npos. It sees
// what the parser sees up to the first fault, so a text with none past the limit is one the
// parser never has to cut.
size_t first_bracket_deeper_than(const std::string& text, int limit) {
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

}  // namespace

bool read_whole_file(const std::string& path, std::string& out) {
    out.clear();
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return false;
    // One read of the size the file has; whatever it has beyond that (it grew), after it. A
    // folder opens and reads as nothing, as a stream reads it.
    struct stat st {};
    size_t got = 0;
    if (fstat(fileno(f.get()), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        out.resize(static_cast<size_t>(st.st_size));
        got = std::fread(out.data(), 1, out.size(), f.get());
        out.resize(got);
    }
    char more[4096];
    while ((got = std::fread(more, 1, sizeof more, f.get())) > 0) out.append(more, got);
    return true;
}

std::optional<nlohmann::json> parse_json_text(const std::string& text, std::string& error) {
    // Nearly every file is far shallower than the limit and is parsed without a callback per
    // value (a fifth of the parse); only one that reaches the limit goes through the cutting one.
    if (first_bracket_deeper_than(text, kMaxJsonDepth - 1) == std::string::npos) {
        try {
            return nlohmann::json::parse(text);
        } catch (const nlohmann::json::exception&) {
            // Told below, with its place, by the same parse that reports every other fault.
        }
    }
    bool too_deep = false;
    size_t deep_at = 0;
    // Past the limit nothing is kept, so a hostile file cannot build a deep tree either.
    nlohmann::json::parser_callback_t limit = [&](int depth, nlohmann::json::parse_event_t event,
                                                  nlohmann::json&) {
        if (depth < kMaxJsonDepth) return true;
        if (!too_deep && (event == nlohmann::json::parse_event_t::object_start ||
                          event == nlohmann::json::parse_event_t::array_start)) {
            too_deep = true;
            deep_at = 0;
        }
        return false;
    };
    try {
        nlohmann::json doc = nlohmann::json::parse(text, limit);
        if (too_deep) {
            const size_t at = first_bracket_deeper_than(text, kMaxJsonDepth);
            deep_at = at == std::string::npos ? 0 : at;
            error = where(text, deep_at) + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                    " levels";
            return std::nullopt;
        }
        return doc;
    } catch (const nlohmann::json::parse_error& e) {
        std::string msg = e.what();
        if (auto p = msg.find("syntax error"); p != std::string::npos) msg = msg.substr(p);
        error = where(text, e.byte ? e.byte - 1 : 0) + ": malformed JSON: " + msg;
    } catch (const nlohmann::json::out_of_range& e) {
        // "number overflow parsing '1e309'": point at the number when it can be found.
        std::string msg = e.what();
        size_t at = 0;
        if (auto q = msg.find('\''); q != std::string::npos) {
            auto q2 = msg.find('\'', q + 1);
            if (q2 != std::string::npos) {
                auto found = text.find(msg.substr(q + 1, q2 - q - 1));
                if (found != std::string::npos) at = found;
            }
        }
        if (auto p = msg.find("] "); p != std::string::npos) msg = msg.substr(p + 2);
        error = where(text, at) + ": " + msg + " (a number too large)";
    } catch (const nlohmann::json::exception& e) {
        error = std::string("1:1: unreadable JSON: ") + e.what();
    }
    return std::nullopt;
}

std::string json_excerpt(const nlohmann::json& j, size_t max_chars) {
    // Replaces invalid UTF-8, which dump would otherwise throw on, so building an error line
    // cannot fail for that reason.
    std::string s = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (s.size() > max_chars) s = s.substr(0, max_chars) + "...";
    return s;
}

bool json_to_float(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // The range is tested as a double, before narrowing, so 1e39 is refused and does not reach the
    // cast.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

bool json_to_int(const nlohmann::json& j, int& out) {
    // Must come before the signed case: is_number_integer is also true for unsigned values, and
    // reading 18446744073709551615 as int64_t would wrap to -1 and pass the range test.
    if (j.is_number_unsigned()) {
        auto u = j.get<uint64_t>();
        if (u > uint64_t(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // Whole numbers written as floats are accepted: 3.0 gives 3, while 3.5 is refused. The
        // range test precedes the cast because casting an out-of-range double is undefined.
        if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

}  // namespace recess
