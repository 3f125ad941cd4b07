/*
 * Publishes fixture members to the engine by name. Scene and template files set fields through
 * these strings, and messages and scheduled calls look up operations through them, so changing a
 * string breaks the content and tests that use it.
 */
#include "engine/core/schema_codecs.h"
#include "fixtures.h"

namespace recess::test {

RECESS_DEFINE_BEHAVIOUR(Recorder)
RECESS_DEFINE_BEHAVIOUR(Linker)
RECESS_DEFINE_BEHAVIOUR(Attacker)

void Recorder::describe(Schema<Recorder>& s) {
    s.field("label", &Recorder::label).field("hits", &Recorder::hits);
    s.op("Hit", &Recorder::Hit).op("Add", &Recorder::Add);
}

void Linker::describe(Schema<Linker>& s) {
    s.field("speed", &Linker::speed)
        .field("target", &Linker::target)
        .field("others", &Linker::others)
        .field("recorder", &Linker::recorder)
        .field("word", &Linker::word);
}

void Move::describe(Schema<Move>& s) {
    s.field("animTrigger", &Move::animTrigger)
        .field("damage", &Move::damage)
        .field("duration", &Move::duration)
        .field("inflictor", &Move::inflictor);
}

void Attacker::describe(Schema<Attacker>& s) {
    // Fields such as speed, which tests also set on an Attacker, are described by its base class.
    s.field("moves", &Attacker::moves)
        .field("tint", &Attacker::tint)
        .field("offset", &Attacker::offset);
}

// Move is absent because it is a record inside Attacker's moves, not a component.
void register_fixture_types() {
    register_type<Recorder>();
    register_type<Linker>();
    register_type<Attacker>();
}

}  // namespace recess::test
