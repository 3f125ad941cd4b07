/*
 * Turns a controller's JSON into a shared, read-only Controller, with the clips, parameters and
 * states its transitions name resolved to pointers and indexes. load_controller looks in a
 * per-World cache, then hands the document to parse_controller, which reads clips, parameters,
 * states and transitions in that order, since later stages look names up in the earlier ones.
 * Faults are logged through a Reader and reading goes on with a fallback value or without the bad
 * entry. The result is null when the document cannot be found or parsed, is not an object, has no
 * usable state or throws on the way. Failures are cached too, as null.
 */
#include "engine/anim/controller_loader.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"

namespace recess {

using nlohmann::json;

// NameHash and std::equal_to<> are both transparent, so this finds a string_view without building
// a std::string. -1 means unknown; callers must test for it before indexing params.
int Controller::find_param(std::string_view n) const {
    auto it = param_index.find(n);
    return it == param_index.end() ? -1 : it->second;
}

// A linear scan that also works on a half-filled list: read_states calls it while adding states,
// to catch duplicate names.
int Controller::find_state(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

// A name's position here is its index into Clip::bones, so the order must match the bone numbering
// in pose.h. If kBoneCount grows, add a name as well: a missing entry would be a null pointer,
// which bone_index and bone_list would read through.
constexpr const char* kBoneNames[kBoneCount] = {"Hips",      "Torso",     "Head",      "UpperArmL",
                                                "LowerArmL", "UpperArmR", "LowerArmR", "UpperLegL",
                                                "LowerLegL", "UpperLegR", "LowerLegR"};

using ClipLibrary = std::map<std::string, std::shared_ptr<const Clip>, std::less<>>;

// Parsed files of one World, so each is read (and each of its errors said) once.
struct AnimationAssets {
    // A null entry marks a name that was tried and failed, so asking again neither reads the file
    // nor repeats its errors.
    std::map<std::string, std::shared_ptr<const Controller>> controllers;
    std::map<std::string, std::shared_ptr<const ClipLibrary>> libraries;  // null: unusable
};

// Error lines "file: where: field 'f': message", counted.
struct Reader {
    World& world;
    std::string file;
    int errors = 0;

    // An empty `where` or `field` drops its part of the line. With file "a.json", where "state
    // 'Run'" and field "speed" the line starts "a.json: state 'Run': field 'speed': ".
    void error(const std::string& where, std::string_view field, std::string_view message) {
        ++errors;
        std::string line = file;
        if (!where.empty()) line += ": " + where;
        if (!field.empty()) line += ": field '" + std::string(field) + "'";
        line += ": ";
        line += message;
        world.log().error(line);
    }

    // Absent keys leave `out` alone and say nothing; a wrong kind of value is an error.
    bool number(const json& obj, const char* key, float& out, const std::string& where) {
        auto it = obj.find(key);
        // False means absent here and wrong kind below, and just the latter has been logged.
        // Callers that require the key test contains() afterwards, so that "missing" is said for
        // an absent key alone. The helpers below follow the same scheme.
        if (it == obj.end()) return false;
        if (!json_to_float(*it, out)) {
            error(where, key, "expected a number, got " + json_excerpt(*it));
            return false;
        }
        return true;
    }
    bool boolean(const json& obj, const char* key, bool& out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return false;
        // Strict: 0 and 1 are not taken for false and true.
        if (!it->is_boolean()) {
            error(where, key, "expected true or false, got " + std::string(it->type_name()));
            return false;
        }
        out = it->get<bool>();
        return true;
    }
    bool text(const json& obj, const char* key, std::string& out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return false;
        if (!it->is_string()) {
            error(where, key, "expected a string, got " + std::string(it->type_name()));
            return false;
        }
        out = it->get<std::string>();
        return true;
    }
    // Takes the value itself, not its parent object; `field` serves the message. The size is
    // tested before j[0] to j[2] are read, since indexing a const JSON array past its end is
    // undefined. `out` is written once all three numbers are good, so a failure leaves it as it
    // was.
    bool vec3(const json& j, Vec3& out, const std::string& where, std::string_view field) {
        float a[3];
        if (!j.is_array() || j.size() != 3 || !json_to_float(j[0], a[0]) ||
            !json_to_float(j[1], a[1]) || !json_to_float(j[2], a[2])) {
            error(where, field, "expected [x, y, z], got " + json_excerpt(j));
            return false;
        }
        out = {a[0], a[1], a[2]};
        return true;
    }
    // A list under `key`, or null (an error when present but not a list).
    const json* list(const json& obj, const char* key, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return nullptr;
        if (!it->is_array()) {
            error(where, key, "expected a list, got " + std::string(it->type_name()));
            return nullptr;
        }
        // Points into `obj`, so it is valid only as long as the document is alive and unchanged.
        return &*it;
    }
};

std::string quoted(std::string_view kind, std::string_view name) {
    return std::string(kind) + " '" + std::string(name) + "'";
}

// Exact, case-sensitive match; -1 for an unknown name.
int bone_index(std::string_view name) {
    for (size_t i = 0; i < kBoneCount; ++i)
        if (name == kBoneNames[i]) return static_cast<int>(i);
    return -1;
}

std::string bone_list() {
    std::string s;
    for (const char* n : kBoneNames) s += std::string(s.empty() ? "" : ", ") + n;
    return s;
}

// The JSON type picks the Arg type: 1 becomes an int, 1.0 a float, null an empty Arg. An integer
// that json_to_int refuses is not retried as a float, because is_number_float() is false for it;
// the result is then false and `out` is untouched.
bool read_arg(const json& j, Arg& out) {
    if (j.is_null())
        out = std::monostate{};
    else if (j.is_string())
        out = j.get<std::string>();
    else if (j.is_boolean())
        out = j.get<bool>();
    else if (int n = 0; j.is_number_integer() && json_to_int(j, n))
        out = n;
    else if (float x = 0; j.is_number_float() && json_to_float(j, x))
        out = x;
    else
        return false;
    return true;
}

// Events of a clip or a state; times are checked against the length later.
void read_events(Reader& r, const json& owner, const std::string& where,
                 std::vector<ClipEvent>& out) {
    // Appends to `out` in file order, unsorted. Callers must run clamp_event_times afterwards,
    // once the clip's length is known.
    const json* events = r.list(owner, "events", where);
    if (!events) return;
    for (size_t i = 0; i < events->size(); ++i) {
        const json& e = (*events)[i];
        std::string at = where + ": event " + std::to_string(i);
        if (!e.is_object()) {
            r.error(at, "", "expected an object with time and function");
            continue;
        }
        ClipEvent ev;
        // Three cases end here: an absent name, an empty one and one of the wrong kind. text() has
        // already logged the last, so the branches below speak for the other two.
        if (!r.text(e, "function", ev.function, at) || ev.function.empty()) {
            if (!e.contains("function"))
                r.error(at, "function", "missing");
            else if (e["function"].is_string())
                r.error(at, "function", "is empty");
            continue;
        }
        // Rebuilt now that the function is known, so later messages name the event as well as its
        // number.
        at = where + ": event " + std::to_string(i) + " ('" + ev.function + "')";
        if (!r.number(e, "time", ev.time, at)) {
            if (!e.contains("time")) r.error(at, "time", "missing");
            continue;
        }
        // A bad argument is reported but does not cost the event: it is kept with its default,
        // unset `arg`.
        if (auto it = e.find("arg"); it != e.end() && !read_arg(*it, ev.arg))
            r.error(
                at, "arg",
                "expected a string, a number or true/false, got " + std::string(it->type_name()));
        out.push_back(std::move(ev));
    }
}

// Moves stray times to the nearest end, then sorts. In a clip of length 1, an event at 1.3 is
// logged and ends up at 1. `length` must not be negative, as std::clamp needs its bounds in order.
void clamp_event_times(Reader& r, std::vector<ClipEvent>& events, float length,
                       const std::string& where) {
    for (ClipEvent& e : events) {
        if (e.time < 0 || e.time > length) {
            r.error(where + ": event '" + e.function + "'", "time",
                    std::to_string(e.time) + " is outside the clip (0.." + std::to_string(length) +
                        "); clamped");
            e.time = std::clamp(e.time, 0.0f, length);
        }
    }
    // Stable, so events that share a time, including those just clamped to the same end, stay in
    // the order they were written.
    std::stable_sort(events.begin(), events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
}

// Gives null only when `j` is not an object; other faults cost a key, an event or a setting, and
// the clip is still returned. Times are checked at the end because the length may have to be
// worked out from them.
std::shared_ptr<Clip> read_clip(Reader& r, const json& j, const std::string& name) {
    std::string where = quoted("clip", name);
    auto clip = std::make_shared<Clip>();
    clip->name = name;
    if (!j.is_object()) {
        r.error(where, "", "expected an object, got " + std::string(j.type_name()));
        return nullptr;
    }
    float length = 0;
    bool has_length = r.number(j, "length", length, where);
    // `has_length` stays true after the correction, so a bad length means 1 and not the latest key
    // time. With "length": -2 and a key at 3, the clip lasts 1 second and the key is clamped to 1.
    if (has_length && !(length > 0)) {
        r.error(where, "length", "must be above 0; using 1");
        length = 1;
    }
    r.boolean(j, "loop", clip->loop, where);
    std::string interp;
    if (r.text(j, "interpolation", interp, where)) {
        if (interp == "linear")
            clip->smooth = false;
        else if (interp != "smooth")
            r.error(where, "interpolation", "unknown \"" + interp + "\" (smooth or linear)");
    }
    read_events(r, j, where, clip->events);

    // The latest key or event time seen, which becomes the length if the file gives none.
    float last = 0;
    if (const json* keys = r.list(j, "pose", where)) {
        for (size_t i = 0; i < keys->size(); ++i) {
            const json& k = (*keys)[i];
            std::string at = where + ": pose key " + std::to_string(i);
            float t = 0;
            if (!k.is_object() || !r.number(k, "time", t, at)) {
                r.error(at, "time", "each pose key needs a time");
                continue;
            }
            // Counted before bones and hips are looked at, so a pose key holding nothing but a
            // time still stretches the clip. {"time": 2} as the last key makes the final pose hold
            // until 2 seconds. A root-motion key counts only once its position has been read.
            last = std::max(last, t);
            if (auto b = k.find("bones"); b != k.end()) {
                if (!b->is_object()) {
                    r.error(at, "bones", "expected an object of bone names");
                } else {
                    // Each bone has its own track. A key that names just Head adds nothing to the
                    // other tracks, and those bones go on blending between their own keys.
                    for (auto& [bone, angles] : b->items()) {
                        int index = bone_index(bone);
                        if (index < 0) {
                            r.error(at, "bones",
                                    "unknown bone '" + bone + "' (one of " + bone_list() + ")");
                            continue;
                        }
                        Vec3 deg;
                        if (r.vec3(angles, deg, at, "bones." + bone))
                            clip->bones[index].push_back({t, Quat::euler(deg)});
                    }
                }
            }
            if (auto h = k.find("hips"); h != k.end()) {
                Vec3 p;
                if (r.vec3(*h, p, at, "hips")) clip->hips.push_back({t, p});
            }
        }
    }
    if (const json* keys = r.list(j, "root_motion", where)) {
        for (size_t i = 0; i < keys->size(); ++i) {
            const json& k = (*keys)[i];
            std::string at = where + ": root_motion key " + std::to_string(i);
            float t = 0;
            Vec3 p;
            if (!k.is_object() || !r.number(k, "time", t, at) || !k.contains("position")) {
                r.error(at, "", "each root motion key needs a time and a position");
                continue;
            }
            if (!r.vec3(k["position"], p, at, "position")) continue;
            last = std::max(last, t);
            clip->root_motion.push_back({t, p});
        }
    }
    for (const ClipEvent& e : clip->events) last = std::max(last, e.time);
    // Keys at 0 and 0.8 with an event at 1.2 give 1.2. If nothing lies after 0 the length is 1,
    // which keeps it above zero as Clip requires.
    clip->length = has_length ? length : (last > 0 ? last : 1.0f);

    auto by_time = [](const auto& a, const auto& b) { return a.time < b.time; };
    // Generic so that it takes both rotation and position keys. The tracks must end up sorted,
    // because bracket() in clip.cpp walks them forward in time. Clamping can put two keys at the
    // same time; the stable sort keeps their order, and bracket() gives a zero-length span a
    // weight of 1 instead of dividing by it.
    auto check_keys = [&](auto& keys, const char* what) {
        for (auto& k : keys)
            if (k.time < 0 || k.time > clip->length) {
                r.error(where, what,
                        "key time " + std::to_string(k.time) + " is outside the clip (0.." +
                            std::to_string(clip->length) + "); clamped");
                k.time = std::clamp(k.time, 0.0f, clip->length);
            }
        std::stable_sort(keys.begin(), keys.end(), by_time);
    };
    for (auto& track : clip->bones) check_keys(track, "pose");
    check_keys(clip->hips, "pose");
    check_keys(clip->root_motion, "root_motion");
    clamp_event_times(r, clip->events, clip->length, where);
    return clip;
}

// A body that is not an object loses only its own clip; the rest of the library is still read.
void read_library(Reader& r, const json& clips, ClipLibrary& out) {
    for (auto& [name, body] : clips.items())
        if (auto c = read_clip(r, body, name)) out[name] = std::move(c);
}

// Two readers are at work: `from` reports trouble with the reference, such as a bad name or an
// absent file, against the controller, while `r` reports trouble inside the library against the
// library's own path. Its count is then added to the controller's.
std::shared_ptr<const ClipLibrary> load_library(World& world, const std::string& name, Reader& from,
                                                const std::string& where) {
    auto& assets = world.global<AnimationAssets>();
    if (auto it = assets.libraries.find(name); it != assets.libraries.end()) {
        // The details were logged at the first attempt. Later controllers that name the same
        // library get this one line, so their own file is marked as affected too.
        if (!it->second) from.error(where, "clips", "clip library '" + name + "' is unusable");
        return it->second;
    }
    std::shared_ptr<const ClipLibrary> lib;
    std::string rel = "resources/clips/" + name + ".json";
    // The name is tested before its path is looked up. json() gives null for an absent file and
    // for a malformed one; the exists() test further down tells the two apart.
    if (!Resources::safe_name(name)) {
        from.error(where, "clips", "'" + name + "' is not a usable clip library name");
    } else if (const json* doc = world.resources().json(rel)) {
        Reader r{world, world.resources().path(rel)};
        if (!doc->is_object() || !doc->contains("clips") || !(*doc)["clips"].is_object()) {
            r.error("", "clips", "a clip library holds {\"clips\": {name: clip, ...}}");
        } else {
            // A library with some bad clips is still used with the good ones. It stays null only
            // if there is no "clips" object to read.
            auto l = std::make_shared<ClipLibrary>();
            read_library(r, (*doc)["clips"], *l);
            lib = std::move(l);
        }
        from.errors += r.errors;
    } else if (!std::filesystem::exists(world.resources().path(rel))) {
        from.error(where, "clips", "no clip library '" + name + "' (" + rel + ")");
    } else {
        ++from.errors;  // malformed; Resources has said where
    }
    // Reached from every branch above, so a failure is remembered as null.
    assets.libraries[name] = lib;
    return lib;
}

// Names are lower case and matched exactly; condition modes below are capitalised. On false,
// `kind` keeps its value.
bool parse_kind(const std::string& s, ParamKind& kind) {
    if (s == "trigger")
        kind = ParamKind::Trigger;
    else if (s == "bool")
        kind = ParamKind::Bool;
    else if (s == "float")
        kind = ParamKind::Float;
    else if (s == "int")
        kind = ParamKind::Int;
    else
        return false;
    return true;
}

bool parse_mode(const std::string& s, ConditionMode& mode) {
    if (s == "If")
        mode = ConditionMode::If;
    else if (s == "IfNot")
        mode = ConditionMode::IfNot;
    else if (s == "Greater")
        mode = ConditionMode::Greater;
    else if (s == "Less")
        mode = ConditionMode::Less;
    else if (s == "Equals")
        mode = ConditionMode::Equals;
    else if (s == "NotEqual")
        mode = ConditionMode::NotEqual;
    else
        return false;
    return true;
}

void read_parameters(Reader& r, const json& doc, Controller& c) {
    const json* params = r.list(doc, "parameters", "");
    if (!params) return;
    for (size_t i = 0; i < params->size(); ++i) {
        const json& p = (*params)[i];
        std::string at = "parameter " + std::to_string(i);
        AnimParam param;
        if (!p.is_object() || !r.text(p, "name", param.name, at) || param.name.empty()) {
            r.error(at, "name", "each parameter needs a name");
            continue;
        }
        at = quoted("parameter", param.name);
        std::string type;
        if (!r.text(p, "type", type, at) || !parse_kind(type, param.kind)) {
            r.error(at, "type", "expected \"trigger\", \"bool\", \"float\" or \"int\"");
            continue;
        }
        // Tested after the type, so an entry with an unusable type does not claim the name, and a
        // later good declaration of it counts.
        if (c.param_index.count(param.name)) {
            r.error(at, "name", "declared twice; the first one counts");
            continue;
        }
        if (auto d = p.find("default"); d != p.end()) {
            // Flags take true or false but not 1 or 0, and numbers go through a local so that a
            // failed read leaves the default at 0. Ints are kept as floats and rounded half away
            // from zero: 2.5 becomes 3, -2.5 becomes -3.
            bool flag = param.kind == ParamKind::Bool || param.kind == ParamKind::Trigger;
            if (flag && d->is_boolean())
                param.default_value = d->get<bool>() ? 1.0f : 0.0f;
            else if (float x = 0; !flag && json_to_float(*d, x))
                param.default_value = x;
            else
                r.error(at, "default", "does not suit a " + type + " (" + json_excerpt(*d) + ")");
            if (param.kind == ParamKind::Int) param.default_value = std::round(param.default_value);
        }
        // The size is taken before the push, so the stored index is the parameter's place in
        // `params`. Conditions refer to parameters by that index.
        c.param_index.emplace(param.name, static_cast<int>(c.params.size()));
        c.params.push_back(std::move(param));
    }
}

// Libraries are searched in the order the controller lists them, and the first with the name wins.
// Unusable libraries are in the list as null and are skipped.
std::shared_ptr<const Clip> find_clip(const std::vector<std::shared_ptr<const ClipLibrary>>& libs,
                                      const std::string& name) {
    for (auto& lib : libs)
        if (lib)
            if (auto it = lib->find(name); it != lib->end()) return it->second;
    return nullptr;
}

void read_behaviours(Reader& r, const json& s, const std::string& where, AnimState& state) {
    const json* list = r.list(s, "behaviours", where);
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& b = (*list)[i];
        std::string at = where + ": behaviour " + std::to_string(i);
        std::string type;
        if (!b.is_object() || !r.text(b, "type", type, at)) {
            r.error(at, "type", "each behaviour needs a type");
            continue;
        }
        const StateBehaviourFactory* make = find_state_behaviour(type);
        if (!make) {
            r.error(at, "type", "unknown state behaviour '" + type + "'");
            continue;
        }
        json fields = json::object();
        // Settings may sit under "fields" or beside "type". {"type": "X", "speed": 2} hands the
        // factory {"speed": 2}. When "fields" is an object, other keys beside it are ignored.
        if (auto f = b.find("fields"); f != b.end() && f->is_object()) {
            fields = *f;
        } else {
            for (auto& [k, v] : b.items())
                if (k != "type") fields[k] = v;
        }
        LoadContext ctx;
        ctx.world = &r.world;
        ctx.log = &r.world.log();
        // The state is part of the context's file text, so messages that use it also say which
        // state the behaviour belongs to.
        ctx.file = r.file + ": " + where;
        ctx.component = type;
        auto made = (*make)(fields, ctx);
        r.errors += ctx.errors;
        if (made) state.behaviours.push_back(std::move(made));
    }
}

void read_states(Reader& r, const json& doc, Controller& c,
                 const std::vector<std::shared_ptr<const ClipLibrary>>& libs) {
    const json* states = r.list(doc, "states", "");
    if (!states) return;
    for (size_t i = 0; i < states->size(); ++i) {
        const json& s = (*states)[i];
        std::string at = "state " + std::to_string(i);
        AnimState st;
        if (!s.is_object() || !r.text(s, "name", st.name, at) || st.name.empty()) {
            r.error(at, "name", "each state needs a name");
            continue;
        }
        at = quoted("state", st.name);
        // read_transitions takes "Any" as -1 before it looks at the states, so a transition could
        // not start from a state of that name.
        if (st.name == "Any") {
            r.error(at, "name", "\"Any\" stands for every state in transitions; not a state name");
            continue;
        }
        if (c.find_state(st.name) >= 0) {
            r.error(at, "name", "declared twice; the first one counts");
            continue;
        }
        if (auto cl = s.find("clip"); cl != s.end()) {
            if (cl->is_string()) {
                // States that name the same library clip share one Clip object. A clip written
                // inside the state takes the state's name.
                st.clip = find_clip(libs, cl->get<std::string>());
                if (!st.clip) r.error(at, "clip", "no clip named '" + cl->get<std::string>() + "'");
            } else if (cl->is_object()) {
                st.clip = read_clip(r, *cl, st.name);
            } else {
                r.error(at, "clip",
                        "expected a clip name or a clip, got " + std::string(cl->type_name()));
            }
        }
        // A clip that was named wrongly or could not be read ends here as well. The state survives
        // as a plain timer, so transitions that lead to or from it still resolve, and `clip` is
        // never null for AnimState::length().
        if (!st.clip) {
            // No pose and no events: the state only keeps time.
            auto empty = std::make_shared<Clip>();
            empty->name = st.name;
            float length = 1;
            if (r.number(s, "length", length, at) && !(length > 0)) {
                r.error(at, "length", "must be above 0; using 1");
                length = 1;
            }
            empty->length = length;
            st.clip = empty;
        } else if (s.contains("length")) {
            r.error(at, "length", "a state with a clip takes the clip's length");
        }
        st.loop = st.clip->loop;
        // sample_pose() wraps according to the clip's own flag, so the state's choice has to be in
        // the clip. The clip may be shared with other states, hence a copy: a looping library clip
        // used with "loop": false gets a private one-shot copy, and other users keep looping.
        if (r.boolean(s, "loop", st.loop, at) && st.loop != st.clip->loop) {
            auto copy = std::make_shared<Clip>(*st.clip);
            copy->loop = st.loop;
            st.clip = copy;
        }
        // 0 is accepted; only a negative speed is replaced.
        if (r.number(s, "speed", st.speed, at) && !(st.speed >= 0)) {
            r.error(at, "speed", "must not be negative; using 1");
            st.speed = 1;
        }
        // The clip's events go in first and the sort is stable, so when both have one at 0.5
        // seconds the clip's comes before the state's own. The state's events are clamped to the
        // clip's length beforehand.
        st.events = st.clip->events;
        std::vector<ClipEvent> own;
        read_events(r, s, at, own);
        clamp_event_times(r, own, st.clip->length, at);
        st.events.insert(st.events.end(), own.begin(), own.end());
        std::stable_sort(st.events.begin(), st.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
        read_behaviours(r, s, at, st);
        c.states.push_back(std::move(st));
    }
}

bool read_condition(Reader& r, const json& j, const Controller& c, const std::string& at,
                    Condition& out) {
    std::string name;
    if (!j.is_object() || !r.text(j, "param", name, at)) {
        r.error(at, "param", "each condition names a parameter");
        return false;
    }
    // From here on the condition holds an index, so `c.params` must be complete before conditions
    // are read.
    out.param = c.find_param(name);
    if (out.param < 0) {
        r.error(at, "param", "no parameter named '" + name + "'");
        return false;
    }
    const AnimParam& p = c.params[out.param];
    bool flag = p.kind == ParamKind::Bool || p.kind == ParamKind::Trigger;
    // A bool or trigger without a mode is tested with If. A number has no such default and must
    // state its mode.
    std::string mode = "If";
    if (!r.text(j, "mode", mode, at) && !flag) {
        r.error(at, "mode", "'" + name + "' is a number: use Greater, Less, Equals or NotEqual");
        return false;
    }
    if (!parse_mode(mode, out.mode)) {
        r.error(at, "mode",
                "unknown \"" + mode + "\" (If, IfNot, Greater, Less, Equals, NotEqual)");
        return false;
    }
    bool flag_mode = out.mode == ConditionMode::If || out.mode == ConditionMode::IfNot;
    // Refuses both mismatches: Greater on a bool as well as If on a float.
    if (flag != flag_mode) {
        r.error(at, "mode", mode + " does not suit '" + name + "'");
        return false;
    }
    if (p.kind == ParamKind::Trigger && out.mode == ConditionMode::IfNot) {
        r.error(at, "mode", "a trigger can only be tested with If");
        return false;
    }
    // Flags skip this, so their `value` stays 0 even if the file gives one.
    if (!flag && !r.number(j, "value", out.value, at)) {
        if (!j.contains("value")) r.error(at, "value", "missing");
        return false;
    }
    return true;
}

void read_transitions(Reader& r, const json& doc, Controller& c) {
    const json* list = r.list(doc, "transitions", "");
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& j = (*list)[i];
        std::string at = "transition " + std::to_string(i);
        if (!j.is_object()) {
            r.error(at, "", "expected an object with from, to and conditions");
            continue;
        }
        std::string from, to;
        r.text(j, "from", from, at);
        r.text(j, "to", to, at);
        at += " ('" + from + "' -> '" + to + "')";
        Transition t;
        // -1 stands both for "Any" and for a name that was not found, which is why the test below
        // compares the text too. An absent name is an empty string and matches nothing, because
        // states without a name were refused. "Any" as a target fails for the same reason.
        t.from = from == "Any" ? -1 : c.find_state(from);
        t.to = c.find_state(to);
        if (from != "Any" && t.from < 0) {
            r.error(at, "from", from.empty() ? "missing" : "no state named '" + from + "'");
            continue;
        }
        if (t.to < 0) {
            r.error(at, "to", to.empty() ? "missing" : "no state named '" + to + "'");
            continue;
        }
        // The loop carries on after a bad condition, so that each one gets its own error line
        // before the transition is dropped.
        bool usable = true;
        if (const json* conds = r.list(j, "conditions", at)) {
            for (size_t k = 0; k < conds->size(); ++k) {
                Condition cond;
                if (read_condition(r, (*conds)[k], c, at + ": condition " + std::to_string(k),
                                   cond))
                    t.conditions.push_back(cond);
                else
                    usable = false;  // dropping a condition would make it fire too eagerly
            }
        }
        if (!usable) continue;
        // An explicit has_exit_time wins, even when false; without it, giving an exit_time is
        // enough. {"exit_time": 0.9} waits for 0.9, but with "has_exit_time": false added it does
        // not wait.
        if (r.boolean(j, "has_exit_time", t.has_exit_time, at)) {
        } else if (j.contains("exit_time")) {
            t.has_exit_time = true;
        }
        if (r.number(j, "exit_time", t.exit_time, at) && t.exit_time < 0) {
            r.error(at, "exit_time", "must not be negative; using 1");
            t.exit_time = 1;
        }
        // Left out, the cross-fade keeps Transition's 0.1 seconds. A corrected 0 means no fade at
        // all.
        if (r.number(j, "duration", t.duration, at) && !(t.duration >= 0)) {
            r.error(at, "duration", "must not be negative; using 0");
            t.duration = 0;
        }
        r.boolean(j, "to_self", t.to_self, at);
        if (t.conditions.empty() && !t.has_exit_time) {
            if (t.from < 0) {
                // From any state with nothing to wait for, it would fire every frame.
                r.error(at, "conditions", "a transition from Any needs a condition");
                continue;
            }
            r.error(at, "conditions",
                    "no conditions and no exit time; waiting for the end of the clip");
            t.has_exit_time = true;
            t.exit_time = 1;
        }
        if (t.from < 0 && t.to_self) {
            // A trigger is used up when its transition is taken, so it stops the restart from
            // repeating. A bool or number can stay true from frame to frame. Without a trigger the
            // transition is kept, but loses its right to restart the state.
            bool has_trigger = std::any_of(t.conditions.begin(), t.conditions.end(), [&](auto& k) {
                return c.params[k.param].kind == ParamKind::Trigger;
            });
            if (!has_trigger) {
                r.error(at, "to_self",
                        "restarting its own state needs a trigger, or it restarts every frame");
                t.to_self = false;
            }
        }
        if (t.from < 0) {
            c.any_state.push_back(std::move(t));
        } else {
            // The index is taken before the push, so it is the transition's place in
            // `c.transitions`, and `t.from` is read before `t` is moved away. File order is kept
            // in both lists, and that is the order in which transitions are checked.
            c.states[t.from].transitions.push_back(static_cast<int>(c.transitions.size()));
            c.transitions.push_back(std::move(t));
        }
    }
}

}  // namespace

// Does not touch the controller cache: `name` and `file` are recorded in the result, and `file`
// opens the error lines. Clip libraries it names are cached through load_library.
std::shared_ptr<const Controller> parse_controller(World& world, const json& doc,
                                                   const std::string& name,
                                                   const std::string& file) {
    Reader r{world, file};
    if (!doc.is_object()) {
        r.error("", "", "a controller is an object with parameters, states and transitions");
        return nullptr;
    }
    auto c = std::make_shared<Controller>();
    c->name = name;
    c->file = file;
    try {
        std::vector<std::shared_ptr<const ClipLibrary>> libs;
        // "clips" comes in three shapes: an object of clips written in place, the name of one
        // library, or a list of names. A library that fails is pushed as null, which find_clip
        // allows for.
        if (auto it = doc.find("clips"); it != doc.end()) {
            if (it->is_object()) {
                auto own = std::make_shared<ClipLibrary>();
                read_library(r, *it, *own);
                libs.push_back(std::move(own));
            } else if (it->is_string()) {
                libs.push_back(load_library(world, it->get<std::string>(), r, ""));
            } else if (it->is_array()) {
                for (auto& n : *it) {
                    if (n.is_string())
                        libs.push_back(load_library(world, n.get<std::string>(), r, ""));
                    else
                        r.error("", "clips", "library names are strings, got " + json_excerpt(n));
                }
            } else {
                r.error("", "clips", "expected a library name, a list of them, or clips by name");
            }
        }
        read_parameters(r, doc, *c);
        read_states(r, doc, *c, libs);
        // Must come before the default is read, since the fallback there takes the name of the
        // first state.
        if (c->states.empty()) {
            r.error("", "states", "the controller has no usable state");
            return nullptr;
        }
        read_transitions(r, doc, *c);
        std::string def;
        // Without a "default" the index stays 0, the first state that was accepted. That need not
        // be the first in the file, as refused ones leave no gap.
        if (r.text(doc, "default", def, "")) {
            c->default_state = c->find_state(def);
            if (c->default_state < 0) {
                r.error(
                    "", "default",
                    "no state named '" + def + "'; starting in '" + c->states.front().name + "'");
                c->default_state = 0;
            }
        }
    } catch (const std::exception& e) {
        // The checks above should leave nothing for the JSON library to refuse.
        r.error("", "", std::string("could not be read: ") + e.what());
        return nullptr;
    }
    return c;
}

std::shared_ptr<const Controller> load_controller(World& world, const std::string& name) {
    auto& assets = world.global<AnimationAssets>();
    // A hit returns at once, null included, so a file changed on disk is not read again through
    // this World's cache.
    if (auto it = assets.controllers.find(name); it != assets.controllers.end()) return it->second;
    std::shared_ptr<const Controller> c;
    std::string rel = "resources/controllers/" + name + ".json";
    if (!Resources::safe_name(name)) {
        world.log().error("animation controller name '" + name + "' is not usable");
    } else if (const json* doc = world.resources().json(rel)) {
        c = parse_controller(world, *doc, name, world.resources().path(rel));
    } else if (!std::filesystem::exists(world.resources().path(rel))) {
        world.log().error(world.resources().path(rel) + ": no such animation controller");
    }  // else the file is malformed, and Resources has said where
    assets.controllers[name] = c;
    return c;
}

// Counts error lines in the log instead of Reader::errors, so errors that Resources logs for
// malformed files count as well. Controllers already in this World's cache are not parsed again
// and add nothing, so call it on a World that has not loaded them yet.
int check_controllers(World& world) {
    namespace fs = std::filesystem;
    int errors = 0;
    // The sink refers to the local `errors`, so it has to be removed before this function returns.
    int sink = world.log().add_sink([&](LogLevel level, std::string_view) {
        if (level == LogLevel::Error) ++errors;
    });
    fs::path dir = fs::path(world.resources().dir()) / "resources" / "controllers";
    std::error_code ec;
    std::vector<std::string> names;
    // With `ec` passed in, a folder that cannot be opened gives an empty loop and a result of 0
    // instead of an exception. Subfolders are not entered.
    for (auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting makes the errors come out in the same order on each
    // run.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) load_controller(world, n);
    world.log().remove_sink(sink);
    return errors;
}

}  // namespace recess
