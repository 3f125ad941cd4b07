/*
 * Hands a behaviour's routines and delayed calls to its World, passing the behaviour itself as
 * their owner; only the enabled flag is changed here. world_ and entity_ are used without a null
 * test, so both must be set before these methods are called.
 */
#include "engine/core/behaviour.h"

#include "engine/core/entity.h"
#include "engine/core/schema.h"
#include "engine/core/world.h"

namespace recess {

const std::string& Behaviour::type_name() const {
    return type().name;
}

Log& Behaviour::log() const {
    return world_->log();
}

// The flag is written before the world is told, so the update sees the new value. Setting the same
// value again returns early and triggers no update.
void Behaviour::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    world_->update_activity(*entity_);
}

bool Behaviour::is_active_and_enabled() const {
    return enabled_ && entity_->active_in_hierarchy() && entity_->live();
}

RoutineHandle Behaviour::start_routine(std::string name, Routine routine) {
    return world_->routines().start(this, std::move(name), std::move(routine));
}

void Behaviour::stop_routine(const std::string& name) {
    world_->routines().stop(this, name);
}
void Behaviour::stop_routine(RoutineHandle handle) {
    world_->routines().stop(handle);
}
void Behaviour::stop_all_routines() {
    world_->routines().stop_all(this);
}
bool Behaviour::routine_running(const std::string& name) const {
    return world_->routines().running(const_cast<Behaviour*>(this), name);
}

void Behaviour::schedule(const std::string& operation, float delay, Arg arg) {
    world_->schedule_call(*this, operation, delay, std::move(arg));
}
void Behaviour::cancel_scheduled() {
    // Null gives no operation name to narrow the cancelling; the overload below passes the address
    // of one.
    world_->cancel_calls(this, nullptr);
}
void Behaviour::cancel_scheduled(const std::string& operation) {
    world_->cancel_calls(this, &operation);
}
bool Behaviour::is_scheduled(const std::string& operation) const {
    return world_->has_call(this, operation);
}

// False means the type has no such operation and nothing ran; true says only that it was invoked,
// not how it went.
bool Behaviour::call(std::string_view operation, const Arg& arg) {
    const OpInfo* op = type().find_op(operation);
    if (!op) return false;
    op->invoke(*this, arg);
    return true;
}

}  // namespace recess
