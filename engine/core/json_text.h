#pragma once
// Reading JSON a designer wrote: bounded nesting, every parse fault as one line with its place,
// and values shown in error lines cut to a readable length.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace recess {

// Deeper documents are refused: walking them (loading, printing) would take the stack with it.
inline constexpr int kMaxJsonDepth = 64;

// The parsed document, or nothing with `error` set to "line:col: what is wrong".
std::optional<nlohmann::json> parse_json_text(const std::string& text, std::string& error);

// A whole file into `out` with one read; false (and `out` empty) when it cannot be read.
bool read_whole_file(const std::string& path, std::string& out);

// The value as JSON text, cut after `max_chars` with "..." (an error line stays one short line).
std::string json_excerpt(const nlohmann::json& j, size_t max_chars = 60);

// A number read from content into a narrower type: false when it is not finite or out of range.
bool json_to_float(const nlohmann::json& j, float& out);
bool json_to_int(const nlohmann::json& j, int& out);

}  // namespace recess
