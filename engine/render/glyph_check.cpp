/*
 * Walks a parsed content file and reports the characters its texts need but the fonts lack.
 * check_glyphs looks for three shapes of data, a string table, a tree of scene objects and a list
 * of house ads, and hands each text with a description of its place to check_text, which asks the
 * atlas about both font faces. Parts that are absent or of another JSON type are passed over
 * silently.
 */
#include "engine/render/glyph_check.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "engine/render/text.h"

namespace recess {

namespace {

using json = nlohmann::json;

// Holds references to the arguments of check_glyphs, so it must not outlive that call.
struct Where {
    const std::string& file;
    TextAtlas& fonts;
    const std::function<void(const std::string&)>& report;
};

// One line per missing character of `text`, each character once.
void check_text(const Where& w, const json& text, const std::string& at) {
    if (!text.is_string()) return;
    std::vector<char32_t> cps;
    decode_utf8(text.get_ref<const std::string&>(), cps);
    std::set<char32_t> told;
    for (char32_t cp : cps) {
        // Control characters such as line breaks need no glyph. `told` lasts for one text, so a
        // character missing from two texts is reported for both.
        if (cp < 0x20 || !told.insert(cp).second) continue;
        const bool regular = w.fonts.has_glyph(cp, FontFace::Regular);
        const bool bold = w.fonts.has_glyph(cp, FontFace::Bold);
        if (regular && bold) continue;
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
        // A face is named when it alone lacks the glyph; with neither face having it, the message
        // names none.
        w.report(w.file + ": " + at + ": the font" +
                 (regular ? " (bold)"
                  : bold  ? " (regular)"
                          : "") +
                 " has no glyph for " + code + "; a box is drawn instead");
    }
}

void check_object(const Where& w, const json& o, const std::string& parent) {
    if (!o.is_object()) return;
    const std::string name = o.value("name", std::string("?"));
    // Builds the path from the root down, so child B of A is told as "A/B".
    const std::string path = parent.empty() ? name : parent + "/" + name;
    if (auto c = o.find("components"); c != o.end() && c->is_array())
        for (const json& comp : *c)
            if (comp.is_object() && comp.value("type", std::string()) == "UiLabel")
                if (auto f = comp.find("fields"); f != comp.end() && f->is_object())
                    if (auto t = f->find("text"); t != f->end())
                        check_text(w, *t,
                                   "object '" + path + "': component 'UiLabel': field 'text'");
    if (auto ch = o.find("children"); ch != o.end() && ch->is_array())
        for (const json& child : *ch) check_object(w, child, path);
}

}  // namespace

void check_glyphs(const json& doc, const std::string& file, TextAtlas& fonts,
                  const std::function<void(const std::string&)>& report) {
    if (!doc.is_object()) return;
    const Where w{file, fonts, report};
    // A string table: every language's texts are drawn in the same fonts.
    if (auto texts = doc.find("texts"); texts != doc.end() && texts->is_object())
        for (auto it = texts->begin(); it != texts->end(); ++it)
            check_text(w, *it, "key '" + it.key() + "'");
    if (auto objects = doc.find("objects"); objects != doc.end() && objects->is_array())
        for (const json& o : *objects) check_object(w, o, "");
    // Only the ad settings asset goes further; its ads lie under "fields".
    if (doc.value("asset", std::string()) != "AdPlatformSettings") return;
    auto fields = doc.find("fields");
    if (fields == doc.end() || !fields->is_object()) return;
    auto ads = fields->find("house_ads");
    if (ads == fields->end() || !ads->is_array()) return;
    int n = 0;
    for (const json& ad : *ads) {
        // Counted before the type test, so the number stays the entry's place in the list, from 1,
        // even after a skipped entry.
        ++n;
        if (!ad.is_object()) continue;
        const std::string who =
            "house ad " + std::to_string(n) + " '" + ad.value("title", std::string()) + "'";
        for (const char* field : {"title", "text", "action", "glyph"})
            if (auto v = ad.find(field); v != ad.end())
                check_text(w, *v, who + ": field '" + field + "'");
    }
}

}  // namespace recess
