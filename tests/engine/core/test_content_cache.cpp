// Parsed content kept between launches: used only whole and only for the text it was made
// from; any other entry is passed over, the text parsed, and a good entry written in its place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/json_text.h"
#include "engine/scene/content_cache.h"
#include "engine/scene/resources.h"
#include "fixtures.h"
#include "tests/scratch_path.h"

namespace recess::test {
namespace {

namespace fs = std::filesystem;

// The result of the read is dropped, so a missing file looks like an empty one.
std::string slurp(const fs::path& p) {
    std::string s;
    read_whole_file(p.string(), s);
    return s;
}

// The stream is a temporary that closes at the end of the statement, so the bytes can be read back
// at once by the next line of a case.
void write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(ContentCache, TheCompactFormGivesBackTheSameDocument) {
    // The document gathers values that a compact form could easily lose: a zero byte inside a
    // string, the largest unsigned and smallest signed 64-bit numbers, a negative zero, a tiny
    // double, and empty lists, objects and strings.
    const auto doc = nlohmann::json::parse(R"({
        "objects": [{"id": 1, "name": "Crate \u00e9\u0000x", "active": false, "tag": null,
                     "position": [-1.5, 0.0, 1e-300], "big": 18446744073709551615,
                     "low": -9223372036854775808, "children": [], "fields": {}}],
        "nested": [[[[1]]], {"b": {"a": 2}}], "minus_zero": -0.0, "z": "", "a": true})");
    const auto back = decode_compact_json(encode_compact_json(doc));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, doc);
    // Equality alone is too weak here, because the library treats 1 and 1.0 as equal; their text
    // differs.
    EXPECT_EQ(back->dump(), doc.dump());  // the same kinds of number, so the same text
    // This is 2^64 - 1, which no signed 64-bit number can hold.
    EXPECT_TRUE((*back)["objects"][0]["big"].is_number_unsigned());
    // Negative zero compares equal to zero, so only the sign bit shows that it survived.
    EXPECT_TRUE(std::signbit((*back)["minus_zero"].get<double>()));
}

// Each case damages the entry of a scene file, then a World loads the scene with the cache on.
TEST(ContentCache, BadEntriesArePassedOverAndRebuilt) {
    // The two documents differ only in the object's name. Keeping the forged one under the real
    // text tells the two routes apart: "Forged" in the world means the entry was used, "Real"
    // means the text was parsed.
    const std::string scene = R"({"objects": [{"id": 1, "name": "Real"}]})";
    const std::string forged = R"({"objects": [{"id": 1, "name": "Forged"}]})";
    struct Case {
        const char* what;
        std::function<void(const ContentCache&, const std::string& file, const fs::path& entry)>
            damage;
        const char* loaded;  // the name the scene's object has after the load
        bool rebuilt;        // a whole entry for the text is there afterwards
    };
    // Rewrites the body and puts the right hashes in the head, as if written that way.
    auto rehash = [](const fs::path& entry, const std::function<void(std::string&)>& change) {
        // An entry is a 32-byte head followed by the body, and the body's hash fills the head's
        // last eight bytes, 24 to 31. With that hash made right again, a changed body gets past
        // the hash check and has to be refused by the decoder itself.
        std::string e = slurp(entry);
        std::string body = e.substr(32);
        change(body);
        const uint64_t h = content_hash(body);
        e = e.substr(0, 32) + body;
        std::memcpy(e.data() + 24, &h, sizeof h);
        write(entry, e);
    };
    const Case cases[] = {
        {"a whole entry is what loads",
         [&](const ContentCache& c, const std::string& file, const fs::path&) {
             // The entry is valid, so the load leaves it alone. It still holds the forged document
             // afterwards, which is why this case expects no rebuilt entry although a whole one is
             // there.
             c.keep(file, scene, nlohmann::json::parse(forged));
         },
         "Forged", false},
        {"no entry", [](const ContentCache&, const std::string&, const fs::path&) {}, "Real", true},
        {"made from an older text",
         [&](const ContentCache& c, const std::string& file, const fs::path&) {
             // The entry is sound in itself but made from another text, so only the comparison
             // with the scene's current text can rule it out.
             c.keep(file, R"({"objects": [{"id": 1, "name": "Old"}]})",
                    nlohmann::json::parse(forged));
         },
         "Real", true},
        {"cut short",
         [&](const ContentCache& c, const std::string& file, const fs::path& entry) {
             c.keep(file, scene, nlohmann::json::parse(scene));
             const std::string e = slurp(entry);
             write(entry, e.substr(0, e.size() / 2));
         },
         "Real", true},
        {"a byte of the body changed",
         [&](const ContentCache& c, const std::string& file, const fs::path& entry) {
             c.keep(file, scene, nlohmann::json::parse(forged));
             std::string e = slurp(entry);
             // Flips one bit near the end and leaves the head as it was, so the stored hash no
             // longer fits the body.
             e[e.size() - 3] ^= 0x20;
             write(entry, e);
         },
         "Real", true},
        {"another magic",
         [&](const ContentCache& c, const std::string& file, const fs::path& entry) {
             c.keep(file, scene, nlohmann::json::parse(forged));
             std::string e = slurp(entry);
             // Byte 7 lies in the head; the body and its hash still agree, so the head's own
             // marking has to be what refuses the entry.
             e[7] = '9';
             write(entry, e);
         },
         "Real", true},
        {"empty", [](const ContentCache&, const std::string&, const fs::path& e) { write(e, ""); },
         "Real", true},
        {"garbage",
         [](const ContentCache&, const std::string&, const fs::path& e) {
             write(e, std::string(5000, '\xff'));
         },
         "Real", true},
        {"a count beyond the bytes, with hashes that match",
         [&](const ContentCache& c, const std::string& file, const fs::path& entry) {
             c.keep(file, scene, nlohmann::json::parse(forged));
             // Byte 1 belongs to the count of the outermost value. With 127 there, the document
             // claims far more members than the bytes can supply.
             rehash(entry, [](std::string& body) { body[1] = '\x7f'; });
         },
         "Real", true},
        {"bytes after the document, with hashes that match",
         [&](const ContentCache& c, const std::string& file, const fs::path& entry) {
             c.keep(file, scene, nlohmann::json::parse(forged));
             // The document decodes in full and one byte is left over, so decoding has to check
             // that it ended exactly at the end of the body.
             rehash(entry, [](std::string& body) { body += 'n'; });
         },
         "Real", true},
        {"nested past the limit, with hashes that match",
         [&](const ContentCache& c, const std::string& file, const fs::path& entry) {
             c.keep(file, scene, nlohmann::json::parse(forged));
             rehash(entry, [](std::string& body) {
                 body.clear();
                 // Each five bytes open a list of one element, and the 'n' after the loop is the
                 // innermost value, so depth is the only thing wrong. The length is given because
                 // the zero bytes would otherwise end the literal early.
                 for (int i = 0; i < 100000; ++i) body += std::string("a\x01\0\0\0", 5);
                 body += 'n';
             });
         },
         "Real", true},
        {"a folder in its place",
         [](const ContentCache&, const std::string&, const fs::path& e) {
             // A folder with something in it can't be replaced by a file, so no entry can be kept.
             // The scene must load all the same.
             fs::create_directories(e / "x");
         },
         "Real", false},
    };
    register_fixture_types();
    int n = 0;
    for (const Case& c : cases) {
        // A content folder of its own per case: the process keeps what it parsed by path.
        const fs::path content = scratch_path("recess_cache_content") / std::to_string(n++);
        const fs::path folder = scratch_path("recess_cache_entries");
        fs::create_directories(content / "scenes");
        write(content / "scenes" / "s.json", scene);
        const std::string file = (content / "scenes" / "s.json").string();
        const ContentCache cache(folder.string());
        // Some cases write the entry directly, and an output stream does not create folders:
        // without this they would quietly become the "no entry" case.
        fs::create_directories(folder);
        c.damage(cache, file, cache.entry_path(file));
        {
            // The world lives only in this block, so it is gone before the entry is inspected and
            // the folder removed.
            World w(WorldOptions{.content_dir = content.string(),
                                 .content_cache = folder.string(),
                                 .log_to_stderr = false});
            LogCapture cap(w.log());
            ASSERT_TRUE(w.load_scene_now("s")) << c.what;
            EXPECT_TRUE(cap.errors.empty()) << c.what << ": " << cap.errors.front();
            EXPECT_TRUE(w.find(c.loaded)) << c.what;
        }
        const auto kept = cache.find(file, scene);
        // A whole entry is not enough: it must hold the real document. An entry still holding the
        // forged one counts as not rebuilt.
        EXPECT_EQ(kept && *kept == nlohmann::json::parse(scene), c.rebuilt) << c.what;
        // The entry folder has the same name in each case, so it must go before the next one
        // starts.
        fs::remove_all(folder);
    }
    fs::remove_all(scratch_path("recess_cache_content"));
}

TEST(ContentCache, OffWithoutAFolderAndInTheUsersCacheByDefault) {
    const ContentCache off;
    off.keep("/x.json", "{}", nlohmann::json::object());
    EXPECT_FALSE(off.find("/x.json", "{}"));
    const char* old = std::getenv("XDG_CACHE_HOME");
    // Copied because setenv may invalidate the pointer getenv returned. The pointer itself is then
    // used only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("XDG_CACHE_HOME", "/somewhere", 1);
    EXPECT_EQ(ContentCache::default_folder(), "/somewhere/recess/content");
    setenv("XDG_CACHE_HOME", "relative",
           1);  // not absolute: ignored, as the base directory rules say
    // rfind with position 0 can match only at the start, so this says the folder does not begin
    // with "relative".
    EXPECT_NE(ContentCache::default_folder().rfind("relative", 0), 0u);
    if (old)
        setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace recess::test
