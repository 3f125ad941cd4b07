/*
 * Builds a list of the fighter's moves from its combat data and writes it into the rows of a menu
 * page. late_update() watches the input device and the version of the bindings and calls show()
 * only when one of them changed or a rewrite was asked for. show() takes its lines from
 * fighter_moves(), which reads the fields of PlayerCombat and asks Inputs for the text of each
 * press. A combo step or attack without an animation trigger is left out, in step with
 * PlayerCombat, which does not start one.
 */
#include "game/menus/moves_page.h"

#include <algorithm>
#include <cctype>

#include "engine/core/schema.h"
#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_text.h"
#include "game/input/bindings.h"
#include "game/input/touch_button.h"
#include "game/player/player_combat.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UIMovesPage)

namespace {

// What to press for an action on one device.
struct Inputs {
    World& world;
    INPUTTYPE device;
    Bindings bindings;

    // The touch screen is answered before the index is used, since its text comes from the scene's
    // buttons and not from the bindings. A device that is neither touch nor pad reads the keys. An
    // action without an index gives an empty text.
    std::string of(const char* action) const {
        const int i = Bindings::index_of(action);
        if (device == INPUTTYPE::TOUCHSCREEN) return touch_label(action);
        if (i < 0) return "";
        const auto at = static_cast<size_t>(i);
        return binding_label(device == INPUTTYPE::JOYPAD ? bindings.pad[at] : bindings.keys[at]);
    }
    // The on-screen button that raises `action`, by the label it shows.
    std::string touch_label(const char* action) const {
        // The first button with this action and a non-empty label wins; one without text is passed
        // over and the search goes on. With no match the action's own name is shown in capitals.
        for (UIButton* b : world.find_all<UIButton>())
            if (b->actionDown == action)
                if (auto* l = b->entity().get_in_children<UiLabel>(); l && !l->text.empty())
                    return l->text;
        std::string s = action;
        // The unsigned char parameter matters: toupper is undefined for a negative char, which a
        // byte outside ASCII can be.
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        return s;
    }
    // The touch controls have no run: neither a button nor a double tap of the stick.
    bool can_run() const { return device != INPUTTYPE::TOUCHSCREEN; }
};

std::string damage(const World& world, const DamageObject& d) {
    const std::string n = std::to_string(d.damage);
    return d.knockDown ? tr(world, "moves_damage_down", {{"n", n}}) : n;
}

// The steps a chain really plays: a step without an animation ends it (the fighter's combat
// does not start one).
size_t chain_length(const std::vector<DamageObject>& chain) {
    // Triggers "a", "b", "", "d" give 2: the step after the gap can't be reached, so it isn't
    // counted.
    size_t n = 0;
    while (n < chain.size() && !chain[n].animTrigger.empty()) ++n;
    return n;
}

void add_chain(const World& world, std::vector<MoveLine>& out, const char* name,
               const std::vector<DamageObject>& chain, const std::string& press) {
    const size_t n = chain_length(chain);
    if (n == 0) return;
    MoveLine line{tr(world, name), "", ""};
    // Separators go in front of each step but the first. Three steps of 2, 2 and a knocking-down 4
    // on key J give "J  J  J" and the damages joined by " + ".
    for (size_t i = 0; i < n; ++i) {
        line.input += (i ? "  " : "") + press;
        line.what += (i ? " + " : "") + damage(world, chain[i]);
    }
    out.push_back(std::move(line));
}

}  // namespace

std::vector<MoveLine> fighter_moves(World& world, const PlayerCombat& f, INPUTTYPE device) {
    // The bindings are taken once here, so all lines of one list agree. At most nine lines come
    // out: two chains, five attacks, and the weapon and block lines, which are added whatever the
    // data holds.
    const Inputs in{world, device, bindings_in_play(world)};
    const std::string punch = in.of(actions::Punch), kick = in.of(actions::Kick);
    std::vector<MoveLine> out;
    // Names and what each does are text keys.
    add_chain(world, out, "moves_punch_combo", f.PunchCombo, punch);
    add_chain(world, out, "moves_kick_combo", f.KickCombo, kick);
    auto attack = [&](const char* name, const DamageObject& d, std::string input,
                      const char* where) {
        if (d.animTrigger.empty()) return;
        out.push_back(
            {tr(world, name), std::move(input), damage(world, d) + " " + tr(world, where)});
    };
    // The separator is part of the run text, so it vanishes together with the run on a touch
    // screen. There the running moves keep their lines, with a note in place of the input.
    const std::string run = in.can_run() ? in.of(actions::Run) + ", " : "";
    const std::string no_run = tr(world, "moves_keys_or_pad_only");
    attack("moves_running_punch", f.RunningPunch, in.can_run() ? run + punch : no_run,
           "moves_on_the_run");
    attack("moves_running_kick", f.RunningKick, in.can_run() ? run + kick : no_run,
           "moves_on_the_run");
    // Either button is offered because PlayerCombat::OnInputEvent starts the same jump kick for
    // both while off the ground.
    attack("moves_jump_kick", f.JumpKickData,
           in.of(actions::Jump) + ", " + tr(world, "moves_either", {{"a", punch}, {"b", kick}}),
           "moves_in_the_air");
    attack("moves_ground_punch", f.GroundPunchData, punch, "moves_on_a_fallen_enemy");
    attack("moves_ground_kick", f.GroundKickData, kick, "moves_on_a_fallen_enemy");
    out.push_back({tr(world, "moves_weapon"), punch, tr(world, "moves_weapon_what")});
    out.push_back({tr(world, "moves_block"),
                   tr(world, "moves_hold", {{"key", in.of(actions::Defend)}}),
                   tr(world, f.blockAttacksFromBehind ? "moves_guards_all_round"
                                                      : "moves_guards_the_front")});
    return out;
}

void UIMovesPage::describe(Schema<UIMovesPage>& s) {
    s.field("title", &UIMovesPage::title)
        .field("rows", &UIMovesPage::rows)
        .op("Done", &UIMovesPage::Done)
        .op("LanguageChanged", &UIMovesPage::LanguageChanged);
}

void UIMovesPage::LanguageChanged() {
    shown_once_ = false;  // the next late update writes the lines again
}

void UIMovesPage::start() {
    // shown_once_ is still false at this point, so this first call fills the page without waiting
    // for a frame.
    late_update();
}

void UIMovesPage::late_update() {
    const InputManager* input = world().find_first<InputManager>();
    const INPUTTYPE device = input ? input->inputType : INPUTTYPE::TOUCHSCREEN;
    const int version = live_bindings(world()).version;
    // This runs every frame, so it must stay cheap: rebuilding the list searches the world and
    // writes every row.
    if (shown_once_ && device == device_ && version == bindings_version_) return;
    shown_once_ = true;
    device_ = device;
    bindings_version_ = version;
    show(device);
}

void UIMovesPage::show(INPUTTYPE device) {
    if (UiLabel* t = title.get())
        t->text = tr(world(), device == INPUTTYPE::JOYPAD        ? "moves_pad"
                              : device == INPUTTYPE::TOUCHSCREEN ? "moves_touch"
                                                                 : "moves_keys");
    const PlayerCombat* fighter = world().find_first<PlayerCombat>();
    // Without a fighter the list is empty and the loop below switches off every row.
    shown_ = fighter ? fighter_moves(world(), *fighter, device) : std::vector<MoveLine>{};
    for (size_t i = 0; i < rows.size(); ++i) {
        Entity* row = rows[i].get();
        if (!row) continue;
        const bool used = i < shown_.size();
        row->set_active(used);
        if (!used) continue;
        // A row that lacks the named child, or a child without a label, is skipped quietly.
        auto put = [row](const char* part, const std::string& text) {
            if (Entity* e = row->find_child(part))
                if (auto* l = e->get<UiLabel>()) l->text = text;
        };
        put("Name", shown_[i].name);
        put("Input", shown_[i].input);
        put("What", shown_[i].what);
    }
    // Moves beyond the last row are dropped from the page. Nine moves on eight rows lose the
    // ninth, and this log line is the only sign of it.
    if (shown_.size() > rows.size())
        log().error("moves page: " + std::to_string(shown_.size()) + " moves and only " +
                    std::to_string(rows.size()) + " rows to show them");
}

void UIMovesPage::Done() {
    world().remove(entity());
}

void register_moves_page_types() {
    register_type<UIMovesPage>();
}

}  // namespace recess
