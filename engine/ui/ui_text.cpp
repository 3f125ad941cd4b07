/*
 * Loads the language tables once at construction, then answers text lookups from the current
 * table, with English behind it. Switching language moves the current table pointer, rewrites the
 * keyed labels and then tells active entities, so their handlers already read the new language.
 * The free functions at the end give access that tolerates a missing service, and choose the
 * language at start from the store or the system's locales, packing the code into an integer for
 * storage.
 */
#include "engine/ui/ui_text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui_graphics.h"

namespace recess {

namespace {

namespace fs = std::filesystem;

constexpr const char* kLanguageKey = "Language";

// A table file; a bad one is one error line and no table.
bool read_table(World& world, const std::string& code, TextTable& out) {
    const nlohmann::json* doc = world.resources().json("strings/" + code + ".json");
    // Set before the checks, since the error lines below name the file.
    out.code = code;
    out.file = world.resources().path("strings/" + code + ".json");
    if (!doc) return false;
    if (!doc->is_object() || !doc->contains("texts") || !(*doc)["texts"].is_object()) {
        world.log().error(out.file + ": field 'texts': expected an object of key: text");
        return false;
    }
    // A missing name is reported but does not reject the table; its name just stays empty.
    if (auto it = doc->find("language"); it != doc->end() && it->is_string())
        out.name = it->get<std::string>();
    else
        world.log().error(out.file + ": field 'language': expected the language's own name");
    for (auto it = (*doc)["texts"].begin(); it != (*doc)["texts"].end(); ++it) {
        // An entry that is not a string is skipped with an error, and the rest of the table still
        // loads.
        if (it->is_string())
            out.texts.emplace(it.key(), it->get<std::string>());
        else
            world.log().error(out.file + ": key '" + it.key() + "': expected a text");
    }
    return true;
}

}  // namespace

UiText::UiText(World& world) : world_(world) {
    std::vector<std::string> codes;
    std::error_code ec;
    // The error code form makes a missing folder an empty loop instead of an exception, which
    // leaves the service without tables.
    for (auto& entry : fs::directory_iterator(fs::path(world.resources().dir()) / "strings", ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            codes.push_back(entry.path().stem().string());
    // Directory order is unspecified, so sorting makes the cycle of next_language repeatable. The
    // fallback goes first: de, en, es becomes en, de, es.
    std::sort(codes.begin(), codes.end(), [](const std::string& a, const std::string& b) {
        return (a == kFallback) != (b == kFallback) ? a == kFallback : a < b;
    });
    for (const std::string& code : codes) {
        TextTable t;
        if (read_table(world, code, t)) tables_.push_back(std::move(t));
    }
    // Taken after the last push_back, because growth of the vector would leave pointers into it
    // dangling. With no English table both pointers are null, though the language is still named
    // "en".
    fallback_ = table(kFallback);
    current_ = fallback_;
    language_ = std::string(kFallback);
}

const TextTable* UiText::table(std::string_view code) const {
    for (const TextTable& t : tables_)
        if (t.code == code) return &t;
    return nullptr;
}

bool UiText::set_language(std::string_view code) {
    const TextTable* t = table(code);
    if (!t) return false;
    current_ = t;
    language_ = t->code;
    ++generation_;
    apply_all();
    // Handlers may create or destroy entities, so the ids are collected first and each is looked
    // up again before sending. One destroyed by an earlier handler is passed over.
    std::vector<EntityId> live;
    world_.each_entity([&](Entity& e) {
        if (e.active_in_hierarchy()) live.push_back(e.id());
    });
    for (EntityId id : live)
        if (Entity* e = world_.get(id)) world_.send(*e, "LanguageChanged");
    return true;
}

void UiText::on_scene_loaded(World&) {
    apply_all();
}

void UiText::apply_all() {
    world_.each_entity([&](Entity& e) {
        for (auto& c : e.components())
            if (auto* l = component_cast<UiLabel>(c.get())) apply(*l);
    });
}

std::string UiText::next_language(std::string_view code) const {
    if (tables_.empty()) return std::string(code);
    // With en, de, es, the code after es is index 3 % 3 = 0, en again. A code that no table has
    // gives the first table.
    for (size_t i = 0; i < tables_.size(); ++i)
        if (tables_[i].code == code) return tables_[(i + 1) % tables_.size()].code;
    return tables_.front().code;
}

std::string UiText::language_for_locale(std::string_view locale) const {
    std::string code;
    for (char c : locale) {
        // Stops at the first character that is not a letter, so "es_MX.UTF-8" is looked up as "es"
        // and the region plays no part. The casts matter because the character functions are
        // undefined for negative char values.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return table(code) ? code : std::string();
}

// The result is a view into a table or, when nothing is found, the caller's own key, so it must
// not outlive that key's storage.
std::string_view UiText::get(std::string_view key) {
    if (current_)
        if (auto it = current_->texts.find(key); it != current_->texts.end()) return it->second;
    if (tables_.empty()) return key;  // content without tables (small fixtures)
    // The language is part of the remembered entry, so a key missing in two languages is reported
    // once for each. The newline keeps the two parts apart.
    std::string said = language_ + "\n" + std::string(key);
    if (!reported_.contains(said)) {
        reported_.insert(said);
        world_.log().error("no text for '" + std::string(key) + "' in " +
                           (current_ ? current_->file : "content/strings/" + language_ + ".json"));
    }
    if (fallback_ && fallback_ != current_)
        if (auto it = fallback_->texts.find(key); it != fallback_->texts.end()) return it->second;
    return key;
}

std::string UiText::format(std::string_view key, std::initializer_list<TextArg> args) {
    return fill_placeholders(get(key), args);
}

// Unlike get, this logs nothing for a missing key and ignores the current language.
std::string_view UiText::english(std::string_view key) const {
    if (fallback_)
        if (auto it = fallback_->texts.find(key); it != fallback_->texts.end()) return it->second;
    return key;
}

namespace {

// A label's "n=1200" arguments fill "{n}" in `text`.
std::string filled(std::string_view text, const UiLabel& label) {
    if (label.args.empty()) return std::string(text);
    std::vector<TextArg> args;
    for (const std::string& a : label.args) {
        const size_t eq = a.find('=');
        // Splits at the first '=', so "n=a=b" gives n the value "a=b"; an argument without '=' is
        // ignored. The name is a view into the label's own string, which must stay unchanged until
        // the filling is done.
        if (eq != std::string::npos)
            args.emplace_back(std::string_view(a).substr(0, eq), a.substr(eq + 1));
    }
    return fill_placeholders(text, args.data(), args.data() + args.size());
}

}  // namespace

std::string UiText::english(const UiLabel& label) const {
    return label.key.empty() ? label.text : filled(english(label.key), label);
}

void UiText::apply(UiLabel& label) {
    // Filled from the table's text each time, not from the label's previous text, so the
    // placeholders are still there after a change of language or arguments.
    if (!label.key.empty()) label.text = filled(get(label.key), label);
}

std::string fill_placeholders(std::string_view text, std::initializer_list<TextArg> args) {
    return fill_placeholders(text, args.begin(), args.end());
}

// One pass from left to right: inserted values are not scanned again, so braces inside a value
// stay as they are. If a name occurs twice in the arguments, the first wins.
std::string fill_placeholders(std::string_view text, const TextArg* first, const TextArg* last) {
    std::string out;
    out.reserve(text.size() + 8);
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            size_t close = text.find('}', i + 1);
            if (close != std::string_view::npos) {
                std::string_view name = text.substr(i + 1, close - i - 1);
                auto it =
                    std::find_if(first, last, [&](const TextArg& a) { return a.first == name; });
                if (it != last) {
                    out += it->second;
                    i = close + 1;
                    continue;
                }
            }
        }
        // For an unknown or unclosed placeholder just the brace is copied and scanning goes on
        // behind it. With n = 5, "{x{n}" therefore becomes "{x5".
        out += text[i++];
    }
    return out;
}

UiText* ui_text(const World& world) {
    return world.service<UiText>();
}

std::string tr(const World& world, std::string_view key) {
    UiText* t = ui_text(world);
    return t ? std::string(t->get(key)) : std::string(key);
}

std::string tr(const World& world, std::string_view key, std::initializer_list<TextArg> args) {
    UiText* t = ui_text(world);
    // Placeholders are filled even without the service, in the key itself.
    return fill_placeholders(t ? t->get(key) : key, args);
}

int language_number(std::string_view code) {
    if (code.size() != 2) return 0;
    // "en" becomes 101 * 256 + 110 = 25966, and language_code splits it back into 101 and 110.
    // Codes of another length become 0, which decodes to an empty string.
    return static_cast<unsigned char>(code[0]) * 256 + static_cast<unsigned char>(code[1]);
}

std::string language_code(int number) {
    const int hi = number / 256, lo = number % 256;
    if (number <= 0 || !std::islower(hi) || !std::islower(lo)) return {};
    return {static_cast<char>(hi), static_cast<char>(lo)};
}

void choose_language(World& world, const std::vector<std::string>& locales) {
    UiText* t = ui_text(world);
    if (!t) return;
    const std::string kept = language_code(world.store().get(kLanguageKey));
    // A stored language whose table no longer exists makes set_language fail, and the choice goes
    // on to the locales.
    if (!kept.empty() && t->set_language(kept)) return;
    for (const std::string& locale : locales)
        if (std::string code = t->language_for_locale(locale); !code.empty()) {
            t->set_language(code);
            keep_language(world, code);
            return;
        }
    t->set_language(UiText::kFallback);
    // With locales given but none matching, English is stored and later starts take it from there.
    // Without locales nothing is written, so a later start can still choose by locale.
    if (!locales.empty()) keep_language(world, UiText::kFallback);
}

void keep_language(World& world, std::string_view code) {
    world.store().set(kLanguageKey, language_number(code));
}

}  // namespace recess
