#pragma once
// A button: a press (pointer released over it, or submit while selected) calls each of its
// bindings, a named operation of a component on an object of the scene.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/ui_selectable.h"

namespace recess {

enum class UiArgument { None, Int, String };

template <>
struct EnumInfo<UiArgument> {
    static constexpr std::pair<const char*, UiArgument> members[] = {
        {"None", UiArgument::None}, {"Int", UiArgument::Int}, {"String", UiArgument::String}};
};

//   {"target": 12, "component": "MainMenu", "operation": "ChangeYes", "argument": "Int",
//    "int_value": 3}
// An empty component sends the operation to every component of the target that has it.
struct UiBinding {
    EntityRef target;
    std::string component;
    std::string operation;
    UiArgument argument = UiArgument::None;
    int int_value = 0;
    std::string string_value;
    static void describe(Schema<UiBinding>& s);
};

// Calls each binding in order, as a press or a change does; `value` is the argument of the
// bindings that name none (a slider's new value). Each fault is one line naming `owner`, the
// field and the binding's index. The bindings may remove their caller: they are a copy.
void call_ui_bindings(Entity& owner, const char* what, std::vector<UiBinding> bindings,
                      const Arg& value = {});

class UiPushButton : public UiSelectable {
    RECESS_BEHAVIOUR(UiPushButton, UiSelectable)
  public:
    std::vector<UiBinding> on_click;
    static void describe(Schema<UiPushButton>& s);

    // Calls the bindings in order, as a press does; nothing while not interactable.
    void Press();
    int press_count() const { return press_count_; }

    void on_pointer_up(const UiPointerEvent& e) override;
    void on_submit() override;

  private:
    int press_count_ = 0;
};

}  // namespace recess
