/*
 * Turns parsed JSON into a compact binary form and back, and keeps it on disk, one entry per
 * content file. keep() encodes the document, puts a head of checks before it and renames the
 * finished file into place; find() reads it back, compares the head with the given text and with
 * the body, and only then lets Reader rebuild the document. encode() and Reader must agree byte
 * for byte, as must the heads that keep() writes and find() reads. Whatever fails a check gives
 * nullopt.
 */
#include "engine/scene/content_cache.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/json_text.h"

namespace recess {

namespace fs = std::filesystem;

namespace {

// find() passes over an entry that starts with other bytes, so a change to the layout or the tags
// needs a different value here; otherwise old entries would be read by the new rules.
constexpr char kMagic[8] = {'R', 'E', 'C', 'E', 'S', 'S', 'C', '1'};
// Entries beyond this many (content folders come and go: tests, edited copies) make room by
// dropping the oldest.
constexpr size_t kMaxEntries = 400;

template <class T>
void put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Each value is one tag byte, then its payload; containers write a 32-bit count and then their
// parts by recursion. For {"a": 1} that is 'o', count 1, key length 1, the letter a, 'u' and eight
// bytes of number: 1 + 4 + 4 + 1 + 1 + 8 = 19 bytes.
void encode(std::string& out, const nlohmann::json& j) {
    using V = nlohmann::json::value_t;
    switch (j.type()) {
        case V::boolean:
            out += j.get<bool>() ? 't' : 'f';
            return;
        case V::number_integer:
            out += 'i';
            put(out, j.get<int64_t>());
            return;
        // Kept apart from 'i' so that the number has the same JSON type after decoding and values
        // above the signed range come through whole.
        case V::number_unsigned:
            out += 'u';
            put(out, j.get<uint64_t>());
            return;
        case V::number_float:
            out += 'd';
            put(out, j.get<double>());
            return;
        case V::string: {
            const auto& s = j.get_ref<const std::string&>();
            out += 's';
            put(out, static_cast<uint32_t>(s.size()));
            out += s;
            return;
        }
        case V::array:
            out += 'a';
            put(out, static_cast<uint32_t>(j.size()));
            for (const auto& e : j) encode(out, e);
            return;
        case V::object:
            out += 'o';
            put(out, static_cast<uint32_t>(j.size()));
            for (const auto& [k, v] : j.items()) {
                put(out, static_cast<uint32_t>(k.size()));
                out += k;
                encode(out, v);
            }
            return;
        default:
            out += 'n';
            return;  // null (and the binary type, which text never gives)
    }
}

struct Reader {
    const char* at;
    const char* end;

    template <class T>
    bool get(T& v) {
        if (static_cast<size_t>(end - at) < sizeof v) return false;
        // Copied with memcpy because a number may start at any address in the body, aligned or
        // not.
        std::memcpy(&v, at, sizeof v);
        at += sizeof v;
        return true;
    }
    template <class T>
    bool number(nlohmann::json& out) {
        T v{};
        if (!get(v)) return false;
        out = v;
        return true;
    }
    // A container's count, within the nesting limit. Each value takes a byte at least: a count
    // beyond the bytes left is damage.
    bool count(uint32_t& n, int depth) {
        return depth < kMaxJsonDepth && get(n) && n <= static_cast<size_t>(end - at);
    }
    bool text(std::string& s) {
        uint32_t n = 0;
        if (!get(n) || static_cast<size_t>(end - at) < n) return false;
        s.assign(at, n);
        at += n;
        return true;
    }

    bool value(nlohmann::json& out, int depth) {
        if (at == end) return false;
        const char tag = *at++;
        switch (tag) {
            case 'n':
                out = nullptr;
                return true;
            case 't':
                out = true;
                return true;
            case 'f':
                out = false;
                return true;
            case 'i':
                return number<int64_t>(out);
            case 'u':
                return number<uint64_t>(out);
            case 'd':
                return number<double>(out);
            case 's': {
                std::string s;
                if (!text(s)) return false;
                out = std::move(s);
                return true;
            }
            case 'a': {
                uint32_t n = 0;
                if (!count(n, depth)) return false;
                out = nlohmann::json::array();
                auto& a = out.get_ref<nlohmann::json::array_t&>();
                // count() has held n to the bytes left, so a damaged length cannot ask for more
                // elements than the input has bytes: with 10 bytes left, a count of 11 is refused
                // before this resize.
                a.resize(n);
                for (auto& e : a)
                    if (!value(e, depth + 1)) return false;
                return true;
            }
            case 'o': {
                uint32_t n = 0;
                if (!count(n, depth)) return false;
                out = nlohmann::json::object();
                auto& o = out.get_ref<nlohmann::json::object_t&>();
                std::string key;
                for (uint32_t i = 0; i < n; ++i) {
                    if (!text(key)) return false;
                    // Written in the map's order, so each key goes at the end; one out of
                    // order or twice is damage.
                    if (!o.empty() && !(o.rbegin()->first < key)) return false;
                    // The hint makes each insertion at the end cheap. The key is moved from here,
                    // and text() assigns it anew on the next turn.
                    auto it = o.emplace_hint(o.end(), std::move(key), nullptr);
                    if (!value(it->second, depth + 1)) return false;
                }
                return true;
            }
            default:
                return false;
        }
    }
};

std::string hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

void make_room(const fs::path& folder) {
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> entries;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".bin")
            entries.emplace_back(it->last_write_time(ec), it->path());
    if (entries.size() < kMaxEntries) return;
    std::sort(entries.begin(), entries.end());
    // Sorted oldest first, so the newest 200 stay: with 400 entries, indexes 0 to 199 go. Dropping
    // half at once spares later calls the removing until the folder fills up again.
    for (size_t i = 0; i + kMaxEntries / 2 < entries.size(); ++i) fs::remove(entries[i].second, ec);
}

}  // namespace

uint64_t content_hash(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    // Unsigned, so that a byte above 127 touches only the low eight bits in the xor instead of
    // being sign-extended over all 64.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string encode_compact_json(const nlohmann::json& doc) {
    std::string out;
    encode(out, doc);
    return out;
}

std::optional<nlohmann::json> decode_compact_json(std::string_view bytes) {
    Reader r{bytes.data(), bytes.data() + bytes.size()};
    nlohmann::json doc;
    if (!r.value(doc, 0) || r.at != r.end) return std::nullopt;
    return doc;
}

std::string ContentCache::default_folder() {
    fs::path base;
    // Relative values of XDG_CACHE_HOME are to be ignored.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        base = fs::path(home) / ".cache";
    else
        return {};
    return (base / "recess" / "content").string();
}

std::string ContentCache::entry_path(const std::string& file) const {
    return (fs::path(folder_) / (hex(content_hash(file)) + ".bin")).string();
}

// An entry: the magic, the text's length and hash, the body's hash, then the body.
std::optional<nlohmann::json> ContentCache::find(const std::string& file,
                                                 const std::string& text) const {
    if (!enabled()) return std::nullopt;
    std::string entry;
    if (!read_whole_file(entry_path(file), entry)) return std::nullopt;
    constexpr size_t kHead = sizeof kMagic + 3 * sizeof(uint64_t);
    // The head is 8 + 3 * 8 = 32 bytes; the size is tested first so that neither the compare nor
    // the copy below reads past a short file.
    if (entry.size() < kHead || std::memcmp(entry.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    uint64_t head[3];
    std::memcpy(head, entry.data() + sizeof kMagic, sizeof head);
    const std::string_view body(entry.data() + kHead, entry.size() - kHead);
    // The length goes first as the cheapest test. The entry does not hold its path: should two
    // paths hash to one name, the text's length and hash decide whether the entry serves.
    if (head[0] != text.size() || head[1] != content_hash(text) || head[2] != content_hash(body))
        return std::nullopt;
    return decode_compact_json(body);
}

void ContentCache::keep(const std::string& file, const std::string& text,
                        const nlohmann::json& doc) const {
    if (!enabled()) return;
    const std::string body = encode_compact_json(doc);
    std::string entry(kMagic, sizeof kMagic);
    put(entry, static_cast<uint64_t>(text.size()));
    put(entry, content_hash(text));
    put(entry, content_hash(body));
    entry += body;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    make_room(folder_);
    const std::string final_path = entry_path(file);
    // A name of this writer's own: Worlds on several threads (the balance report) may keep the
    // same file at once.
    static std::atomic<unsigned> writes{0};
    // In the same folder, so the rename stays within one filesystem, and not ending in ".bin", so
    // make_room() neither counts nor removes it.
    const std::string aside =
        final_path + "." + std::to_string(getpid()) + "-" + std::to_string(writes++) + ".part";
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out.write(entry.data(), static_cast<std::streamsize>(entry.size()));
        if (!out) {
            fs::remove(aside, ec);
            return;
        }
    }
    fs::rename(aside, final_path, ec);
    if (ec) fs::remove(aside, ec);
}

}  // namespace recess
