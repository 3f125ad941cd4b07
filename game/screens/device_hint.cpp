#include "game/screens/device_hint.h"

#include <algorithm>

#include "engine/core/schema_codecs.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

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
    switch (input(world()).last_device()) {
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
    for (const std::vector<std::string>* list : {&keys, &touch, &pad}) {
        auto at = std::find(list->begin(), list->end(), l->text);
        if (at == list->end()) continue;
        const size_t i = static_cast<size_t>(at - list->begin());
        if (i < want->size() && (*want)[i] != l->text) l->text = (*want)[i];
        return;
    }
}

}  // namespace recess
