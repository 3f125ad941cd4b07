#pragma once
// Parsed content files kept between launches in a compact form in the user's cache folder:
// building a document from it takes less than half the time of parsing the text. An entry is
// used only for the very text it was made from (its length and hash are checked against the
// file just read) and only whole (its own hash checked); anything else is ignored, and the
// caller parses the text and keeps a new entry.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace recess {

class ContentCache {
  public:
    // `folder` empty: nothing is kept or looked up.
    explicit ContentCache(std::string folder = {}) : folder_(std::move(folder)) {}
    // $XDG_CACHE_HOME/recess/content, else ~/.cache/recess/content; empty with neither.
    static std::string default_folder();

    bool enabled() const { return !folder_.empty(); }
    const std::string& folder() const { return folder_; }
    // The entry's file for a content file's path.
    std::string entry_path(const std::string& file) const;
    // The document kept for `file` when it was made from `text` and is whole.
    std::optional<nlohmann::json> find(const std::string& file, const std::string& text) const;
    // Keeps `doc`, parsed from `text`, for `file` (written aside, then moved into place, so a
    // reader never sees half an entry). Failures to write are silent: the cache is only a help.
    void keep(const std::string& file, const std::string& text, const nlohmann::json& doc) const;

  private:
    std::string folder_;
};

// The compact form itself: a tag byte per value, lengths and numbers as they are in memory.
std::string encode_compact_json(const nlohmann::json& doc);
// Null when the bytes are not one whole document of that form (cut, padded, too deep).
std::optional<nlohmann::json> decode_compact_json(std::string_view bytes);
// 64-bit FNV-1a.
uint64_t content_hash(std::string_view bytes);

}  // namespace recess
