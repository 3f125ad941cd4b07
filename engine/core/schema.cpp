/*
 * Moves typed objects to and from JSON by way of their field tables. A TypeInfo links to its base
 * type, and lookups, reading, writing and copying walk that chain, calling the functions stored
 * with each field. The codecs at the end convert single values and report bad input through
 * LoadContext::error(), which counts it and lets loading go on. Entity ids are translated on the
 * way: from file ids through the context when reading, and from originals to copies through Remap
 * when copying.
 */
#include "engine/core/schema.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/schema_codecs.h"

namespace recess {

std::string readable_type_name(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence std::free as the deleter. If it fails, the
    // mangled name is used as it is.
    std::unique_ptr<char, decltype(&std::free)> plain(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && plain ? plain.get() : mangled;
    // Our own types read without the namespace; nested ones keep their enclosing class.
    for (std::string_view ns : {"recess::"})
        for (size_t at; (at = name.find(ns)) != std::string::npos;) name.erase(at, ns.size());
    return name;
}

namespace {

// A name from a damaged file may be any length; an error line stays readable.
std::string cut(std::string_view s, size_t max = 80) {
    return s.size() <= max ? std::string(s) : std::string(s.substr(0, max)) + "...";
}

}  // namespace

void LoadContext::error(std::string_view field, std::string_view message) {
    // Counted even when there is no log, since callers compare the count before and after a nested
    // read to learn whether it failed.
    ++errors;
    // Builds a line such as "a.json: object 'Door': component 'Lamp': field 'color': message".
    // Empty parts are left out, and the object's id is used only when it has no name.
    std::string line = file;
    if (!object.empty())
        line += ": object '" + cut(object) + "'";
    else if (!object_id.empty())
        line += ": object with id " + cut(object_id);
    if (!component.empty()) line += ": component '" + cut(component) + "'";
    if (!field.empty()) line += ": field '" + cut(field) + "'";
    line += ": ";
    line += cut(message, 400);
    if (log) log->error(line);
}

EntityId Remap::map(EntityId id) const {
    // Ids of one generation in a contiguous run are found by offset. With first = 10 and three
    // entries, index 11 reads dense[1]; index 9 wraps to a huge offset, fails the bound and falls
    // through to the map.
    if (id.generation == generation && id.index - first < dense.size())
        return dense[id.index - first];
    auto it = ids.find(id);
    return it == ids.end() ? EntityId{} : it->second;
}

// A reference to something outside the mapped set is returned unchanged, so a copy goes on
// pointing at the same outside object as its original.
EntityRef Remap::map(const EntityRef& r) const {
    const EntityId to = map(r.id());
    return to.valid() ? EntityRef(world, to) : r;
}

// Searches from the most derived type upwards, so a field hides a base field of the same name. The
// pointer leads into that type's own list and is good only while the list is unchanged.
const FieldInfo* TypeInfo::find_field(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::find_op(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->ops)
            if (o.name == n) return &o;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::all_fields() const {
    // Collected from derived to base, then walked backwards so that base fields come first.
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

// Types are compared by address, so each type must have a single TypeInfo. A type counts as being
// itself.
bool TypeInfo::is_a(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

size_t type_info_number() {
    // Starts at 1, leaving 0 free to mean no number. Numbers follow the order of calls, so they
    // may differ from run to run.
    static std::atomic<size_t> next{1};
    return next++;
}

TypeRegistry& TypeRegistry::global() {
    // Built on first use, so types can register from static initialisers in any order.
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::add(const TypeInfo& info) {
    // Keeps only the address, so info must outlive its use through the registry. A second type of
    // the same name replaces the first.
    types_[info.name] = &info;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(std::string(name));
    return it == types_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : types_) out.push_back(t);
    return out;
}

void read_fields(const TypeInfo& type, void* obj, const nlohmann::json& fields, LoadContext& ctx) {
    // Null means no fields were given and is not an error. Fields that the JSON does not mention
    // keep their current values.
    if (fields.is_null()) return;
    if (!fields.is_object()) {
        ctx.error("", "expected an object of fields, got " + json_kind(fields));
        return;
    }
    // Fields are read in the JSON object's key order, not in declaration order, so a field's
    // reader must not rely on another having run. An unknown or bad field does not stop the rest.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = type.find_field(it.key());
        if (!f) {
            ctx.error(it.key(), "no such field on " + type.name);
            continue;
        }
        f->read(obj, it.value(), ctx);
    }
}

nlohmann::json write_fields(const TypeInfo& type, const void* obj) {
    nlohmann::json out = nlohmann::json::object();
    // Base fields are written first, so a derived field of the same name overwrites the base
    // value, in line with find_field().
    for (const FieldInfo* f : type.all_fields()) out[f->name] = f->write(obj);
    return out;
}

void copy_fields(const TypeInfo& type, void* dst, const void* src, const Remap& remap) {
    // Base class fields first, as all_fields() lists them, without making the list.
    if (type.base) copy_fields(*type.base, dst, src, remap);
    // The pointers are untyped and not checked: dst and src must both be objects that match type.
    for (const FieldInfo& f : type.fields) f.copy(dst, src, remap);
}

std::string json_kind(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "a list";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::number_float:
            return "a number";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "a whole number";
        default:
            return "something else";
    }
}

bool read_floats(const nlohmann::json& j, float* out, size_t min, size_t max, size_t* count) {
    // The size is checked before anything is written, so out needs room for max floats. A bad
    // element further on leaves the earlier ones already written, which is why the codecs read
    // into a local array.
    if (!j.is_array() || j.size() < min || j.size() > max) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!json_to_float(j[i], out[i])) return false;
    }
    if (count) *count = j.size();
    return true;
}

void Codec<Quat>::read(Quat& v, const nlohmann::json& j, LoadContext& ctx, std::string_view f) {
    float a[4];
    if (j.is_object() && j.contains("euler")) {
        if (read_floats(j["euler"], a, 3, 3, nullptr)) {
            v = Quat::euler({a[0], a[1], a[2]});
            return;
        }
    } else if (read_floats(j, a, 4, 4, nullptr)) {
        // Normalised because four numbers typed or rounded in a file need not have length 1.
        v = Quat{a[0], a[1], a[2], a[3]}.normalized();
        return;
    }
    ctx.error(f, "expected [x, y, z, w] or {\"euler\": [x, y, z]}, got " + json_kind(j));
}

void Codec<Color>::read(Color& v, const nlohmann::json& j, LoadContext& ctx, std::string_view f) {
    float a[4] = {1, 1, 1, 1};
    size_t n = 0;
    if (read_floats(j, a, 3, 4, &n)) {
        v = {a[0], a[1], a[2], n == 4 ? a[3] : 1.0f};
        return;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r, g, b, al = 255;
        // The length is tested because %2x also accepts a single digit: "#12345" would otherwise
        // scan as 12, 34 and 5. "#ff8000" gives 1, 128 / 255 = 0.50, 0 and full alpha.
        if ((s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
            (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &al) == 4)) {
            v = {r / 255.0f, g / 255.0f, b / 255.0f, al / 255.0f};
            return;
        }
    }
    ctx.error(f, "expected [r, g, b(, a)] or \"#rrggbb\", got " + json_kind(j));
}

void Codec<Curve>::read(Curve& v, const nlohmann::json& j, LoadContext& ctx, std::string_view f) {
    // Filled aside and moved into v at the end, so one bad key leaves the old curve whole. An
    // empty list is valid and gives a curve without keys.
    Curve c;
    if (j.is_array()) {
        for (auto& k : j) {
            float a[2];
            if (!read_floats(k, a, 2, 2, nullptr)) {
                ctx.error(f, "expected keys [[time, value], ...]");
                return;
            }
            c.keys.push_back({a[0], a[1]});
        }
        // Keys may be listed in any order. std::sort is not stable, so the order of keys with
        // equal times is not fixed.
        std::sort(c.keys.begin(), c.keys.end(),
                  [](const Curve::Key& x, const Curve::Key& y) { return x.time < y.time; });
        v = std::move(c);
        return;
    }
    ctx.error(f, "expected keys [[time, value], ...], got " + json_kind(j));
}

nlohmann::json Codec<Curve>::write(const Curve& v) {
    // Starting from an array makes each braced pair a nested [time, value], and an empty curve is
    // written as [] and not null.
    nlohmann::json out = nlohmann::json::array();
    for (auto& k : v.keys) out.push_back({k.time, k.value});
    return out;
}

void Codec<Gradient>::read(Gradient& v, const nlohmann::json& j, LoadContext& ctx,
                           std::string_view f) {
    Gradient g;
    if (j.is_array()) {
        for (auto& k : j) {
            Gradient::Key key{};
            if (!k.is_array() || k.size() != 2 || !json_to_float(k[0], key.time)) {
                ctx.error(f, "expected keys [[time, colour], ...]");
                return;
            }
            // The colour codec returns nothing, so a raised error count is the only sign that it
            // failed. It has already logged the reason, so this just leaves v unchanged.
            int before = ctx.errors;
            Codec<Color>::read(key.color, k[1], ctx, f);
            if (ctx.errors != before) return;
            g.keys.push_back(key);
        }
        std::sort(g.keys.begin(), g.keys.end(),
                  [](const Gradient::Key& x, const Gradient::Key& y) { return x.time < y.time; });
        v = std::move(g);
        return;
    }
    ctx.error(f, "expected keys [[time, colour], ...], got " + json_kind(j));
}

nlohmann::json Codec<Gradient>::write(const Gradient& v) {
    nlohmann::json out = nlohmann::json::array();
    for (auto& k : v.keys) out.push_back({k.time, Codec<Color>::write(k.color)});
    return out;
}

EntityId read_entity_id(const nlohmann::json& j, LoadContext& ctx, std::string_view f) {
    if (j.is_null()) return {};
    if (!j.is_number_integer()) {
        ctx.error(f, "expected an object id or null, got " + json_kind(j));
        return {};
    }
    long long id = j.get<long long>();
    // Without an id table the reference is silently left empty; with one, an id that is not in it
    // is an error.
    if (!ctx.ids) return {};
    auto it = ctx.ids->find(id);
    if (it == ctx.ids->end()) {
        ctx.error(f, "refers to object id " + std::to_string(id) + ", which is not in the file");
        return {};
    }
    return it->second;
}

nlohmann::json Codec<EntityRef>::write(const EntityRef& v) {
    // Writes the entity's name, not the numeric id that read_entity_id() accepts. An empty
    // reference is written as null.
    Entity* e = v.get();
    return e ? nlohmann::json(e->name()) : nlohmann::json();
}

void Codec<TemplateRef>::read(TemplateRef& v, const nlohmann::json& j, LoadContext& ctx,
                              std::string_view f) {
    if (j.is_null()) {
        v = {};
    } else if (j.is_string()) {
        // The name is stored even when the check below reports it as missing. That check is
        // skipped when no template_exists function is set.
        v = {j.get<std::string>(), {}};
        if (!v.name.empty() && ctx.template_exists && !ctx.template_exists(v.name))
            ctx.error(f, "no template named \"" + v.name + "\" in the resources");
    } else if (j.is_number_integer()) {
        // An unknown id has been reported by now and gives an empty reference. Setting one part
        // clears the other, so after a read at most one of name and object is in use.
        EntityId id = read_entity_id(j, ctx, f);
        v = {"", id.valid() ? EntityRef(ctx.world, id) : EntityRef()};
    } else {
        ctx.error(f, "expected a template name or an object id, got " + json_kind(j));
    }
}

nlohmann::json Codec<TemplateRef>::write(const TemplateRef& v) {
    // The name wins if both parts are set.
    if (!v.name.empty()) return v.name;
    return Codec<EntityRef>::write(v.object);
}

void Codec<ResourceRef>::read(ResourceRef& v, const nlohmann::json& j, LoadContext& ctx,
                              std::string_view f) {
    // Only the JSON kind is checked; whether a resource of that name exists is not looked up here.
    // On a wrong kind v keeps its value.
    if (j.is_null())
        v = {};
    else if (j.is_string())
        v = {j.get<std::string>()};
    else
        ctx.error(f, "expected a resource name, got " + json_kind(j));
}

}  // namespace recess
