#include "game/screens/device_hint.h"

#include "engine/core/schema_codecs.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_text.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(DeviceHint)

void DeviceHint::describe(Schema<DeviceHint>& s) {
    s.field("label", &DeviceHint::label)
        .field("keys", &DeviceHint::keys)
        .field("touch", &DeviceHint::touch)
        .field("pad", &DeviceHint::pad);
}

void DeviceHint::late_update() {
    UiLabel* l = label.get();
    if (!l) l = entity().get<UiLabel>();
    if (!l) return;
    const std::vector<std::string>* want = &keys;
    switch (device.value_or(input(world()).last_device())) {
        case InputDevice::Touch:
        case InputDevice::Pointer:
            want = &touch;
            break;
        case InputDevice::Controller:
            want = &pad;
            break;
        case InputDevice::Keyboard:
        case InputDevice::None:
            break;
    }
    int entry = l->text == written_ ? entry_ : -1;
    for (const std::vector<std::string>* list : {&keys, &touch, &pad}) {
        if (entry >= 0) break;
        for (size_t i = 0; i < list->size(); ++i)
            if (tr(world(), (*list)[i]) == l->text) {
                entry = static_cast<int>(i);
                break;
            }
    }
    if (entry < 0 || static_cast<size_t>(entry) >= want->size()) return;
    std::string text = tr(world(), (*want)[static_cast<size_t>(entry)]);
    if (text != l->text) l->text = text;
    written_ = std::move(text);
    entry_ = entry;
}

}  // namespace recess
