/*
 * Recorder logs its lifecycle hooks as text, so a test can compare the order of calls across
 * several objects with a plain list of strings. Linker, Move and Attacker hold plain values,
 * references, lists and nested records, for tests that read fields from content. Their describe()
 * functions declare those fields to the schema.
 */
#pragma once
// Small components that record what happens to them, for the core's tests.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"

namespace recess::test {

// Appends "<name>.<hook>" to a shared journal.
class Recorder : public Behaviour {
    RECESS_BEHAVIOUR(Recorder, Behaviour)
  public:
    std::string label = "r";
    int hits = 0;
    // Not owned, and may be shared by several recorders. It must outlive them, since on_destroy()
    // still writes to it; null turns the notes off.
    std::vector<std::string>* journal = nullptr;
    static void describe(recess::Schema<Recorder>& s);

    void note(const std::string& what) {
        if (journal) journal->push_back(label + "." + what);
    }
    void awake() override { note("awake"); }
    void on_enable() override { note("enable"); }
    void on_disable() override { note("disable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void late_update() override { note("late"); }
    void fixed_update() override { note("fixed"); }
    void on_destroy() override { note("destroy"); }
    void Hit() {
        ++hits;
        note("Hit");
    }
    // The amount becomes part of the note: Add(5) on the default label writes "r.Add5".
    void Add(int n) {
        hits += n;
        note("Add" + std::to_string(n));
    }
};

// Something to reference: a target and a list of targets, plus a component reference.
class Linker : public Behaviour {
    RECESS_BEHAVIOUR(Linker, Behaviour)
  public:
    float speed = 1.5f;
    EntityRef target;
    std::vector<EntityRef> others;
    ComponentRef<Recorder> recorder;
    std::string word;
    static void describe(recess::Schema<Linker>& s);
};

struct Move {
    std::string animTrigger;
    int damage = 0;
    float duration = 1.0f;
    EntityRef inflictor;
    static void describe(recess::Schema<Move>& s);
};

// Inherits Linker's fields as well, so it covers a component whose fields come from two classes.
class Attacker : public Linker {
    RECESS_BEHAVIOUR(Attacker, Linker)
  public:
    std::vector<Move> moves;
    Color tint{1, 0, 0, 1};
    Vec3 offset{};
    static void describe(recess::Schema<Attacker>& s);
};

void register_fixture_types();

}  // namespace recess::test
