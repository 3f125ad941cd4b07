#pragma once
// What the player reads, by key: one table per language in content/strings/<code>.json
// ({"language": its own name, "texts": {key: text}}). Labels name a key (UiLabel::key) and take
// the current language's text; code asks by key too, with "{name}" placeholders filled in.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/service.h"

namespace recess {

class World;
class UiLabel;

struct TextTable {
    std::string code;  // "en", from the file's name
    std::string name;  // the language's name in itself ("English", "Español")
    std::string file;  // the full path it was read from
    std::map<std::string, std::string, std::less<>> texts;
};

// One filled placeholder: {"n", "5"} turns "+{n}" into "+5".
using TextArg = std::pair<std::string_view, std::string>;

class UiText : public Service {
  public:
    static constexpr std::string_view kFallback = "en";  // a key missing elsewhere reads from here

    explicit UiText(World& world);
    // Labels of screens still hidden read the current language too (a tool or test reading
    // them finds their text, not nothing).
    void on_scene_loaded(World& world) override;

    const std::vector<TextTable>& tables() const { return tables_; }
    const TextTable* table(std::string_view code) const;
    const std::string& language() const { return language_; }
    // Bumped at every change of language.
    uint64_t generation() const { return generation_; }

    // Switches language, sets every keyed label again and sends "LanguageChanged" to every
    // live object so the texts code writes are written again. False for a code no table
    // has (nothing changes).
    bool set_language(std::string_view code);
    // The language after `code` in the tables' order, wrapping round.
    std::string next_language(std::string_view code) const;
    // A table for a system locale ("es-ES", "es_MX.UTF-8", "pt"), or "" when none fits.
    std::string language_for_locale(std::string_view locale) const;

    // The current language's text, else English's, else the key itself (one error line per
    // key and language, so a missing text shows and is heard of without stopping anything).
    std::string_view get(std::string_view key);
    std::string format(std::string_view key, std::initializer_list<TextArg> args);
    // The English text of a key, for tools that find a button by what it says in English.
    std::string_view english(std::string_view key) const;

    // What a label reads in English: its key's English text, or its text when it has no key.
    std::string english(const UiLabel& label) const;

    // A keyed label's text from the current table (nothing for a label without a key).
    void apply(UiLabel& label);

  private:
    void apply_all();

    World& world_;
    std::vector<TextTable> tables_;  // English first, then by code
    std::string language_;
    const TextTable* current_ = nullptr;
    const TextTable* fallback_ = nullptr;
    uint64_t generation_ = 0;
    std::set<std::string, std::less<>> reported_;
};

// "{name}" placeholders filled; an unknown one stays as written.
std::string fill_placeholders(std::string_view text, std::initializer_list<TextArg> args);
std::string fill_placeholders(std::string_view text, const TextArg* first, const TextArg* last);

// Guarded access for game code: without the service a key reads as itself.
UiText* ui_text(const World& world);
std::string tr(const World& world, std::string_view key);
std::string tr(const World& world, std::string_view key, std::initializer_list<TextArg> args);

// At start: the language kept in the store under "Language", else the one of the system's
// preferred locales (kept from then on), else English. `locales` may be empty (headless runs
// keep English unless the store says otherwise).
void choose_language(World& world, const std::vector<std::string>& locales);
// The player's choice, kept in the store.
void keep_language(World& world, std::string_view code);

// The store holds integers: a two-letter code is kept as its two bytes.
int language_number(std::string_view code);
std::string language_code(int number);

}  // namespace recess
