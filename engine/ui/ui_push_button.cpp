/*
 * Turns a release over the button, or a submit, into calls of named operations on scene objects.
 * Both inputs end in Press, which does nothing while the button is unusable and otherwise hands
 * its list to call_ui_bindings. That resolves each target only when its turn comes, logs what it
 * cannot resolve and goes on with the rest.
 */
#include "engine/ui/ui_push_button.h"

#include "engine/core/schema_codecs.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(UiPushButton)

void UiBinding::describe(Schema<UiBinding>& s) {
    s.field("target", &UiBinding::target)
        .field("component", &UiBinding::component)
        .field("operation", &UiBinding::operation)
        .field("argument", &UiBinding::argument)
        .field("int_value", &UiBinding::int_value)
        .field("string_value", &UiBinding::string_value);
}

void UiPushButton::describe(Schema<UiPushButton>& s) {
    s.field("on_click", &UiPushButton::on_click).op("Press", &UiPushButton::Press);
}

void UiPushButton::on_pointer_up(const UiPointerEvent& e) {
    // Read before the base class handles the release, so the test below does not depend on what
    // that does to the pressed state.
    bool was_pressed = pressed();
    UiSelectable::on_pointer_up(e);
    if (was_pressed && e.inside) Press();
}

void UiPushButton::on_submit() {
    Press();
}

void UiPushButton::Press() {
    if (!usable()) return;
    // Counted before the call, since a binding may remove this button and no member may be touched
    // afterwards.
    ++press_count_;
    call_ui_bindings(entity(), "UiPushButton: on_click", on_click);
}

void call_ui_bindings(Entity& owner, const char* what, std::vector<UiBinding> bindings,
                      const Arg& value) {
    // A binding may switch the owner's screen off or remove it; work from ids only.
    World& w = owner.world();
    // Built while the owner surely exists; later messages need only this string, such as "'Play'
    // UiPushButton: on_click[1]: ".
    std::string where = "'" + owner.name() + "' " + what + "[";
    for (size_t i = 0; i < bindings.size(); ++i) {
        const UiBinding& b = bindings[i];
        std::string at = where + std::to_string(i) + "]: ";
        Entity* target = b.target.get();
        if (!target) {
            w.log().error(at + "the target object is missing");
            continue;
        }
        if (b.operation.empty()) {
            w.log().error(at + "no operation is named");
            continue;
        }
        // The caller's value stands unless the binding names its own: a slider passing 0.5 to a
        // binding with Int and int_value 3 sends 3.
        Arg arg = value;
        if (b.argument == UiArgument::Int)
            arg = b.int_value;
        else if (b.argument == UiArgument::String)
            arg = b.string_value;
        if (b.component.empty()) {
            if (w.send(*target, b.operation, arg) == 0)
                w.log().error(at + "no component of '" + target->name() + "' has the operation '" +
                              b.operation + "'");
            continue;
        }
        Behaviour* c = target->get(b.component);
        if (!c) {
            w.log().error(at + "'" + target->name() + "' has no component " + b.component);
            continue;
        }
        if (!c->call(b.operation, arg))
            w.log().error(at + b.component + " has no operation '" + b.operation + "'");
    }
}

}  // namespace recess
