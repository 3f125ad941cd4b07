/*
 * Makes a World's objects from JSON files and loads its assets, texts and pictures. load_scene()
 * and instantiate() get a document from json() and hand it to build_file(), which copies a
 * prototype made earlier on a second World, the shelf, or builds from the document through
 * build_top(); the roots are activated only afterwards. A build creates all objects of a file
 * first, then links parents, reads fields and applies overrides, and calls itself for each placed
 * template. chain_, built_objects_, top_file_ and templates_seen_ belong to the outermost build
 * and are shared by the nested ones.
 */
#include "engine/scene/resources.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/core/json_text.h"
#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"

namespace recess {

namespace {

// A file of objects may create at most this many objects, templates included: a template used
// a few times in each of a few nested templates would otherwise multiply without bound (five
// templates each using the next ten times make 10^4 copies per spawn). The largest shipped file
// makes about 500.
constexpr size_t kMaxObjectsPerBuild = 5000;
// Templates inside templates, deepest chain.
constexpr size_t kMaxTemplateChain = 16;

// The keys an object may have, each found once per object.
enum ObjectKey {
    kId,
    kName,
    kTag,
    kLayer,
    kActive,
    kPosition,
    kRotation,
    kScale,
    kComponents,
    kChildren,
    kParent,
    kTemplate,
    kOverrides,
    kKeepAlive,
    kObjectKeyCount
};
// In the order of ObjectKey: ObjectKeys uses a name's place here as the enum value, so "tag" at
// index 2 must be kTag. A new key goes at the same place in both lists.
constexpr std::string_view kObjectKeyNames[kObjectKeyCount] = {
    "id",    "name",       "tag",      "layer",  "active",   "position",  "rotation",
    "scale", "components", "children", "parent", "template", "overrides", "keep_alive"};

// A component whose fields wait for fill_fields(). `fields` points into the document, which has to
// outlive the build; the object's name and id are copied so that a later error can still say where
// it was.
struct PendingFields {
    Behaviour* component;
    const nlohmann::json* fields;
    std::string object;
    std::string object_id;
};

// Overrides that wait for apply_overrides(). `root` is the first root of the placed template,
// where the paths in the keys start.
struct PendingOverride {
    Entity* root;
    const nlohmann::json* overrides;
    std::string object;
};

}  // namespace

// An object's known keys, found in one pass over it; `unknown` when it has any other.
struct Resources::ObjectKeys {
    // Pointers into the object itself, null for an absent key. A key that is present with the
    // value null gives a pointer that is not null, so readers have to check the type as well.
    const nlohmann::json* at[kObjectKeyCount] = {};
    bool unknown = false;
    explicit ObjectKeys(const nlohmann::json& o) {
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string& key = it.key();
            int found = -1;
            for (int k = 0; k < kObjectKeyCount && found < 0; ++k)
                if (key == kObjectKeyNames[k]) found = k;
            if (found < 0)
                unknown = true;
            else
                at[found] = &it.value();
        }
    }
    const nlohmann::json* operator[](ObjectKey k) const { return at[k]; }
};

Resources::Resources(World& world, std::string content_dir, std::string cache_folder)
    : world_(world), dir_(std::move(content_dir)), disk_cache_(std::move(cache_folder)) {}

Resources::~Resources() = default;

// Accepts a relative name whose parts are divided by '/', so that a path made from it stays below
// the folder it is joined to. "caves/bat" passes; "", "/bat", "../bat", "caves//bat" and anything
// with a backslash do not.
bool Resources::safe_name(const std::string& name) {
    if (name.empty() || name.size() > 200 || name.front() == '/' || name.front() == '\\')
        return false;
    std::stringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos)
            return false;
    // A zero byte would end the path early in the C calls that open files, so the file opened
    // would not be the one that was named.
    return name.find('\0') == std::string::npos;
}

namespace {

// Parsing a content file costs far more than reading it, and every World of a process (the
// balance report's runs, tests, benchmarks) reads the same ones: a parsed file is kept for the
// process under its path and given out again while the file holds the same text.
class ParsedFiles {
  public:
    // The whole text is compared, so a file edited since then misses and the keep() that follows
    // replaces its entry. Holders of the old document keep it alive through their own shared_ptr.
    std::shared_ptr<const nlohmann::json> find(const std::string& path, const std::string& text) {
        std::lock_guard lock(mutex_);
        auto it = docs_.find(path);
        if (it == docs_.end() || it->second.text != text) return nullptr;
        return it->second.doc;
    }
    void keep(const std::string& path, std::string text,
              std::shared_ptr<const nlohmann::json> doc) {
        std::lock_guard lock(mutex_);
        docs_[path] = {std::move(text), std::move(doc)};
    }

  private:
    struct Entry {
        std::string text;
        std::shared_ptr<const nlohmann::json> doc;
    };
    std::mutex mutex_;
    std::map<std::string, Entry> docs_;
};

ParsedFiles& parsed_files() {
    // Kept to the end of the process and never taken apart: freeing its hundred thousand small
    // nodes at exit took a tenth of a headless start, for memory the exit gives back anyway.
    static ParsedFiles& files = *new ParsedFiles;
    return files;
}

}  // namespace

// Looks in ever more costly places: this World's cache, the shelf's, the process's parsed files,
// the disk cache and at last the parser. From the third on, the file's text is read first, as both
// caches check against it. The pointer is owned by the caches, so it must not be used after
// forget_files().
const nlohmann::json* Resources::json(const std::string& rel) {
    auto it = json_cache_.find(rel);
    // A null here is a file that would not parse, answered without a second line in the log. A
    // null in the shelf's cache is not taken over below, so this World tries the file itself and
    // logs the error in its own log.
    if (it != json_cache_.end()) return it->second.get();
    // A file the prototypes' World has read is this World's as well (one read per World).
    if (shelf_)
        if (auto on_shelf = shelf_->resources().json_cache_.find(rel);
            on_shelf != shelf_->resources().json_cache_.end() && on_shelf->second)
            return (json_cache_[rel] = on_shelf->second).get();
    const std::string file = path(rel);
    std::string text;
    // Not remembered, unlike a failed parse: a file that appears later is found by the next call.
    if (!read_whole_file(file, text)) return nullptr;
    std::shared_ptr<const nlohmann::json> doc = parsed_files().find(file, text);
    if (!doc) {
        std::optional<nlohmann::json> parsed = disk_cache_.find(file, text);
        if (!parsed) {
            std::string error;
            parsed = parse_json_text(text, error);
            if (!parsed) {
                world_.log().error(file + ":" + error);
                json_cache_[rel] = nullptr;
                return nullptr;
            }
            disk_cache_.keep(file, text, *parsed);
        }
        doc = std::make_shared<const nlohmann::json>(std::move(*parsed));
        // The text is moved only here, as the parser and disk_cache_.keep() above still needed it.
        parsed_files().keep(file, std::move(text), doc);
    }
    json_cache_[rel] = doc;
    return doc.get();
}

// Makes the next use of each file read it again. Prototypes hold ids of objects on the shelf, so
// the two go together. With refused_ cleared, a template that includes itself is reported once
// more. Pictures stay as they are.
void Resources::forget_files() {
    prototypes_.clear();
    shelf_.reset();
    json_cache_.clear();
    assets_.clear();
    texts_.clear();
    refused_.clear();
}

bool Resources::has_scene(const std::string& name) const {
    return safe_name(name) && std::filesystem::exists(dir_ + "/scenes/" + name + ".json");
}

bool Resources::has_template(const std::string& name) const {
    return safe_name(name) && std::filesystem::exists(dir_ + "/resources/" + name + ".json");
}

// Within a build, the disk is asked about each name once and the answer holds until the next
// outermost build, however many copies place that template. Outside a build nothing is remembered.
bool Resources::template_file(const std::string& name) {
    if (chain_.empty()) return has_template(name);
    auto [at, fresh] = templates_seen_.try_emplace(name, false);
    if (fresh) at->second = has_template(name);
    return at->second;
}

// One file's objects while they are made: what later steps still have to do once every object
// of the file exists (links by id, fields, template overrides).
struct Resources::Build {
    LoadContext ctx;
    // The file's own ids. Each template is built with its own Build, so the same id in two files,
    // or in two copies of one template, does not clash.
    std::unordered_map<long long, EntityId> ids;
    std::vector<PendingFields> fields;
    std::vector<PendingOverride> overrides;
    std::vector<std::pair<EntityId, long long>> parent_links;
    // Objects made without a parent in the nesting. A "parent" key may still give them one, so
    // build() filters this list at its end.
    std::vector<EntityId> created_roots;
};

// Makes the objects of one document and returns those left without a parent, in file order. Errors
// are added to `errors` and do not stop the build: what could be made is returned all the same.
// Only a document without an "objects" list, or too deep a chain, gives an empty list at once.
std::vector<Entity*> Resources::build(const nlohmann::json& doc, const std::string& file,
                                      int& errors) {
    std::vector<Entity*> roots;
    Build b;
    LoadContext& ctx = b.ctx;
    ctx.world = &world_;
    ctx.log = &world_.log();
    ctx.file = file;
    ctx.template_exists = [this](const std::string& n) { return template_file(n); };
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        ctx.error("", "expected an object with a list \"objects\"");
        errors += ctx.errors;
        return roots;
    }
    // The outermost file takes one place in chain_ as well. A scene with 15 templates inside each
    // other reaches 16 and passes; the sixteenth makes 17 and is refused.
    if (chain_.size() > kMaxTemplateChain) {
        ctx.error("", "templates nest more than " + std::to_string(kMaxTemplateChain) + " deep");
        errors += ctx.errors;
        return roots;
    }
    ctx.ids = &b.ids;

    // The order of these passes matters. Links and fields may name an object that comes later in
    // the file, and the paths of overrides need the finished hierarchy. Overrides go last so that
    // they win over the fields read before them.
    for (const auto& o : doc["objects"]) make_object(b, o, nullptr);
    link_parents(b);
    fill_fields(b);
    apply_overrides(b);

    for (EntityId id : b.created_roots)
        if (Entity* e = world_.get(id); e && !e->parent()) roots.push_back(e);
    errors += ctx.errors;
    return roots;
}

// Makes one object, then its children by recursion. `parent` is null for entries of the top list.
// An object that cannot be made is left out together with its components and children; a wrong
// value in a single key only costs that key.
void Resources::make_object(Build& b, const nlohmann::json& o, Entity* parent) {
    LoadContext& ctx = b.ctx;
    if (!o.is_object()) {
        ctx.object.clear();
        ctx.component.clear();
        ctx.error("", "each entry of \"objects\" must be an object, got " + json_kind(o));
        return;
    }
    const ObjectKeys keys(o);
    std::string name;
    if (const nlohmann::json* n = keys[kName]) {
        if (n->is_string())
            name = n->get<std::string>();
        else
            ctx.error("name", "expected a string, got " + json_kind(*n));
    }
    ctx.object = name;
    ctx.object_id = keys[kId] ? json_excerpt(*keys[kId]) : "";
    ctx.component.clear();
    if (keys.unknown)
        for (auto it = o.begin(); it != o.end(); ++it)
            if (std::find(std::begin(kObjectKeyNames), std::end(kObjectKeyNames), it.key()) ==
                std::end(kObjectKeyNames))
                ctx.error(it.key(), "unknown key on an object");

    Entity* e =
        keys[kTemplate] ? place_template(b, keys, name, parent) : create_object(b, name, parent);
    if (!e) return;
    // Without a "name" of its own, a placed template goes by the name of its root, and later
    // errors should show that one.
    ctx.object = e->name();
    read_object_keys(b, keys, *e);
    if (keys[kComponents]) add_components(b, *keys[kComponents], *e);
    // Read for top entries only: a child already has its parent from the "children" list it stands
    // in.
    if (const nlohmann::json* p = keys[kParent]; p && !parent) {
        if (p->is_number_integer())
            b.parent_links.push_back({e->id(), p->get<long long>()});
        else if (!p->is_null())
            ctx.error("parent", "expected an object id");
    }
    if (!parent) b.created_roots.push_back(e->id());
    if (keys[kChildren]) {
        const auto& kids = *keys[kChildren];
        if (!kids.is_array()) ctx.error("children", "expected a list of objects");
        // The parent is looked up by id before each child, so the loop does not rely on `e` while
        // further objects are created.
        EntityId self = e->id();
        for (size_t i = 0; kids.is_array() && i < kids.size(); ++i)
            make_object(b, kids[i], world_.get(self));
    }
}

// Builds the named template in place and returns the root that stands for it, or null when nothing
// came of it. The nested build runs to its end, with the template's own fields and overrides,
// before the placing object's keys are read, so those go on top.
Entity* Resources::place_template(Build& b, const ObjectKeys& keys, const std::string& name,
                                  Entity* parent) {
    LoadContext& ctx = b.ctx;
    const nlohmann::json& t = *keys[kTemplate];
    if (!t.is_string() || !safe_name(t.get<std::string>())) {
        ctx.error("template", "expected a template name");
        return nullptr;
    }
    std::string tname = t.get<std::string>();
    const nlohmann::json* tdoc =
        template_file(tname) ? json("resources/" + tname + ".json") : nullptr;
    if (!tdoc) {
        ctx.error("template", "no template named \"" + tname + "\"");
        return nullptr;
    }
    if (std::find(chain_.begin(), chain_.end(), tname) != chain_.end()) {
        // Once per place: the same refusal in every copy would flood the log.
        std::string chain;
        // The first entry of a scene's chain is the empty string, shown as "(file)". A scene that
        // places bat, which places itself, reads "(file) > bat > bat".
        for (auto& c : chain_) chain += (c.empty() ? std::string("(file)") : c) + " > ";
        // The key is the file and the name it places. A repeat is not logged but still counted,
        // and any error keeps prototype() from using the build.
        if (refused_.insert(ctx.file + "\n" + tname).second)
            ctx.error("template", "\"" + tname + "\" is already being built (" + chain + tname +
                                      "); not included again");
        else
            ++ctx.errors;
        return nullptr;
    }
    int terr = 0;
    chain_.push_back(tname);
    auto troots = build(*tdoc, path("resources/" + tname + ".json"), terr);
    chain_.pop_back();
    ctx.errors += terr;
    if (troots.empty()) return nullptr;
    Entity* e = troots.front();
    // One object has to stand for the template, so its further roots become children of the first.
    // instantiate() does the same with a file's roots.
    for (size_t i = 1; i < troots.size(); ++i) troots[i]->set_parent(e, false);
    if (parent) e->set_parent(parent, false);
    if (!name.empty()) e->set_name(name);
    if (keys[kOverrides]) b.overrides.push_back({e, keys[kOverrides], e->name()});
    return e;
}

// Returns null once the limit is reached. The count runs over the outermost build with all its
// templates, and refused objects are counted too, so only number 5001 meets the test below and
// logs the line; those after it fail silently.
Entity* Resources::create_object(Build& b, const std::string& name, Entity* parent) {
    if (++built_objects_ <= kMaxObjectsPerBuild) {
        Entity& e = world_.create(name, parent);
        // steps_ is set only while prototype() records a build on the shelf; false marks an
        // object, true a component.
        if (steps_) steps_->push_back({e.id(), false});
        return &e;
    }
    if (built_objects_ == kMaxObjectsPerBuild + 1) {
        // Said of the file that was asked for, through the templates that led here.
        std::string through;
        // Starts at 1 because the first entry is the file that was asked for, which the message
        // names already. A chain of "", "wave", "bat" gives "wave > bat".
        for (size_t i = 1; i < chain_.size(); ++i) through += (i > 1 ? " > " : "") + chain_[i];
        // A copy, so that the error can name the top file without disturbing the context of the
        // file being built. The copy's error count is lost with it, hence the increment on the
        // real one below.
        LoadContext top = b.ctx;
        top.file = top_file_;
        top.object.clear();
        top.object_id.clear();
        top.component.clear();
        top.error("", "more than " + std::to_string(kMaxObjectsPerBuild) + " objects" +
                          (through.empty() ? "" : " through templates " + through) +
                          "; the rest are not made");
        ++b.ctx.errors;
    }
    return nullptr;
}

// Applies the keys that are present; an absent one leaves the object as it was, which for a placed
// template means as the template made it.
void Resources::read_object_keys(Build& b, const ObjectKeys& keys, Entity& e) {
    LoadContext& ctx = b.ctx;
    if (const nlohmann::json* i = keys[kId]) {
        if (!i->is_number_integer()) {
            ctx.error("id", "expected a whole number");
        } else {
            long long id = i->get<long long>();
            // The first object keeps the id. Links and fields that use it then go to that one.
            if (b.ids.count(id))
                ctx.error("id", "the id " + std::to_string(id) + " is used twice");
            else
                b.ids[id] = e.id();
        }
    }
    if (const nlohmann::json* t = keys[kTag]) {
        if (t->is_string())
            e.set_tag(t->get<std::string>());
        else
            ctx.error("tag", "expected a string");
    }
    if (const nlohmann::json* l = keys[kLayer]) {
        // A layer may be a name from the project or a whole number from 0 to 31. -1 stands for
        // "none found" and falls into the error below, as 32 would.
        int idx = -1;
        if (l->is_string())
            idx = world_.project().layers.index_of(l->get_ref<const std::string&>());
        else if (!l->is_number_integer() || !json_to_int(*l, idx))
            idx = -1;
        if (idx < 0 || idx > 31)
            ctx.error("layer", "unknown layer " + json_excerpt(*l));
        else
            e.set_layer(idx);
    }
    if (const nlohmann::json* a = keys[kActive]) {
        if (a->is_boolean())
            e.active_self_ = a->get<bool>();
        else
            ctx.error("active", "expected true or false");
    }
    if (const nlohmann::json* k = keys[kKeepAlive]; k && k->is_boolean() && k->get<bool>())
        e.keep_alive_ = true;
    if (keys[kPosition]) {
        // Reading starts from the present value, so a component that the codec does not set keeps
        // what the object or its template had.
        Vec3 p = e.local_position();
        Codec<Vec3>::read(p, *keys[kPosition], ctx, "position");
        e.set_local_position(p);
    }
    if (keys[kRotation]) {
        Quat q = e.local_rotation();
        Codec<Quat>::read(q, *keys[kRotation], ctx, "rotation");
        e.set_local_rotation(q);
    }
    if (keys[kScale]) {
        Vec3 s = e.local_scale();
        Codec<Vec3>::read(s, *keys[kScale], ctx, "scale");
        e.set_local_scale(s);
    }
}

// Adds the listed components in order. A faulty entry is reported under its index, as in
// "components[2]", and skipped; the others are still added. Fields are only noted here, since they
// may refer to objects not made yet.
void Resources::add_components(Build& b, const nlohmann::json& comps, Entity& e) {
    LoadContext& ctx = b.ctx;
    if (!comps.is_array()) ctx.error("components", "expected a list");
    for (size_t i = 0; comps.is_array() && i < comps.size(); ++i) {
        const auto& c = comps[i];
        ctx.component.clear();
        // The three keys a component may have, each found once.
        const nlohmann::json *type_key = nullptr, *fields = nullptr, *enabled = nullptr;
        bool unknown = false;
        if (c.is_object())
            for (auto it = c.begin(); it != c.end(); ++it) {
                const std::string& k = it.key();
                if (k == "type")
                    type_key = &it.value();
                else if (k == "fields")
                    fields = &it.value();
                else if (k == "enabled")
                    enabled = &it.value();
                else
                    unknown = true;
            }
        if (!type_key || !type_key->is_string()) {
            ctx.error("components[" + std::to_string(i) + "]",
                      "expected {\"type\": \"Name\", \"fields\": {...}}");
            continue;
        }
        const std::string& type = type_key->get_ref<const std::string&>();
        const TypeInfo* info = TypeRegistry::global().find(type);
        // A type can be registered without a way to create it; as a component it is as unknown as
        // a missing one.
        if (!info || !info->create) {
            ctx.error("components[" + std::to_string(i) + "]", "unknown component '" + type + "'");
            continue;
        }
        if (unknown)
            for (auto it = c.begin(); it != c.end(); ++it)
                if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled") {
                    ctx.component = type;
                    ctx.error(it.key(), "unknown key on a component (fields go in \"fields\")");
                }
        // `enabled` is set before add(), so the entity receives the component in its final state.
        // The step is recorded right after, which is what lets a prototype repeat additions in the
        // same order.
        auto comp = info->create();
        if (enabled && enabled->is_boolean()) comp->enabled_ = enabled->get<bool>();
        Behaviour& added = e.add(std::move(comp));
        if (steps_) steps_->push_back({e.id(), true});
        if (fields) b.fields.push_back({&added, fields, e.name(), ctx.object_id});
    }
}

// "parent": an id of another object of the same file, known once the whole file is made.
void Resources::link_parents(Build& b) {
    LoadContext& ctx = b.ctx;
    ctx.object_id.clear();
    for (auto [child, pid] : b.parent_links) {
        Entity* c = world_.get(child);
        auto it = b.ids.find(pid);
        ctx.object = c ? c->name() : "";
        ctx.component.clear();
        // The object then stays without a parent, and build() returns it among the roots.
        if (it == b.ids.end()) {
            ctx.error("parent",
                      "refers to object id " + std::to_string(pid) + ", which is not in the file");
            continue;
        }
        if (c) c->set_parent(world_.get(it->second), false);
    }
}

// Fields are read once every object exists, so a field may name any object of the file by id.
void Resources::fill_fields(Build& b) {
    LoadContext& ctx = b.ctx;
    for (auto& p : b.fields) {
        // The context was left at whatever came last, so it is put back to the component's object
        // before reading; otherwise errors would name the wrong one.
        ctx.object = p.object;
        ctx.object_id = p.object_id;
        ctx.component = p.component->type_name();
        read_fields(p.component->type(), p.component, *p.fields, ctx);
    }
}

// A placed template's "overrides": {"Component": {fields}, "Child/Path:Component": {...}}.
void Resources::apply_overrides(Build& b) {
    LoadContext& ctx = b.ctx;
    ctx.object_id.clear();
    for (auto& ov : b.overrides) {
        ctx.object = ov.object;
        ctx.component.clear();
        if (!ov.overrides->is_object()) {
            ctx.error("overrides",
                      "expected {\"Component\": {fields}, \"Child/Path:Component\": {...}}");
            continue;
        }
        for (auto it = ov.overrides->begin(); it != ov.overrides->end(); ++it) {
            std::string key = it.key();
            Entity* target = ov.root;
            std::string type = key;
            // Split at the last colon, so a path may contain colons itself. "Wing/Left:Sprite"
            // looks for Sprite on the child Wing/Left; plain "Sprite" means the template's root.
            if (auto colon = key.rfind(':'); colon != std::string::npos) {
                target = ov.root->find_child(key.substr(0, colon));
                type = key.substr(colon + 1);
            }
            Behaviour* comp = target ? target->get(type) : nullptr;
            if (!comp) {
                ctx.error("overrides", "'" + key + "' matches no component of the template");
                continue;
            }
            ctx.component = type;
            read_fields(comp->type(), comp, it.value(), ctx);
            ctx.component.clear();
        }
    }
}

// The entry to every build that is not a placed template. The name goes on the chain first, so a
// template that places itself is refused at the first attempt. Scenes pass an empty name, which
// safe_name() refuses and no placed template can therefore match.
std::vector<Entity*> Resources::build_top(const nlohmann::json& doc, const std::string& file,
                                          const std::string& template_name, int& errors) {
    // A nested call (a template's awake instantiating another) keeps the chain it is part of.
    if (chain_.empty()) {
        built_objects_ = 0;
        top_file_ = file;
        templates_seen_.clear();
    }
    chain_.push_back(template_name);
    auto roots = build(doc, file, errors);
    chain_.pop_back();
    return roots;
}

// ---------------------------------------------------------------- prototypes

struct Resources::Prototype {
    std::vector<EntityId> objects;  // on the shelf, in the order they were created
    // The build's order of creations and additions: i >= 0 creates object i; -1 - i adds the
    // next of object i's components.
    std::vector<int32_t> steps;
    std::vector<uint32_t> components;   // each object's count
    std::vector<uint32_t> first_moves;  // objects in the order their transform first changed
    std::vector<uint32_t> roots;        // what the build gave back
};

// The shelf is a second World on the same content, made when first needed, where prototypes are
// built and never activated. Its own prototypes are switched off, so it builds from the document
// and does not make a shelf in turn. It logs apart from this World.
Resources& Resources::shelf_resources() {
    if (!shelf_) {
        WorldOptions o;
        o.content_dir = dir_;
        o.store_path = ":memory:";
        o.content_cache = disk_cache_.folder();
        o.seed = world_.seed();
        o.log_to_stderr = false;
        shelf_ = std::make_unique<World>(std::move(o));
        shelf_->resources().set_prototypes(false);
    }
    return shelf_->resources();
}

// A prototype is only kept for a build without errors, so copying one leaves `errors` alone. Where
// there is none, the build runs in this World, and its errors land in this World's log.
std::vector<Entity*> Resources::build_file(const nlohmann::json& doc, const std::string& rel,
                                           const std::string& template_name, int& errors) {
    // A build inside another (a template's awake spawning while its file is being built)
    // depends on the chain it is part of: made from the text, as it always was.
    if (prototypes_on_ && chain_.empty())
        if (const Prototype* p = prototype(doc, rel, template_name)) return copy_prototype(*p);
    return build_top(doc, path(rel), template_name, errors);
}

const Resources::Prototype* Resources::prototype(const nlohmann::json& doc, const std::string& rel,
                                                 const std::string& template_name) {
    // The entry may be null, meaning that this file gives no prototype; it is not tried again
    // before forget_files().
    if (auto it = prototypes_.find(rel); it != prototypes_.end()) return it->second.get();
    // The empty slot comes first and is filled only at the end, so each early return below leaves
    // null behind as the answer for later calls.
    std::unique_ptr<Prototype>& slot = prototypes_[rel];
    Resources& shelf = shelf_resources();
    std::vector<std::pair<EntityId, bool>> steps;
    shelf.steps_ = &steps;
    shelf_->take_moved();  // from here on the shelf lists what moves
    int errors = 0;
    std::vector<Entity*> roots = shelf.build_top(doc, path(rel), template_name, errors);
    shelf.steps_ = nullptr;
    const std::vector<EntityId> moved = shelf_->take_moved();
    if (errors) return nullptr;

    auto p = std::make_unique<Prototype>();
    std::unordered_map<EntityId, uint32_t> index;
    std::vector<uint32_t> added;
    for (auto [id, is_component] : steps) {
        if (!is_component) {
            index[id] = uint32_t(p->objects.size());
            p->steps.push_back(int32_t(p->objects.size()));
            p->objects.push_back(id);
            added.push_back(0);
            continue;
        }
        auto at = index.find(id);
        if (at == index.end()) return nullptr;
        // Offset by one because object 0 has no negative of its own. An object with two components
        // and then a child with one gives 0, -1, -1, 1, -2.
        p->steps.push_back(-1 - int32_t(at->second));
        ++added[at->second];
    }
    // Everything the copy sets must be the build's own: every object's parent and children
    // among its objects, and each object's components all added by the build. The shelf never
    // removes an object, so a build's objects are in consecutive fresh slots.
    for (size_t i = 0; i < p->objects.size(); ++i) {
        // copy_prototype() describes the ids by a first slot, one generation and a dense list. If
        // the first object is in slot 40, object 3 has to be in slot 43 with the same generation.
        if (p->objects[i].index != p->objects[0].index + i ||
            p->objects[i].generation != p->objects[0].generation)
            return nullptr;
        const Entity* e = shelf_->get(p->objects[i]);
        if (!e || e->components_.size() != added[i]) return nullptr;
        if (e->parent_.valid() && !index.count(e->parent_)) return nullptr;
        for (EntityId c : e->children_)
            if (!index.count(c)) return nullptr;
    }
    p->components = std::move(added);
    for (EntityId id : moved)
        if (auto at = index.find(id); at != index.end()) p->first_moves.push_back(at->second);
    for (Entity* r : roots) p->roots.push_back(index.at(r->id()));
    slot = std::move(p);
    return slot.get();
}

// Repeats a recorded build in this World without reading JSON. Objects and components come first,
// then the hierarchy, the transform changes and at last the fields. The later passes translate
// shelf ids through `remap`, so they need every new id to be known.
std::vector<Entity*> Resources::copy_prototype(const Prototype& p) {
    const size_t n = p.objects.size();
    std::vector<Entity*> from(n), made(n);
    std::vector<uint32_t> next(n, 0);
    for (size_t i = 0; i < n; ++i) from[i] = shelf_->get(p.objects[i]);
    Remap remap{&world_, {}};
    if (n) {
        remap.first = p.objects[0].index;
        remap.generation = p.objects[0].generation;
        remap.dense.resize(n);
    }
    // Objects and components in the build's own order: the World's lists of them, and so
    // every later pass over them, come out as a build from the text makes them.
    for (int32_t step : p.steps) {
        if (step >= 0) {
            const Entity& s = *from[size_t(step)];
            Entity& d = world_.create(s.name_, nullptr);
            if (!s.tag_.empty()) d.set_tag(s.tag_);
            d.layer_ = s.layer_;
            d.active_self_ = s.active_self_;
            d.keep_alive_ = s.keep_alive_;
            // The transform is written straight to the members, without counting as a change; the
            // changes are made up for further down, in the order of the build.
            d.local_position_ = s.local_position_;
            d.local_rotation_ = s.local_rotation_;
            d.local_scale_ = s.local_scale_;
            d.components_.reserve(p.components[size_t(step)]);
            remap.dense[size_t(step)] = d.id();
            made[size_t(step)] = &d;
        } else {
            const size_t i = size_t(-1 - step);
            // next[i] counts the components of object i copied so far, so the second addition for
            // an object takes its second component. Field values follow in the last pass, as they
            // may refer to objects not made yet.
            const Behaviour& c = *from[i]->components_[next[i]++];
            std::unique_ptr<Behaviour> copy = c.type().create();
            copy->enabled_ = c.enabled_;
            made[i]->add(std::move(copy));
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const Entity& s = *from[i];
        Entity& d = *made[i];
        // Set directly on both sides, parent and children, so that the children keep the order
        // they have on the shelf.
        if (s.parent_.valid()) d.parent_ = remap.map(s.parent_);
        d.children_.reserve(s.children_.size());
        for (EntityId c : s.children_) d.children_.push_back(remap.map(c));
    }
    // Each transform change the build made, with the first of each object's in its order.
    for (uint32_t i : p.first_moves) made[i]->moved();
    // Brings each copy up to the count of changes its source had: if the source stands at 3 and
    // the copy at 1, moved() is called twice more.
    for (size_t i = 0; i < n; ++i)
        while (made[i]->transform_version_ < from[i]->transform_version_) made[i]->moved();
    for (size_t i = 0; i < n; ++i) {
        const auto& src = from[i]->components_;
        const auto& dst = made[i]->components_;
        for (size_t k = 0; k < src.size(); ++k)
            copy_fields(src[k]->type(), dst[k].get(), src[k].get(), remap);
    }
    std::vector<Entity*> roots;
    roots.reserve(p.roots.size());
    for (uint32_t r : p.roots) roots.push_back(made[r]);
    return roots;
}

// Builds prototypes for all scenes and templates ahead of their first use. Files are sorted, so
// the order of work does not depend on how the system lists a folder.
void Resources::make_prototypes() {
    if (!prototypes_on_) return;
    namespace fs = std::filesystem;
    for (const char* folder : {"scenes", "resources"}) {
        std::error_code ec;
        const fs::path top = fs::path(dir_) / folder;
        std::vector<std::string> files;
        for (fs::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() == ".json")
                files.push_back(it->path().lexically_relative(top).generic_string());
        std::sort(files.begin(), files.end());
        for (const std::string& f : files) {
            // Cuts off ".json", five characters: "caves/bat.json" becomes "caves/bat".
            std::string name = f.substr(0, f.size() - 5);
            if (!safe_name(name)) continue;
            std::string rel = std::string(folder) + "/" + f;
            // Read on the shelf: a file nothing uses says nothing in this World's log.
            const nlohmann::json* doc = shelf_resources().json(rel);
            if (!doc || !doc->is_object() || !doc->contains("objects")) continue;
            // `rel` has to be spelled as load_scene() and instantiate() spell it, since it is the
            // key under which they look for the prototype; the name passed has to match theirs
            // too.
            prototype(*doc, rel, folder == std::string("scenes") ? "" : name);
        }
    }
}

// Errors inside the file do not fail the load: what could be built is activated. False means that
// the file could not be read or parsed, or has no "objects" list.
bool Resources::load_scene(const std::string& name) {
    std::string rel = "scenes/" + name + ".json";
    const nlohmann::json* doc = safe_name(name) ? json(rel) : nullptr;
    if (!doc) {
        world_.log().error("scene '" + name + "' could not be read");
        return false;
    }
    int errors = 0;
    auto roots = build_file(*doc, rel, "", errors);
    // A file that is no list of objects ({} or []) is no scene: its line is said, and the load
    // fails as a missing scene does.
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array())
        return false;
    // Ids rather than pointers, because activating one root may remove another; one that is gone
    // by its turn is skipped.
    std::vector<EntityId> ids;
    for (Entity* r : roots) ids.push_back(r->id());
    for (EntityId id : ids)
        if (Entity* r = world_.get(id)) world_.activate_new(*r);
    return true;
}

Entity* Resources::instantiate(const std::string& name, Vec3 position, const Quat* rotation) {
    std::string rel = "resources/" + name + ".json";
    const nlohmann::json* doc = has_template(name) ? json(rel) : nullptr;
    if (!doc || !doc->contains("objects")) {
        world_.log().error("no template named '" + name + "' in " + dir_ + "/resources");
        return nullptr;
    }
    int errors = 0;
    auto roots = build_file(*doc, rel, name, errors);
    if (roots.empty()) return nullptr;
    Entity* root = roots.front();
    // Joined before the position is set, so that the whole template moves with its first root.
    // Position and rotation are in place before activation; a null `rotation` keeps the file's.
    for (size_t i = 1; i < roots.size(); ++i) roots[i]->set_parent(root, false);
    root->set_local_position(position);
    if (rotation) root->set_local_rotation(*rotation);
    EntityId id = root->id();
    world_.activate_new(*root);
    // Looked up again, as the object may be gone after its activation; the caller then gets null.
    return world_.get(id);
}

// Callers that ask for the same name share one object. A failure is remembered as null as well, so
// its error is logged once and the file is not tried again before forget_files(). Errors in single
// fields still give an asset.
std::shared_ptr<void> Resources::load_asset(const std::string& name, const TypeInfo& type,
                                            std::function<std::shared_ptr<void>()> make) {
    auto it = assets_.find(name);
    if (it != assets_.end()) return it->second;
    std::shared_ptr<void> out;
    std::string rel = "resources/" + name + ".json";
    const nlohmann::json* doc = safe_name(name) ? json(rel) : nullptr;
    if (doc) {
        LoadContext ctx;
        ctx.world = &world_;
        ctx.log = &world_.log();
        ctx.file = path(rel);
        ctx.object = name;
        const nlohmann::json* kind =
            doc->is_object() && doc->contains("asset") ? &(*doc)["asset"] : nullptr;
        if (!kind || !kind->is_string() || kind->get<std::string>() != type.name) {
            ctx.error("asset", "expected {\"asset\": \"" + type.name + "\", \"fields\": {...}}");
        } else {
            out = make();
            ctx.component = type.name;
            if (doc->contains("fields")) read_fields(type, out.get(), (*doc)["fields"], ctx);
        }
    }
    assets_[name] = out;
    return out;
}

// Only texts that were found are remembered, so a file added later is picked up by the next call.
std::optional<std::string> Resources::text(const std::string& name) {
    auto it = texts_.find(name);
    if (it != texts_.end()) return it->second;
    if (!safe_name(name)) return std::nullopt;
    std::string t;
    if (!read_whole_file(path("resources/" + name + ".txt"), t)) return std::nullopt;
    texts_[name] = t;
    return t;
}

// A name is either a finished picture or a maker, so each overload clears the other's entry.
// Replacing a picture frees the old one, and pointers that picture() gave for it end there.
void Resources::put_picture(const std::string& name, Picture picture) {
    picture_makers_.erase(name);
    pictures_[name] = std::make_unique<Picture>(std::move(picture));
}

void Resources::put_picture(const std::string& name, std::function<Picture()> make) {
    pictures_.erase(name);
    picture_makers_[name] = std::move(make);
}

// A picture put in by hand goes before a file of the same name. A maker runs at the first request
// and is then dropped, its result kept like any other. The pointer belongs to pictures_.
const Picture* Resources::picture(const std::string& name) {
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second.get();
    if (auto m = picture_makers_.find(name); m != picture_makers_.end()) {
        auto made = std::make_unique<Picture>(m->second());
        picture_makers_.erase(m);
        auto* raw = made.get();
        pictures_[name] = std::move(made);
        return raw;
    }
    std::unique_ptr<Picture> pic;
    if (safe_name(name)) {
        std::string p = path("resources/" + name + ".png");
        int w = 0, h = 0, n = 0;
        // The 4 asks for four channels whatever the file has, so the size below does not depend on
        // `n`: 16 by 8 pixels give 512 bytes.
        if (unsigned char* data = stbi_load(p.c_str(), &w, &h, &n, 4)) {
            pic = std::make_unique<Picture>();
            pic->width = w;
            pic->height = h;
            pic->rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
            stbi_image_free(data);
        } else if (std::filesystem::exists(p)) {
            world_.log().error(p + ": not a readable picture: " + stbi_failure_reason());
        }
    }
    auto* raw = pic.get();
    // Null is stored too, so a missing or unreadable picture costs one look at the disk and at
    // most one line in the log.
    pictures_[name] = std::move(pic);
    return raw;
}

}  // namespace recess
