/*
 * Asks the application for a replay through an optional callback and reports on a label when there
 * is none to show. The banner half is driven from outside through Show, which sets the line for
 * the current pace and the device that the hints name. Both halves look their texts up by key when
 * they set them.
 */
#include "game/screens/watch_replay.h"

#include "engine/core/app_events.h"
#include "engine/core/schema_codecs.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_text.h"
#include "game/screens/device_hint.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(WatchReplay)
RECESS_DEFINE_BEHAVIOUR(WatchBanner)

void WatchReplay::describe(Schema<WatchReplay>& s) {
    s.field("label", &WatchReplay::label)
        .field("Text", &WatchReplay::Text)
        .field("TextNone", &WatchReplay::TextNone)
        .op("Watch", &WatchReplay::Watch);
}

void WatchReplay::on_enable() {
    // Restores the normal text on each enable, since a refused Watch leaves TextNone on the label.
    if (UiLabel* l = label.get()) l->text = tr(world(), Text);
}

void WatchReplay::Watch() {
    const AppEvents& app = app_events(world());
    // The callback may be unset, so it is tested before the call; unset and returning false end
    // the same way.
    if (app.watch_replay && app.watch_replay()) {
        log().info("watch: the last seconds before the defeat play again");
        return;
    }
    log().info("watch: nothing to play again here (no defeat, or no screen to show it on)");
    if (UiLabel* l = label.get()) l->text = tr(world(), TextNone);
}

void WatchBanner::describe(Schema<WatchBanner>& s) {
    s.field("banner", &WatchBanner::banner)
        .field("line", &WatchBanner::line)
        .field("TextReplay", &WatchBanner::TextReplay)
        .field("TextSlow", &WatchBanner::TextSlow);
}

void WatchBanner::Show(double speed, InputDevice device) {
    if (Entity* b = banner.get()) b->set_active(true);
    // A speed of 0.5 picks TextSlow; exactly 1 picks TextReplay.
    if (UiLabel* l = line.get()) l->text = tr(world(), speed < 1 ? TextSlow : TextReplay);
    for (DeviceHint* hint : world().find_all<DeviceHint>()) hint->device = device;
}

}  // namespace recess
