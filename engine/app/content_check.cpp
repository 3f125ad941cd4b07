// `recess --check content/`: every file read as the game reads it, then every name the content
// uses looked up; one line per problem naming the file and the field that asked for the name.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/anim/controller_loader.h"
#include "engine/app/app.h"
#include "engine/audio/clip.h"
#include "engine/core/json_text.h"
#include "engine/core/schema.h"
#include "engine/core/world.h"
#include "engine/render/glyph_check.h"
#include "engine/render/text.h"
#include "engine/scene/resources.h"
#include "engine/ui/ui_text.h"

namespace recess {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// One name a file asked for, and where: "file: object 'A/B': component 'T': field 'f'".
struct Use {
    // One of the kinds that missing() tells apart; a kind it has no branch for is looked up in
    // defined_.
    std::string kind;
    std::string name;
    std::string where;
    std::string file, field;  // copies of one template in a scene report a name once
};

// The strings at `path` ("field" or "field.sub.sub") inside a value; lists are walked.
void strings_at(const json& j, std::string_view path, std::vector<std::string>& out) {
    // A list uses up no part of the path, so "a.b" on {"a": [{"b": "x"}, {"b": "y"}]} yields x and
    // y. A missing key, or a value at the end that is not a string, adds nothing and is no error.
    if (j.is_array()) {
        for (auto& v : j) strings_at(v, path, out);
        return;
    }
    if (path.empty()) {
        if (j.is_string()) out.push_back(j.get<std::string>());
        return;
    }
    if (!j.is_object()) return;
    auto dot = path.find('.');
    std::string key(path.substr(0, dot));
    auto it = j.find(key);
    if (it != j.end())
        strings_at(*it, dot == std::string_view::npos ? "" : path.substr(dot + 1), out);
}

// %g drops trailing zeros, so 0.5 reads "0.5 s" and 2.0 reads "2 s".
std::string seconds(float t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g s", t);
    return buf;
}

std::string shown_name(const Entity& e) {
    return e.name().empty() ? "(unnamed)" : e.name();
}

std::string object_path(const Entity& e) {
    std::string p = shown_name(e);
    for (const Entity* up = e.parent(); up; up = up->parent()) p = shown_name(*up) + "/" + p;
    return p;
}

// Numbers past all reason anywhere inside a value, with the dotted path to each.
void absurd_numbers(const json& j, const std::string& path,
                    std::vector<std::pair<std::string, double>>& out) {
    if (j.is_number_float() || j.is_number_integer() || j.is_number_unsigned()) {
        const double v = j.get<double>();
        if (std::fabs(v) > kMostContentNumber) out.emplace_back(path, v);
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i)
            absurd_numbers(j[i], path + "[" + std::to_string(i) + "]", out);
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            absurd_numbers(*it, path.empty() ? it.key() : path + "." + it.key(), out);
    }
}

std::string number_text(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A log line as one terminal line: control bytes (a NUL in a name) shown, never acted on.
std::string one_line(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (unsigned char c : line) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

class Checker {
  public:
    Checker(World& world, const ContentNames& names) : world_(world), names_(names) {
        // A kind listed with no names still gets its entry here, and that makes missing() reject
        // every name of that kind instead of letting it pass.
        for (auto& [kind, list] : names.fixed) defined_[kind].insert(list.begin(), list.end());
        defined_["tag"].insert("MainView");  // the runtime's camera tag
    }

    // Parameters of all controllers go into one set, so a used parameter passes when any
    // controller has it, not necessarily the one on the same object. A controller that does not
    // load is skipped and adds no names.
    void controllers(const std::vector<std::string>& controller_names) {
        for (const std::string& n : controller_names) {
            auto c = load_controller(world_, n);
            if (!c) continue;
            for (auto& p : c->params) defined_["parameter"].insert(p.name);
            for (auto& s : c->states)
                for (auto& ev : s.events)
                    clip_event(ev, c->file + ": state '" + s.name + "' (clip '" + s.clip->name +
                                       "'): event '" + ev.function + "' at " + seconds(ev.time));
        }
    }

    void objects(const std::vector<Entity*>& roots, const std::string& file) {
        // A std::function captured by reference, because the lambda has to call itself for the
        // children.
        std::function<void(Entity&)> walk = [&](Entity& e) {
            std::string where = file + ": object '" + object_path(e) + "'";
            // Tags are checked only when the game lists its own; without a list, each tag but the
            // camera's would be reported.
            if (!e.tag().empty() && names_.fixed.count("tag"))
                use("tag", e.tag(), where + ": field 'tag'");
            for (auto& b : e.components()) component(*b, where);
            for (EntityId id : e.child_ids())
                if (Entity* c = world_.get(id)) walk(*c);
        };
        for (Entity* r : roots) walk(*r);
    }

    // A settings asset: its raw fields, since only the game knows its C++ type.
    void asset(const json& doc, const std::string& file) {
        // A JSON file without a string "asset" is no settings asset and is passed over silently.
        // The type lookup below may give null, which fields() accepts.
        if (!doc.is_object() || !doc.contains("asset") || !doc["asset"].is_string()) return;
        std::string type = doc["asset"].get<std::string>();
        if (!doc.contains("fields")) return;
        fields(TypeRegistry::global().find(type), type, doc["fields"],
               file + ": asset '" + type + "'");
    }

    // Every sound file under sounds/ must be readable, used or not: a broken one fails at play
    // time. (Of NAME.ogg and NAME.wav the game plays the first; a WAV beside an Ogg file of the
    // same name is checked on its own.)
    void sound_files(const std::string& dir) {
        std::error_code ec;
        for (auto& entry : fs::recursive_directory_iterator(fs::path(dir) / "sounds", ec)) {
            if (!entry.is_regular_file()) continue;
            const std::string ext = entry.path().extension().string();
            if (ext != ".ogg" && ext != ".wav") continue;
            std::string rel = fs::relative(entry.path(), fs::path(dir) / "sounds").generic_string();
            const std::string stem = rel.substr(0, rel.size() - 4);
            if (ext == ".ogg" ||
                !fs::exists(entry.path().parent_path() / (entry.path().stem().string() + ".ogg")))
                readable_sound(stem);
            else
                readable_file(entry.path().string());
        }
    }

    // Every key of every table is asked for somewhere; every table has the same placeholders
    // as English for each key.
    void texts() {
        UiText* t = ui_text(world_);
        if (!t) return;
        std::set<std::string, std::less<>> wanted(names_.code_texts.begin(),
                                                  names_.code_texts.end());
        for (const Use& u : uses_)
            if (u.kind == "text") wanted.insert(u.name);
        for (const TextTable& table : t->tables())
            for (const std::string& k : names_.code_texts)
                if (!table.texts.contains(k))
                    world_.log().error(table.file + ": key '" + k +
                                       "': no text, and the game's code asks for it");
        const TextTable* english = t->table(UiText::kFallback);
        for (const TextTable& table : t->tables())
            for (const auto& [key, text] : table.texts) {
                if (!wanted.contains(key)) {
                    world_.log().error(table.file + ": key '" + key +
                                       "': no screen or code uses it");
                    continue;
                }
                if (!english || &table == english) continue;
                auto en = english->texts.find(key);
                if (en != english->texts.end() && placeholders(en->second) != placeholders(text))
                    world_.log().error(table.file + ": key '" + key + "': placeholders " +
                                       placeholders(text) + " where English has " +
                                       placeholders(en->second));
            }
    }

    void resolve() {
        std::set<std::string> said;  // every copy of a template repeats its template's names
        for (const Use& u : uses_) {
            // An empty name counts as nothing chosen, not as a missing name.
            if (u.name.empty()) continue;
            std::string why = missing(u.kind, u.name);
            // The key leaves out the object path. Two copies of a template at 'A/Gun' and 'B/Gun'
            // that lack the same sound in the same field give one line, which names the first
            // copy.
            if (!why.empty() && said.insert(u.file + u.field + why).second)
                world_.log().error(u.where + ": " + why);
        }
    }

  private:
    // A label names its text by key; a word written into the label itself would show in
    // every language as it is.
    void label(const json& values, const std::string& where) {
        const std::string text = values.value("text", std::string());
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (std::isalpha(static_cast<unsigned char>(text[i])) &&
                std::isalpha(static_cast<unsigned char>(text[i + 1]))) {
                world_.log().error(where + ": field 'text': \"" + text.substr(0, 60) +
                                   "\" is written into the screen; name its key of "
                                   "content/strings in field 'key' instead");
                break;
            }
        use("text", values.value("key", std::string()), where + ": field 'key'");
    }

    static std::string placeholders(const std::string& text) {
        std::set<std::string> found;
        for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1))
            if (size_t end = text.find('}', at); end != std::string::npos)
                found.insert(text.substr(at, end - at + 1));
        std::string out;
        for (const std::string& p : found) out += (out.empty() ? "" : " ") + p;
        return out.empty() ? "(none)" : out;
    }

    void component(Behaviour& b, const std::string& where) {
        const TypeInfo& type = b.type();
        json values = write_fields(type, &b);
        if (type.name == "UiLabel") label(values, where + ": component 'UiLabel'");
        fields(&type, type.name, values, where + ": component '" + type.name + "'");
        // Every resource field names something that exists.
        for (const FieldInfo* f : type.all_fields())
            if (f->type_name == "resource" || f->type_name == "list of resource") {
                std::vector<std::string> found;
                strings_at(values, f->name, found);
                for (auto& n : found)
                    use("resource", n,
                        where + ": component '" + type.name + "': field '" + f->name + "'");
            }
        if (type.name == "UiPushButton" && values.contains("on_click"))
            for (size_t i = 0; i < values["on_click"].size(); ++i)
                binding(values["on_click"][i], where +
                                                   ": component 'UiPushButton': field "
                                                   "'on_click[" +
                                                   std::to_string(i) + "]'");
    }

    // Settings assets are plain records, not always in the registry: those match by name.
    void fields(const TypeInfo* type, const std::string& type_name, const json& values,
                const std::string& where) {
        auto apply = [&](const std::vector<ContentNames::Field>& list, bool defining) {
            for (auto& f : list) {
                const TypeInfo* owner = TypeRegistry::global().find(f.type);
                if (f.type != type_name && !(type && owner && type->is_a(*owner))) continue;
                std::vector<std::string> found;
                strings_at(values, f.path, found);
                for (auto& n : found) {
                    if (defining)
                        defined_[f.kind].insert(n);
                    else
                        use(f.kind, n, where + ": field '" + f.path + "'");
                }
            }
        };
        apply(names_.defines, true);
        apply(names_.uses, false);
        for (auto& r : names_.ranges) {
            const TypeInfo* owner = TypeRegistry::global().find(r.type);
            if (r.type != type_name && !(type && owner && type->is_a(*owner))) continue;
            auto it = values.find(r.path);
            if (it == values.end() || !it->is_number()) continue;
            const double v = it->get<double>();
            if (v < r.low || v > r.high)
                world_.log().error(where + ": field '" + r.path + "': " + number_text(v) +
                                   " is outside " + number_text(r.low) + " to " +
                                   number_text(r.high));
        }
        std::vector<std::pair<std::string, double>> absurd;
        absurd_numbers(values, "", absurd);
        for (auto& [path, v] : absurd)
            world_.log().error(where + ": field '" + path + "': " + number_text(v) +
                               " is past any value the game uses (at most " +
                               number_text(kMostContentNumber) + " either way)");
    }

    void binding(const json& b, const std::string& where) {
        std::string component = b.value("component", "");
        std::string operation = b.value("operation", "");
        // Without an operation the remaining checks have nothing to look up, so this one line is
        // the whole report.
        if (operation.empty()) {
            world_.log().error(where + ": field 'operation': empty");
            return;
        }
        // A binding that names a component is held to that type's operations; one that names none
        // passes if any registered type has the operation.
        if (!component.empty()) {
            const TypeInfo* t = TypeRegistry::global().find(component);
            if (!t)
                world_.log().error(where + ": field 'component': no component type \"" + component +
                                   "\"");
            else if (!t->find_op(operation))
                world_.log().error(where + ": field 'operation': " + component +
                                   " has no operation \"" + operation + "\"");
        } else if (!any_type_has(operation)) {
            world_.log().error(where + ": field 'operation': no component has an operation \"" +
                               operation + "\"");
        }
        // The string is looked at only when the binding passes a string; for other argument kinds
        // a leftover string_value is ignored.
        if (b.value("argument", "") == "String")
            argument(operation, b.value("string_value", ""), where + ": field 'string_value'");
    }

    void clip_event(const ClipEvent& ev, const std::string& where) {
        if (!any_type_has(ev.function)) {
            world_.log().error(where + ": no component has an operation \"" + ev.function + "\"");
            return;
        }
        // Events that carry another type of argument have no name to look up.
        if (auto* s = std::get_if<std::string>(&ev.arg)) argument(ev.function, *s, where + " arg");
    }

    void argument(const std::string& operation, const std::string& value,
                  const std::string& where) {
        auto it = names_.arguments.find(operation);
        // An operation the game did not list takes free text, so its string is not checked.
        if (it != names_.arguments.end()) use(it->second, value, where);
    }

    bool any_type_has(const std::string& op) {
        // Filled on the first call and then kept, so the types must be registered before checking
        // starts.
        if (ops_.empty())
            for (const TypeInfo* t : TypeRegistry::global().all())
                for (auto& o : t->ops) ops_.insert(o.name);
        return ops_.count(op) > 0;
    }

    // Cuts the file and field out of the finished text. "a.json: object 'X': component 'T': field
    // 'f'" gives the file "a.json" and the field ": component 'T': field 'f'". Text without ":
    // component" gives an empty field, as min() keeps substr() from throwing; such uses are told
    // apart by file and message alone.
    void use(const std::string& kind, const std::string& name, std::string where) {
        std::string file = where.substr(0, where.find(": "));
        std::string field = where.substr(std::min(where.size(), where.find(": component")));
        uses_.push_back({kind, name, std::move(where), std::move(file), std::move(field)});
    }

    // "" when `name` is a known name of `kind` (or the kind is one nobody defines).
    std::string missing(const std::string& kind, const std::string& name) {
        Resources& r = world_.resources();
        std::string quoted = "\"" + name.substr(0, 80) + "\"";
        if (kind == "sound") return readable_sound(name);
        if (kind == "template") return r.has_template(name) ? "" : "no template named " + quoted;
        if (kind == "scene") return r.has_scene(name) ? "" : "no scene named " + quoted;
        if (kind == "text") {
            UiText* t = ui_text(world_);
            std::string lacking;
            for (const TextTable& table : t ? t->tables() : std::vector<TextTable>{})
                if (!table.texts.contains(name))
                    lacking +=
                        (lacking.empty() ? "" : ", ") + fs::path(table.file).filename().string();
            if (t && t->tables().empty()) return "no string tables in content/strings";
            return lacking.empty() ? "" : "no text " + quoted + " in " + lacking;
        }
        if (kind == "resource") {
            if (!Resources::safe_name(name)) return "no resource named " + quoted;
            if (!sound_file(r.path("sounds/" + name)).empty()) return readable_sound(name);
            for (const char* ext : {".png", ".txt", ".json"})
                if (fs::exists(r.path("resources/" + name + ext))) return "";
            if (fs::exists(r.path("resources/controllers/" + name + ".json"))) return "";
            return "no resource named " + quoted +
                   " (a sound in sounds/, a picture, text or JSON file in resources/)";
        }
        auto it = defined_.find(kind);
        if (it == defined_.end()) return "";
        return it->second.count(name) ? "" : "no " + kind + " named " + quoted;
    }

    // "" when content/sounds/NAME.ogg (or .wav) is there and reads as a sound.
    std::string readable_sound(const std::string& name) {
        auto it = sounds_.find(name);
        if (it != sounds_.end()) return it->second;
        std::string why;
        std::string p =
            Resources::safe_name(name) ? sound_file(world_.resources().path("sounds/" + name)) : "";
        if (p.empty())
            why = "no sound named \"" + name.substr(0, 80) + "\" (sounds/" + name.substr(0, 80) +
                  ".ogg or .wav)";
        else if (!readable_file(p))
            why = "the sound \"" + name + "\" is not readable";
        sounds_[name] = why;
        return why;
    }

    // Whether the file reads as a sound; when not, one error line for the file itself.
    bool readable_file(const std::string& path) {
        std::string error;
        // A WAV file's header says everything a check needs (format, rate, channels, length);
        // an Ogg file's audio can be damaged past its headers, so it is decoded (all the game's
        // sounds take some tens of milliseconds).
        const bool ogg = path.ends_with(".ogg");
        if (AudioClip::read(path, ogg ? ClipDetail::samples : ClipDetail::length_only, error))
            return true;
        world_.log().error(error);
        return false;
    }

    World& world_;
    const ContentNames& names_;
    std::vector<Use> uses_;
    // kind -> known names. A kind without an entry is not checked at all, while an entry with an
    // empty set rejects every name.
    std::map<std::string, std::set<std::string>> defined_;
    std::map<std::string, std::string> sounds_;  // name -> "" or why it cannot be played
    std::set<std::string> ops_;
};

}  // namespace

int check_content(const std::string& dir, const GameHooks& game) {
    if (!fs::is_directory(dir)) {
        std::fprintf(stderr, "recess: %s is not a folder\n", dir.c_str());
        return 1;
    }
    const std::vector<std::string> lines = content_problems(dir, game);
    for (const std::string& line : lines) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    return static_cast<int>(lines.size());
}

std::vector<std::string> content_problems(const std::string& dir, const GameHooks& game) {
    std::vector<std::string> lines;
    if (!fs::is_directory(dir)) return {dir + ": not a folder"};
    WorldOptions wo;
    wo.content_dir = fs::absolute(dir).lexically_normal().string();
    while (wo.content_dir.size() > 1 && wo.content_dir.back() == '/') wo.content_dir.pop_back();
    wo.log_to_stderr = false;
    World world(wo);
    std::set<std::string, std::less<>> printed;  // a template's fault repeats in every copy
    // A fault of a template's own file comes again from every scene that places the template
    // (templates are read first): the template's line says it once.
    std::set<std::string, std::less<>> template_faults;
    world.log().add_sink([&](LogLevel level, std::string_view line) {
        if (level != LogLevel::Error || !printed.insert(std::string(line)).second) return;
        if (size_t at = line.find(": object '"); at != std::string_view::npos) {
            const std::string_view file = line.substr(0, at), fault = line.substr(at);
            if (file.find("/resources/") != std::string_view::npos)
                template_faults.insert(std::string(fault));
            else if (template_faults.contains(fault))
                return;
        }
        lines.push_back(one_line(line));
    });
    AppOptions none;
    install_engine_services(world, none, false);
    if (game.install) game.install(world, none);
    ContentNames names;
    if (game.content_names) game.content_names(names);
    Checker checker(world, names);

    check_controllers(world);  // controllers and clip libraries: their lines count as problems
    std::vector<std::string> controllers;
    std::error_code ec;
    for (auto& entry :
         fs::directory_iterator(fs::path(wo.content_dir) / "resources/controllers", ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            controllers.push_back(entry.path().stem().string());
    std::sort(controllers.begin(), controllers.end());
    checker.controllers(controllers);
    checker.sound_files(wo.content_dir);

    TextAtlas fonts(64);  // only asked which characters its fonts hold
    std::vector<fs::path> files;
    for (auto& entry : fs::recursive_directory_iterator(wo.content_dir))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        std::string rel = fs::relative(p, wo.content_dir).generic_string();
        const nlohmann::json* doc = world.resources().json(rel);
        if (!doc) continue;  // the parse error is already a line
        if (rel.rfind("resources/controllers/", 0) == 0 || rel.rfind("resources/clips/", 0) == 0)
            continue;
        check_glyphs(*doc, p.string(), fonts, [&](const std::string& l) { world.log().error(l); });
        // A scene file is built as a scene whatever it holds: {} or [] is refused as the game
        // refuses it.
        const bool scene = rel.rfind("scenes/", 0) == 0;
        if (scene || (doc->is_object() && doc->contains("objects"))) {
            // Build the objects without running them, look at their names, throw them away.
            int errors = 0;
            std::string tname;
            if (rel.rfind("resources/", 0) == 0) tname = rel.substr(10, rel.size() - 15);
            auto roots = world.resources().build_top(*doc, p.string(), tname, errors);
            checker.objects(roots, p.string());
            for (Entity* r : roots) world.remove(*r);
            world.frame(0);
        } else {
            checker.asset(*doc, p.string());
        }
    }
    checker.resolve();
    checker.texts();
    // The game starts in its boot scene: without it nothing runs (an empty folder, too).
    if (!world.resources().has_scene(game.boot_scene))
        world.log().error(wo.content_dir + "/scenes/" + game.boot_scene +
                          ".json: the boot scene '" + game.boot_scene +
                          "' is missing; the game starts there");
    return lines;
}

}  // namespace recess
