/*
 * Turns the player's choice of keys and pad buttons into the rows the input manager polls, and
 * carries that choice to and from the progress store and a recording's header. A change goes
 * through set_live_bindings, which updates the World's LiveBindings, bumps its version and writes
 * the store. The first call of live_bindings settles whether a replayed recording or the store
 * supplies the bindings, so for a replay it must not come before the input service exists. An
 * absent set of bindings means the scene's own rows stand.
 */
#include "game/input/bindings.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/input/input_record.h"
#include "engine/input/input_service.h"
#include "engine/store/progress_store.h"
#include "game/input/input_manager.h"

namespace recess {

namespace {

// Store keys: "Bindings.Saved" (1 when the player changed anything), "Bindings.<action>.Key",
// ".Alt" and ".Pad", each a key code.
constexpr const char* kSaved = "Bindings.Saved";
std::string key(const char* action, const char* what) {
    return std::string("Bindings.") + action + "." + what;
}

// The range is checked before the cast, so an edited save cannot yield a Key beyond the known
// codes. The caller still has to test whether the key may be bound.
std::optional<Key> stored_key(const ProgressStore& store, const std::string& k) {
    const int v = store.get(k);
    if (v < 0 || v >= kKeyCount) return std::nullopt;
    return static_cast<Key>(v);
}

// `fits` says whether the key given up may pass to the action that loses `k` (the pause's
// Escape may not: it stays the menus' own).
template <size_t N>
bool bind(std::array<Key, N>& first, std::array<Key, N>* second, int action, Key k,
          bool (*fits)(Key)) {
    // index_of gives -1 for an unknown name; it is refused here before the cast to size_t would
    // make it a huge index.
    if (action < 0 || action >= static_cast<int>(N)) return false;
    const auto a = static_cast<size_t>(action);
    // The key handed to whoever loses `k`. With the default keys, binding Punch (J) to K gives
    // Kick J, and binding Punch to W makes J the second key of Up. Binding Pause to J leaves Punch
    // with None, since Escape may not be handed on.
    const Key old = fits(first[a]) ? first[a] : Key::None;
    if (k == first[a]) return true;
    // The action already has `k` as its second key, so its two keys change places and no other
    // action is touched.
    if (second && (*second)[a] == k) {
        (*second)[a] = old;
        first[a] = k;
        return true;
    }
    for (size_t i = 0; i < N; ++i) {
        if (i == a) continue;
        if (first[i] == k) first[i] = old;
        if (second && (*second)[i] == k) (*second)[i] = old;
    }
    first[a] = k;
    return true;
}

}  // namespace

Bindings Bindings::defaults() {
    Bindings b;
    b.keys = {Key::Up, Key::Down,  Key::Left, Key::Right,     Key::J,
              Key::K,  Key::Space, Key::L,    Key::LeftShift, Key::Escape};
    b.alt = {Key::W,    Key::S,    Key::A,    Key::D,    Key::None,
             Key::None, Key::None, Key::None, Key::None, Key::None};
    b.pad = {Key::PadUp, Key::PadDown, Key::PadLeft, Key::PadRight,         Key::PadX,
             Key::PadY,  Key::PadA,    Key::PadB,    Key::PadRightShoulder, Key::PadStart};
    return b;
}

int Bindings::index_of(const std::string& action) {
    for (size_t i = 0; i < kActions.size(); ++i)
        if (action == kActions[i]) return static_cast<int>(i);
    return -1;
}

bool Bindings::bindable_key(Key k) {
    return k != Key::None && !is_pad_key(k) && !is_mouse_key(k) && k != Key::Return &&
           k != Key::Escape && k != Key::KeypadEnter;
}

bool Bindings::bindable_pad(Key k) {
    // Start passes here while bindable_key refuses Escape, so Pause's default pad button can be
    // handed to another action though its default key cannot.
    return is_pad_key(k) && k != Key::PadBack && k != Key::PadGuide;
}

bool Bindings::bind_key(int action, Key k) {
    return bindable_key(k) && bind(keys, &alt, action, k, bindable_key);
}

bool Bindings::bind_pad(int action, Key k) {
    // The size is spelled out because it cannot be deduced from a nullptr argument.
    return bindable_pad(k) && bind<kActions.size()>(pad, nullptr, action, k, bindable_pad);
}

std::vector<InputControl> Bindings::keyboard_rows() const {
    std::vector<InputControl> rows;
    for (size_t i = 0; i < kActions.size(); ++i) {
        if (static_cast<int>(i) == kPause) continue;
        // Each bound key gets a row of its own, the first key before the second, and both rows
        // name the same action.
        for (Key k : {keys[i], alt[i]})
            if (k != Key::None) rows.push_back({kActions[i], INPUTTYPE::KEYBOARD, k});
    }
    return rows;
}

std::vector<InputControl> Bindings::pad_rows() const {
    std::vector<InputControl> rows;
    for (size_t i = 0; i < kActions.size(); ++i)
        if (static_cast<int>(i) != kPause && pad[i] != Key::None)
            rows.push_back({kActions[i], INPUTTYPE::JOYPAD, pad[i]});
    return rows;
}

std::optional<Bindings> Bindings::load(const ProgressStore& store) {
    if (store.get(kSaved) != 1) return std::nullopt;
    const Bindings d = defaults();
    Bindings b = d;
    for (size_t i = 0; i < kActions.size(); ++i) {
        auto k = stored_key(store, key(kActions[i], "Key"));
        auto a = stored_key(store, key(kActions[i], "Alt"));
        auto p = stored_key(store, key(kActions[i], "Pad"));
        // The default is let through as well because Pause's Escape fails bindable_key and would
        // otherwise count as an edited value.
        b.keys[i] = k && (bindable_key(*k) || *k == d.keys[i]) ? *k : d.keys[i];
        // None is a valid second key: Punch, for one, has no other by default.
        b.alt[i] = a && (bindable_key(*a) || *a == Key::None) ? *a : d.alt[i];
        b.pad[i] = p && bindable_pad(*p) ? *p : d.pad[i];
    }
    return b;
}

void Bindings::save(ProgressStore& store) const {
    for (size_t i = 0; i < kActions.size(); ++i) {
        store.set(key(kActions[i], "Key"), static_cast<int>(keys[i]));
        store.set(key(kActions[i], "Alt"), static_cast<int>(alt[i]));
        store.set(key(kActions[i], "Pad"), static_cast<int>(pad[i]));
    }
    store.set(kSaved, 1);
}

void Bindings::clear(ProgressStore& store) {
    // Lowering the flag is enough. The entries of each action stay in the store, but load stops at
    // the flag, and save rewrites them before raising it again.
    store.set(kSaved, 0);
}

nlohmann::json Bindings::to_json() const {
    nlohmann::json k = nlohmann::json::object(), p = nlohmann::json::object();
    for (size_t i = 0; i < kActions.size(); ++i) {
        // Two plain strings in braces become a JSON array, as in ["J", "None"]. The braces in the
        // return below become an object instead, because each element there is a pair that starts
        // with a string.
        k[kActions[i]] = {key_name(keys[i]), key_name(alt[i])};
        p[kActions[i]] = key_name(pad[i]);
    }
    return {{"keys", k}, {"pad", p}};
}

std::optional<Bindings> Bindings::from_json(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("keys") || !j.contains("pad") || !j["keys"].is_object() ||
        !j["pad"].is_object())
        return std::nullopt;
    // Starting from the defaults means that a missing action, a wrong shape or an unknown name
    // costs only the entry concerned.
    Bindings b = defaults();
    auto read = [](const nlohmann::json& v, Key& into) {
        if (!v.is_string()) return;
        if (auto k = key_from_name(v.get<std::string>())) into = *k;
    };
    for (size_t i = 0; i < kActions.size(); ++i) {
        const auto& k = j["keys"];
        // The contains test must come first: operator[] on a const json object may not be given an
        // absent key.
        if (k.contains(kActions[i]) && k[kActions[i]].is_array() && k[kActions[i]].size() == 2) {
            read(k[kActions[i]][0], b.keys[i]);
            read(k[kActions[i]][1], b.alt[i]);
        }
        if (j["pad"].contains(kActions[i])) read(j["pad"][kActions[i]], b.pad[i]);
    }
    return b;
}

Bindings bindings_in_play(World& world) {
    const LiveBindings& live = live_bindings(world);
    return live.bindings ? *live.bindings : Bindings::defaults();
}

std::string binding_label(Key k) {
    std::string s = key_name(k);
    // The parameter is unsigned char because toupper is undefined for negative values, which a
    // plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

LiveBindings& live_bindings(World& world) {
    LiveBindings& live = world.global<LiveBindings>();
    if (live.loaded) return live;
    live.loaded = true;
    // A replay presses what its run pressed: the recording's bindings, or the content's rows
    // when it carries none (recorded before the player changed any).
    auto* input = world.service<InputService>();
    if (auto* replay = input ? dynamic_cast<const ReplaySource*>(input->source()) : nullptr) {
        const nlohmann::json& h = replay->recording().header;
        live.bindings = h.contains("bindings") ? Bindings::from_json(h["bindings"]) : std::nullopt;
        // A replay gets false when its header lacks the entry, not nullopt, so hold_to_repeat does
        // not fall through to the store.
        live.replayed_hold = h.contains("holdToRepeat") && h["holdToRepeat"] == true;
    } else {
        live.bindings = Bindings::load(world.store());
    }
    return live;
}

void set_live_bindings(World& world, const std::optional<Bindings>& bindings) {
    // This loads first if nothing has yet; otherwise the next live_bindings call would load and
    // replace the new value.
    LiveBindings& live = live_bindings(world);
    live.bindings = bindings;
    ++live.version;
    if (bindings)
        bindings->save(world.store());
    else
        Bindings::clear(world.store());
}

bool hold_to_repeat(World& world) {
    const LiveBindings& live = live_bindings(world);
    if (live.replayed_hold) return *live.replayed_hold;
    return world.store().get(kHoldToRepeatKey) == 1;
}

void set_hold_to_repeat(World& world, bool on) {
    LiveBindings& live = live_bindings(world);
    // During a replay hold_to_repeat reads this copy and not the store, so storing the choice
    // alone would not change the current run.
    if (live.replayed_hold) live.replayed_hold = on;
    world.store().set(kHoldToRepeatKey, on ? 1 : 0);
}

nlohmann::json recording_controls(World& world) {
    // Read before the input service exists, so straight from the store.
    nlohmann::json h = nlohmann::json::object();
    // Going through live_bindings would mark it loaded here, and a replay source set up afterwards
    // would be ignored.
    if (const auto b = Bindings::load(world.store())) h["bindings"] = b->to_json();
    if (world.store().get(kHoldToRepeatKey) == 1) h["holdToRepeat"] = true;
    return h;
}

}  // namespace recess
